/*
 * Sorts positions instead of entries: it starts from 0, 1, 2 and so on, and stable-sorts those by
 * a key looked up for each position. Keys for listeners and descriptions are worked out once per
 * entry beforehand, because sorting compares an entry many times; bit rates are read directly. An
 * unknown column identifier leaves the positions in list order.
 */
#include "StationOrder.h"

#include "HtmlText.h"
#include "NSStringEx.h"
#include "TextFolding.h"

#include <QCollator>

#include <algorithm>
#include <numeric>

namespace {

// Descending swaps the operands and does not reverse the result, so equal keys keep their list
// order both ways. Bit rates 128, 64, 128 in descending order give positions 0, 2, 1.
template <typename Key>
void sortByKey(QList<qsizetype> &positions, Qt::SortOrder order, Key key)
{
    std::stable_sort(positions.begin(), positions.end(), [&](qsizetype a, qsizetype b) {
        return order == Qt::AscendingOrder ? key(a) < key(b) : key(b) < key(a);
    });
}

} // namespace

QList<qsizetype> StationOrder::positions(const QList<DirectoryEntry> &entries,
                                         const QString &columnIdentifier, Qt::SortOrder order)
{
    QList<qsizetype> positions(entries.size());
    std::iota(positions.begin(), positions.end(), 0);
    if (columnIdentifier == QLatin1StringView("listeners")) {
        // The usage cell reads "listeners/maximum".
        QList<int> listeners;
        listeners.reserve(entries.size());
        for (const DirectoryEntry &e : entries)
            listeners.append(NSStringEx::intValue(e.streamUsage));
        sortByKey(positions, order, [&](qsizetype p) { return listeners.at(p); });
    } else if (columnIdentifier == QLatin1StringView("bitrate")) {
        sortByKey(positions, order, [&](qsizetype p) { return entries.at(p).bitrate; });
    } else if (columnIdentifier == QLatin1StringView("description")) {
        // Letters as the filter sees them first (accents and case aside, whatever
        // the locale), then the locale's own order among those.
        QCollator collator;
        collator.setNumericMode(true);
        struct Key
        {
            QString folded;
            QCollatorSortKey exact;
        };
        QList<Key> keys;
        keys.reserve(entries.size());
        for (const DirectoryEntry &e : entries) {
            // Decoded first, so that an entity sorts as the character the user sees.
            const QString shown = HtmlText::decodeEntities(e.streamDescription);
            keys.append({TextFolding::folded(shown), collator.sortKey(shown)});
        }
        std::stable_sort(positions.begin(), positions.end(), [&](qsizetype a, qsizetype b) {
            int c = keys.at(a).folded.compare(keys.at(b).folded);
            // The collator decides only between names that fold alike, such as "Cafe" and "Café".
            // If it finds no difference either, c stays 0 and list order holds.
            if (c == 0)
                c = keys.at(a).exact.compare(keys.at(b).exact);
            return order == Qt::AscendingOrder ? c < 0 : c > 0;
        });
    }
    return positions;
}
