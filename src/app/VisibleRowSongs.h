#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QTableView;
class RowsOnScreen;
class SongProbePool;
class StationTableModel;

// The songs of the stations a table shows: the rows on screen (once the
// table has been still a moment) are handed to the probe pool, and each
// song learned goes into the table's model. Rows whose directory names the
// song, HLS stations and addresses that are not http or https are not
// probed.
class VisibleRowSongs : public QObject
{
    Q_OBJECT
public:
    // How long the table must be still before its rows are asked for.
    static constexpr int kSettleMs = 150;

    VisibleRowSongs(QTableView *table, StationTableModel *model, SongProbePool *pool, QObject *parent = nullptr);

    // Off: nothing is probed and the songs learned are taken away.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

private:
    void askForRows(int first, int last);

    RowsOnScreen *m_rows;
    QPointer<StationTableModel> m_model;
    QPointer<SongProbePool> m_pool; // may go first, with the owner of both
    bool m_enabled = true;
    // Each address asked for, as the list writes it.
    QHash<QUrl, QString> m_asListed;
};
