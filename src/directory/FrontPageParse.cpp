/*
 * Reads the quick genres, the genre tree and the audience totals from the page's lines. Each
 * function scans the lines from the top and keeps no state, so they can be called in any order.
 * The two genre lists start where blockStart() says and stop at their own end marker.
 */
#include "FrontPageParse.h"

#include "NSStringEx.h"
#include "PatternExtraction.h"

#include <algorithm>

using namespace NSStringEx;

namespace {

// The index of the first line after the start marker's line and the one
// placeholder line that follows it; lines.size() or more when there is none.
qsizetype blockStart(const QStringList &lines, const char *startPattern)
{
    const QString pattern = QString::fromLatin1(startPattern);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // With the marker at index 4, the placeholder is at 5 and the block begins at 6.
        if (!parseWithPattern(lines.at(i), pattern).isNull())
            return i + 2;
    }
    return lines.size();
}

} // namespace

namespace FrontPageParse {

QStringList lines(const QString &page)
{
    return page.split(QLatin1Char('\n'));
}

QStringList quickGenres(const QStringList &lines)
{
    QStringList titles;
    const QLatin1StringView end(kQuickGenreEnd);
    for (qsizetype i = blockStart(lines, kQuickGenreStart); i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        // The end marker must fill the line apart from surrounding blanks, in exactly this case;
        // without one, the block runs to the last line.
        if (trimWhitespace(line) == end)
            break;
        titles.append(trimHTML(line));
    }
    return titles;
}

QList<GenreNode> allGenres(const QStringList &lines)
{
    QList<GenreNode> genres;
    // The root that the following sub-genres belong to; unset until the first root is seen.
    std::optional<QString> currentRoot;
    const QLatin1StringView end(kGenreListEnd);
    for (qsizetype i = blockStart(lines, kGenreListStart); i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (trimWhitespace(line) == end)
            break;
        const QString name = trimHTML(line);
        if (isRootGenre(name)) {
            genres.append(GenreNode{name, {}});
            currentRoot = name;
            continue;
        }
        if (!currentRoot)
            continue; // a sub-genre before any root has nowhere to go
        const QString sub = trimSubGenre(name);
        // Every root of that name receives it, as the page may repeat a root.
        for (GenreNode &node : genres) {
            // For the roots Rock, Jazz, Rock, a sub-genre below the second Rock goes to both Rock
            // nodes.
            if (node.genre == *currentRoot)
                node.genreArray.append(sub);
        }
    }
    return genres;
}

std::optional<Audience> audience(const QStringList &lines)
{
    const QString pattern = QString::fromLatin1(kAudienceStart);
    for (const QString &line : lines) {
        const QString match = parseWithPattern(line, pattern);
        if (match.isNull())
            continue;
        const QStringList pieces = match.split(QLatin1StringView("<br>"));
        Audience result;
        // A split gives at least one piece, so the first is there even without a "<br>".
        result.listeners = trimListeners(trimHTML(pieces.at(0)));
        if (pieces.size() > 1)
            result.servers = trimServers(trimHTML(pieces.at(1)));
        return result;
    }
    return std::nullopt;
}

QList<GenreNode> sortedByGenre(QList<GenreNode> genres)
{
    // A stable sort is what keeps equal names in page order.
    std::stable_sort(genres.begin(), genres.end(), [](const GenreNode &a, const GenreNode &b) {
        return QString::compare(a.genre, b.genre, Qt::CaseInsensitive) < 0;
    });
    return genres;
}

}
