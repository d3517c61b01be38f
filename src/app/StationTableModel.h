#pragma once

#include "DirectoryEntry.h"
#include "StationRows.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QList>

// The directory's station table. Columns are known by their identifiers
// ("description", "listeners", "bitrate"); the description cell holds two
// lines, the station and its current song (drawn gray by TwoLineDelegate).
class StationTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Roles { ColumnIdentifierRole = Qt::UserRole + 1 };

    explicit StationTableModel(QObject *parent = nullptr);

    void setEntries(const QList<DirectoryEntry> &entries);
    void setRows(StationRows rows);
    // The audience column's title ("Listeners", or "Clicks" where the
    // directory counts those instead).
    void setAudienceTitle(const QString &title);
    static QString columnIdentifier(int column);
    static int columnForIdentifier(const QString &identifier);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The cell text for a column identifier; null for an unknown identifier.
    static QString cellText(const DirectoryEntry &entry, const QString &identifier);

private:
    StationRows m_rows;
    QFont m_font;
    QString m_audienceTitle;
};
