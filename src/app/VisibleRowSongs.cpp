#include "VisibleRowSongs.h"

#include "SongProbePool.h"
#include "StationTableModel.h"
#include "WebAddress.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

VisibleRowSongs::VisibleRowSongs(QTableView *table, StationTableModel *model, SongProbePool *pool, QObject *parent)
    : QObject(parent), m_table(table), m_watched(table), m_model(model), m_pool(pool)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &VisibleRowSongs::askForVisibleRows);
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this, &VisibleRowSongs::askSoon);
    connect(table->verticalScrollBar(), &QScrollBar::rangeChanged, this, &VisibleRowSongs::askSoon);
    connect(model, &QAbstractItemModel::modelReset, this, &VisibleRowSongs::askSoon);
    connect(model, &QAbstractItemModel::layoutChanged, this, &VisibleRowSongs::askSoon);
    connect(model, &QAbstractItemModel::rowsInserted, this, &VisibleRowSongs::askSoon);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &VisibleRowSongs::askSoon);
    table->installEventFilter(this);
    connect(pool, &SongProbePool::learned, this, [this](const QUrl &address, const QString &song) {
        if (m_enabled && m_model)
            m_model->setLiveSong(m_asListed.value(address, address.toString()), song);
    });
}

bool VisibleRowSongs::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watched
        && (event->type() == QEvent::Show || event->type() == QEvent::Hide || event->type() == QEvent::Resize))
        askSoon();
    return QObject::eventFilter(watched, event);
}

void VisibleRowSongs::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (enabled) {
        askSoon();
        return;
    }
    m_settle.stop();
    if (m_pool)
        m_pool->want(this, {});
    if (m_model)
        m_model->clearLiveSongs();
}

void VisibleRowSongs::askSoon()
{
    if (m_enabled)
        m_settle.start();
}

void VisibleRowSongs::askForVisibleRows()
{
    if (!m_enabled || !m_table || !m_model || !m_pool)
        return;
    QList<QUrl> wanted;
    m_asListed.clear(); // the pool drops what is no longer wanted
    const int rows = m_model->rowCount();
    if (rows > 0 && m_table->isVisible()) {
        const QHeaderView *header = m_table->verticalHeader();
        const int first = std::max(0, header->visualIndexAt(0));
        int last = header->visualIndexAt(m_table->viewport()->height() - 1);
        if (last < 0)
            last = rows - 1;
        for (int row = first; row <= last && row < rows; ++row) {
            const DirectoryEntry &entry = m_model->entryAt(row);
            const QUrl address(entry.urlPlaylist);
            if (entry.currentSong.isEmpty() && !entry.hls && WebAddress::isFetchable(address)) {
                wanted.append(address);
                m_asListed.insert(address, entry.urlPlaylist);
            }
        }
    }
    m_pool->want(this, wanted);
}
