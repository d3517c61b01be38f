/*
 * Keeps the entries that pass both a text search and a quality band, in the order they came.
 */
#include "StationFilter.h"

#include "TextFolding.h"

bool StationFilter::passesQuality(int tag, int bitrate)
{
    // A station that does not say its bit rate is not hidden for it.
    if (bitrate <= 0 && tag >= 0 && tag <= 3)
        return true;
    // The bands meet without a gap: 63 falls under tag 3, 64 and 127 under tag 2, 128 under tag 1.
    // An unknown tag rejects even an unknown bit rate.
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
    // Nothing to filter by, so the list goes back without a pass over it.
    if (text.isEmpty() && tag == 0)
        return entries;
    const QString wanted = TextFolding::folded(text);
    QList<DirectoryEntry> kept;
    kept.reserve(entries.size());
    for (const DirectoryEntry &entry : entries) {
        const bool textMatches = TextFolding::containsFolded(entry.streamDescription, wanted)
            || TextFolding::containsFolded(entry.currentSong, wanted);
        if (textMatches && passesQuality(tag, entry.bitrate))
            kept.append(entry);
    }
    return kept;
}
