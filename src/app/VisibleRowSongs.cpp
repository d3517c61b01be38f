/*
 * Passes the addresses of the rows on screen to the probe pool and brings the songs it learns back
 * into the model. The pool speaks in QUrl and the model in the list's own text, so askForRows()
 * notes the pairing that the learned() handler looks up.
 */
#include "VisibleRowSongs.h"

#include "RowsOnScreen.h"
#include "SongProbePool.h"
#include "StationTableModel.h"
#include "WebAddress.h"

VisibleRowSongs::VisibleRowSongs(QTableView *table, StationTableModel *model, SongProbePool *pool, QObject *parent)
    : QObject(parent), m_rows(new RowsOnScreen(table, kSettleMs, this)), m_model(model), m_pool(pool)
{
    connect(m_rows, &RowsOnScreen::settled, this, &VisibleRowSongs::askForRows);
    connect(pool, &SongProbePool::learned, this, [this](const QUrl &address, const QString &song) {
        // The pool also reports addresses this table did not ask for; those are looked up by the
        // URL's own text.
        if (m_enabled && m_model)
            m_model->setLiveSong(m_asListed.value(address, address.toString()), song);
    });
}

void VisibleRowSongs::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (enabled) {
        m_rows->tellSoon();
        return;
    }
    // m_enabled is already false, so an answer arriving from now on cannot refill the songs
    // cleared below.
    m_rows->stop();
    if (m_pool)
        m_pool->want(this, {});
    if (m_model)
        m_model->clearLiveSongs();
}

void VisibleRowSongs::askForRows(int first, int last)
{
    if (!m_enabled || !m_model || !m_pool)
        return;
    QList<QUrl> wanted;
    m_asListed.clear(); // the pool drops what is no longer wanted
    // The model may have shrunk since the range was measured.
    for (int row = first; row <= last && row < m_model->rowCount(); ++row) {
        const DirectoryEntry &entry = m_model->entryAt(row);
        const QUrl address(entry.urlPlaylist);
        if (entry.currentSong.isEmpty() && !entry.hls && WebAddress::isFetchable(address)) {
            wanted.append(address);
            m_asListed.insert(address, entry.urlPlaylist);
        }
    }
    m_pool->want(this, wanted);
}
