#include "StationOrder.h"

#include "HtmlText.h"
#include "NSStringEx.h"
#include "StationFilter.h"

#include <QCollator>

#include <algorithm>
#include <numeric>

namespace {

template <typename Key>
QList<DirectoryEntry> sortedByKey(QList<DirectoryEntry> entries, Qt::SortOrder order, Key key)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const DirectoryEntry &a, const DirectoryEntry &b) {
                         return order == Qt::AscendingOrder ? key(a) < key(b) : key(b) < key(a);
                     });
    return entries;
}

} // namespace

QList<DirectoryEntry> StationOrder::sorted(QList<DirectoryEntry> entries,
                                           const QString &columnIdentifier, Qt::SortOrder order)
{
    if (columnIdentifier == QLatin1StringView("listeners")) {
        // The usage cell reads "listeners/maximum".
        return sortedByKey(std::move(entries), order, [](const DirectoryEntry &e) {
            return NSStringEx::intValue(e.streamUsage);
        });
    }
    if (columnIdentifier == QLatin1StringView("bitrate"))
        return sortedByKey(std::move(entries), order, [](const DirectoryEntry &e) { return e.bitrate; });
    if (columnIdentifier != QLatin1StringView("description"))
        return entries;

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
    for (const DirectoryEntry &e : std::as_const(entries)) {
        const QString shown = HtmlText::decodeEntities(e.streamDescription);
        keys.append({StationFilter::folded(shown), collator.sortKey(shown)});
    }
    QList<qsizetype> positions(entries.size());
    std::iota(positions.begin(), positions.end(), 0);
    std::stable_sort(positions.begin(), positions.end(), [&](qsizetype a, qsizetype b) {
        int c = keys.at(a).folded.compare(keys.at(b).folded);
        if (c == 0)
            c = keys.at(a).exact.compare(keys.at(b).exact);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    QList<DirectoryEntry> result;
    result.reserve(entries.size());
    for (const qsizetype p : std::as_const(positions))
        result.append(entries.at(p));
    return result;
}
