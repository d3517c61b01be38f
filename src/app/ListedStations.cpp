/*
 * Picks the table's rows from the current list in two stages: a sorted order that is kept between
 * calls, then a pass that drops what the filters refuse. Rows are positions in m_stations; no
 * station is copied or moved.
 */
#include "ListedStations.h"

#include "StationFilter.h"
#include "StationOrder.h"
#include "TextFolding.h"

void ListedStations::setStations(const QList<DirectoryEntry> &stations)
{
    // A copy shares the list's stations: the same data means the same list.
    if (stations.constData() == m_stations.constData() && stations.size() == m_stations.size())
        return;
    m_stations = stations;
    // Made now rather than at the first keystroke, which is felt.
    m_index = StationSearchIndex(m_stations);
    // The positions belong to the old list and could point past the end of the new one.
    m_order.reset();
}

StationRows ListedStations::rows(const QString &filterText, int qualityTag, const QString &orderColumn,
                                 Qt::SortOrder order)
{
    if (!m_order || m_order->column != orderColumn || m_order->order != order)
        m_order = Order{orderColumn, order, StationOrder::positions(m_stations, orderColumn, order)};
    if (filterText.isEmpty() && qualityTag == 0)
        return StationRows(m_stations, m_order->positions);

    // Stays empty when there is no filter text, which the loop takes as every station matching.
    // Otherwise it is looked up by position in the list, not by row on screen.
    std::vector<bool> matching;
    if (!filterText.isEmpty())
        matching = m_index.matching(TextFolding::folded(filterText));
    QList<qsizetype> shown;
    shown.reserve(m_order->positions.size());
    for (const qsizetype p : std::as_const(m_order->positions)) {
        if ((matching.empty() || matching[size_t(p)])
            && StationFilter::passesQuality(qualityTag, m_stations.at(p).bitrate))
            shown.append(p);
    }
    return StationRows(m_stations, std::move(shown));
}
