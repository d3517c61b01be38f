#pragma once

#include "DirectoryEntry.h"

#include <QList>

// A station list as a table shows it: the whole list, shared, and the
// positions of the stations shown, in the order shown. Filtering or sorting
// a list of tens of thousands never copies its stations.
class StationRows
{
public:
    StationRows() = default;
    // Every station, in the list's order.
    explicit StationRows(QList<DirectoryEntry> all);
    StationRows(QList<DirectoryEntry> all, QList<qsizetype> positions);

    qsizetype size() const { return m_positions.size(); }
    bool isEmpty() const { return m_positions.isEmpty(); }
    const DirectoryEntry &at(qsizetype row) const { return m_all.at(m_positions.at(row)); }
    // The first row showing this station (its address and name), or -1.
    qsizetype indexOf(const DirectoryEntry &entry) const;
    // The stations shown, copied.
    QList<DirectoryEntry> toList() const;

private:
    QList<DirectoryEntry> m_all;
    QList<qsizetype> m_positions;
};
