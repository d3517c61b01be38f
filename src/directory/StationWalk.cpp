#include "StationWalk.h"

#include "NSStringEx.h"
#include "PatternExtraction.h"

#include <vector>

using namespace NSStringEx;

namespace {

// The text's lines as views into it: split at every line feed, which is
// dropped; a carriage return before it stays.
std::vector<QByteArrayView> splitLines(QByteArrayView text)
{
    std::vector<QByteArrayView> lines;
    lines.reserve(static_cast<size_t>(text.size() / 48 + 1));
    qsizetype start = 0;
    for (;;) {
        const qsizetype feed = text.indexOf('\n', start);
        if (feed < 0) {
            lines.push_back(text.sliced(start));
            return lines;
        }
        lines.push_back(text.sliced(start, feed - start));
        start = feed + 1;
    }
}

QString cleaned(QByteArrayView line)
{
    return trimHTML(QString::fromUtf8(line));
}

} // namespace

namespace StationWalk {

QList<DirectoryEntry> walk(const QString &text, const QString &baseURL)
{
    return walk(QByteArrayView(text.toUtf8()), baseURL);
}

QList<DirectoryEntry> walk(QByteArrayView utf8, const QString &baseURL)
{
    const QByteArray pattern(kStationPattern);
    const std::vector<QByteArrayView> lines = splitLines(utf8);
    const size_t count = lines.size();
    QList<DirectoryEntry> entries;
    int rank = 1;
    size_t i = 0;
    while (i < count) {
        const QString link = parseWithPattern(lines[i], pattern);
        if (link.isNull()) {
            ++i;
            continue;
        }
        // Line 1 is passed over; the song line decides how long the block is.
        if (i + 3 >= count)
            break;
        DirectoryEntry entry;
        entry.rank = rank;
        entry.urlPlaylist = baseURL + link;
        entry.streamDescription = trimHTML(trimCluster(trimBrackets(QString::fromUtf8(lines[i + 2]))));
        entry.currentSong = cleaned(lines[i + 3]);
        const size_t usageLine = i + (entry.currentSong.isEmpty() ? 4 : 5);
        const size_t bitrateLine = usageLine + 2;
        if (bitrateLine >= count)
            break; // cut off by the end of the text: nothing of it is kept
        entry.streamUsage = cleaned(lines[usageLine]);
        entry.bitrate = intValue(cleaned(lines[bitrateLine]));
        entries.append(std::move(entry));
        ++rank;
        i = bitrateLine + 1;
    }
    return entries;
}

}
