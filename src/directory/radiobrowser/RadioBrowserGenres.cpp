/*
 * Ranks tags by station count and builds a two-level tree from them by their text alone. tree()
 * takes the largest tags, makes the first of them roots and hangs under each root the others that
 * containsWord() finds it in. Ranking has to come before the sort by name, as the cut-offs depend
 * on station counts.
 */
#include "RadioBrowserGenres.h"

#include <algorithm>

namespace RadioBrowserGenres {

namespace {

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

// Most stations first; equal counts by name, so the result never depends
// on the answer's order.
QList<RadioBrowserTags::Tag> bySize(QList<RadioBrowserTags::Tag> tags)
{
    std::stable_sort(tags.begin(), tags.end(), [](const auto &a, const auto &b) {
        return a.stations != b.stations ? a.stations > b.stations : a.name < b.name;
    });
    return tags;
}

void sortByName(QStringList &names)
{
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        // The same order on every machine, whatever its locale.
        const int c = a.compare(b, Qt::CaseInsensitive);
        // Names that differ only in case still need a fixed order, so the exact text decides
        // between them.
        return c != 0 ? c < 0 : a < b;
    });
}

} // namespace

bool containsWord(const QString &tag, const QString &word)
{
    if (word.isEmpty())
        return false;
    // A first hit may fail where a later one holds: for "rock" in "rockabilly rock", the hit at 0
    // is followed by "a", but the one at 11 counts.
    for (qsizetype at = tag.indexOf(word); at >= 0; at = tag.indexOf(word, at + 1)) {
        const qsizetype end = at + word.size();
        const bool startsWord = at == 0 || !isWordCharacter(tag.at(at - 1)) || !isWordCharacter(word.front());
        const bool endsWord = end == tag.size() || !isWordCharacter(tag.at(end)) || !isWordCharacter(word.back());
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

QStringList largest(const QList<RadioBrowserTags::Tag> &tags, int count)
{
    QStringList names;
    for (const auto &tag : bySize(tags)) {
        if (names.size() >= count)
            break;
        names.append(tag.name);
    }
    return names;
}

QList<GenreNode> tree(const QList<RadioBrowserTags::Tag> &tags)
{
    const QStringList treeTags = largest(tags, kTreeTags);
    QStringList roots = treeTags.mid(0, kRootCount);
    sortByName(roots);
    QList<GenreNode> nodes;
    for (const QString &root : std::as_const(roots)) {
        GenreNode node{root, {}};
        for (const QString &tag : treeTags) {
            // A tag can hang under several roots, and one root can hang under another.
            if (tag != root && containsWord(tag, root))
                node.genreArray.append(tag);
        }
        sortByName(node.genreArray);
        nodes.append(node);
    }
    return nodes;
}

}
