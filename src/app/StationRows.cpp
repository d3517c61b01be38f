/*
 * Pairs a list with the positions to show, so a row is looked up through its position.
 */
#include "StationRows.h"

#include <numeric>

// The size is read from m_all, which is declared first and so already holds the moved list.
StationRows::StationRows(QList<DirectoryEntry> all) : m_all(std::move(all)), m_positions(m_all.size())
{
    std::iota(m_positions.begin(), m_positions.end(), 0);
}

// Each position must be a valid index into the list.
StationRows::StationRows(QList<DirectoryEntry> all, QList<qsizetype> positions)
    : m_all(std::move(all)), m_positions(std::move(positions))
{
}

qsizetype StationRows::indexOf(const DirectoryEntry &entry) const
{
    // A linear search through the shown rows; a station filtered out gives -1.
    for (qsizetype row = 0; row < m_positions.size(); ++row) {
        // The same station, whatever its song now.
        const DirectoryEntry &shown = at(row);
        if (shown.urlPlaylist == entry.urlPlaylist && shown.streamDescription == entry.streamDescription)
            return row;
    }
    return -1;
}

QList<DirectoryEntry> StationRows::toList() const
{
    QList<DirectoryEntry> list;
    list.reserve(m_positions.size());
    for (const qsizetype p : m_positions)
        list.append(m_all.at(p));
    return list;
}
