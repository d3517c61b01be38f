#include "StationFilter.h"

#include "NSStringEx.h"

bool StationFilter::passesQuality(int tag, int bitrate)
{
    switch (tag) {
    case 0: return true;
    case 1: return bitrate >= 128;
    case 2: return bitrate >= 64 && bitrate <= 127;
    case 3: return bitrate <= 63;
    default: return false;
    }
}

QList<DirectoryEntry> StationFilter::apply(const QList<DirectoryEntry> &entries,
                                           const QString &text, int tag)
{
    if (text.isEmpty() && tag == 0)
        return entries;
    QList<DirectoryEntry> kept;
    kept.reserve(entries.size());
    for (const DirectoryEntry &entry : entries) {
        const bool textMatches = NSStringEx::containsString(entry.streamDescription, text)
            || NSStringEx::containsString(entry.currentSong, text);
        if (textMatches && passesQuality(tag, entry.bitrate))
            kept.append(entry);
    }
    return kept;
}
