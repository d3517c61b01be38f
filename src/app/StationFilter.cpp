#include "StationFilter.h"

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

QString StationFilter::folded(const QString &text)
{
    // Decomposed, so that "é" becomes "e" and a combining accent, which goes.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString result;
    result.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            result.append(c);
    }
    return result.toCaseFolded();
}

QList<DirectoryEntry> StationFilter::apply(const QList<DirectoryEntry> &entries,
                                           const QString &text, int tag)
{
    if (text.isEmpty() && tag == 0)
        return entries;
    const QString wanted = folded(text);
    const auto contains = [&wanted](const QString &s) {
        return wanted.isEmpty() || folded(s).contains(wanted);
    };
    QList<DirectoryEntry> kept;
    kept.reserve(entries.size());
    for (const DirectoryEntry &entry : entries) {
        const bool textMatches = contains(entry.streamDescription) || contains(entry.currentSong);
        if (textMatches && passesQuality(tag, entry.bitrate))
            kept.append(entry);
    }
    return kept;
}
