/*
 * Funnels scrolling, model changes and show, hide or resize events into one single-shot timer, and
 * emits the visible row range when it runs out. Each trigger restarts the timer, so a burst of
 * them gives one signal after the last. The rows are looked up only then, not when the trigger
 * arrives.
 */
#include "RowsOnScreen.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

RowsOnScreen::RowsOnScreen(QTableView *table, int settleMs, QObject *parent)
    : QObject(parent), m_table(table), m_watched(table)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    connect(&m_settle, &QTimer::timeout, this, &RowsOnScreen::tell);
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this, &RowsOnScreen::tellSoon);
    connect(table->verticalScrollBar(), &QScrollBar::rangeChanged, this, &RowsOnScreen::tellSoon);
    // The table must have its model set before this is built, as the signals are connected to that
    // model.
    QAbstractItemModel *model = table->model();
    connect(model, &QAbstractItemModel::modelReset, this, &RowsOnScreen::tellSoon);
    connect(model, &QAbstractItemModel::layoutChanged, this, &RowsOnScreen::tellSoon);
    connect(model, &QAbstractItemModel::rowsInserted, this, &RowsOnScreen::tellSoon);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &RowsOnScreen::tellSoon);
    table->installEventFilter(this);
}

void RowsOnScreen::tellSoon()
{
    m_settle.start();
}

void RowsOnScreen::stop()
{
    m_settle.stop();
}

bool RowsOnScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Shown (its tab chosen), hidden or resized: other rows are on screen.
    if (watched == m_watched
        && (event->type() == QEvent::Show || event->type() == QEvent::Hide || event->type() == QEvent::Resize))
        tellSoon();
    return QObject::eventFilter(watched, event);
}

void RowsOnScreen::tell()
{
    // The table may have been destroyed while the timer was running; the QPointer is then null.
    if (!m_table)
        return;
    const int rows = m_table->model()->rowCount();
    if (rows == 0 || !m_table->isVisible()) {
        Q_EMIT settled(0, -1);
        return;
    }
    const QHeaderView *header = m_table->verticalHeader();
    const int first = std::max(0, header->logicalIndexAt(0));
    // Below the final row logicalIndexAt gives -1. With 3 short rows in a tall viewport, last
    // therefore becomes 2.
    int last = header->logicalIndexAt(m_table->viewport()->height() - 1);
    if (last < 0 || last >= rows)
        last = rows - 1;
    Q_EMIT settled(first, last);
}
