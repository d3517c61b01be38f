#pragma once

#include "DirectoryEntry.h"
#include "StationRows.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QHash>
#include <QList>

// The directory's station table. Columns are known by their identifiers
// ("description", "listeners", "bitrate"); the description cell holds two
// lines, the station and its current song (drawn gray by TwoLineDelegate),
// beside the station's icon once icons are set.
class StationIcons;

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
    // Where the stations' icons come from (not owned); none: no icons.
    void setIcons(StationIcons *icons) { m_icons = icons; }
    static QString columnIdentifier(int column);
    static int columnForIdentifier(const QString &identifier);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The cell text for a column identifier; null for an unknown identifier.
    static QString cellText(const DirectoryEntry &entry, const QString &identifier);

    // The station shown in a row.
    const DirectoryEntry &entryAt(int row) const { return m_rows.at(row); }
    // The song a station plays now, learned by a probe of its address
    // (empty: none known); shown under the name where the directory gave none.
    void setLiveSong(const QString &address, const QString &song);
    void clearLiveSongs();

private:
    // The entry as its row shows it: the live song in, where it has one.
    DirectoryEntry shown(int row) const;

    StationRows m_rows;
    QHash<QString, QString> m_liveSongs;
    QFont m_font;
    QString m_audienceTitle;
    StationIcons *m_icons = nullptr;
};
