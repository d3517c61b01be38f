#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

class QTableView;
class SongProbePool;
class StationTableModel;

// The songs of the stations a table shows: as the table scrolls, is resized
// or gets a new list, the rows on screen are handed to the probe pool (once
// the table has been still a moment), and each song learned goes into the
// table's model. Rows whose directory names the song, HLS stations and
// addresses that are not http or https are not probed.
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

protected:
    // The table shown (its tab chosen), hidden or resized: other rows are on screen.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void askSoon();
    void askForVisibleRows();

    QPointer<QTableView> m_table;
    // The table as its events name it: compared as a plain object, since
    // a table being destroyed is no longer a table.
    const QObject *m_watched;
    QPointer<StationTableModel> m_model;
    QPointer<SongProbePool> m_pool; // may go first, with the owner of both
    QTimer m_settle;
    bool m_enabled = true;
    // Each address asked for, as the list writes it.
    QHash<QUrl, QString> m_asListed;
};
