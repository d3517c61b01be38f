#pragma once

#include "DirectoryEntry.h"
#include "StationRows.h"
#include "StationSearchIndex.h"

#include <QList>
#include <QString>

#include <optional>

// The directory's current list and what a keystroke in the filter needs of
// it, made once per list: its folded texts and its order for the column the
// table is sorted by. Each keystroke then only picks rows.
class ListedStations
{
public:
    // Another list; the same one (shared, unchanged) keeps what was made.
    void setStations(const QList<DirectoryEntry> &stations);
    const QList<DirectoryEntry> &stations() const { return m_stations; }
    // The rows to show: stations whose texts contain the filter text and
    // whose bit rate passes the quality tag (StationFilter's meanings), in
    // the column's order.
    StationRows rows(const QString &filterText, int qualityTag, const QString &orderColumn,
                     Qt::SortOrder order);

private:
    QList<DirectoryEntry> m_stations;
    StationSearchIndex m_index;
    struct Order
    {
        QString column;
        Qt::SortOrder order;
        QList<qsizetype> positions;
    };
    std::optional<Order> m_order;
};
