#include "VisibleRowIcons.h"

#include "StationIcons.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

VisibleRowIcons::VisibleRowIcons(QTableView *table, StationIcons *icons,
                                 std::function<QString(int)> iconAddressOfRow, QObject *parent)
    : QObject(parent), m_table(table), m_watched(table), m_icons(icons),
      m_iconAddressOfRow(std::move(iconAddressOfRow))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &VisibleRowIcons::askForVisibleRows);
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this, &VisibleRowIcons::askSoon);
    connect(table->verticalScrollBar(), &QScrollBar::rangeChanged, this, &VisibleRowIcons::askSoon);
    QAbstractItemModel *model = table->model();
    connect(model, &QAbstractItemModel::modelReset, this, &VisibleRowIcons::askSoon);
    connect(model, &QAbstractItemModel::layoutChanged, this, &VisibleRowIcons::askSoon);
    connect(model, &QAbstractItemModel::rowsInserted, this, &VisibleRowIcons::askSoon);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &VisibleRowIcons::askSoon);
    table->installEventFilter(this);
    // The models draw what StationIcons holds: a new icon only needs drawing.
    connect(icons, &StationIcons::ready, this, [this](const QString &address) {
        if (m_table && m_wanted.contains(address))
            m_table->viewport()->update();
    });
    askSoon();
}

bool VisibleRowIcons::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watched
        && (event->type() == QEvent::Show || event->type() == QEvent::Hide || event->type() == QEvent::Resize))
        askSoon();
    return QObject::eventFilter(watched, event);
}

void VisibleRowIcons::askSoon()
{
    m_settle.start();
}

void VisibleRowIcons::askForVisibleRows()
{
    if (!m_table)
        return;
    QStringList wanted;
    const int rows = m_table->model()->rowCount();
    if (rows > 0 && m_table->isVisible()) {
        const QHeaderView *header = m_table->verticalHeader();
        const int first = std::max(0, header->logicalIndexAt(0));
        int last = header->logicalIndexAt(m_table->viewport()->height() - 1);
        if (last < 0)
            last = rows - 1;
        for (int row = first; row <= last && row < rows; ++row) {
            if (const QString address = StationIcons::canonical(m_iconAddressOfRow(row)); !address.isEmpty())
                wanted.append(address);
        }
    }
    m_wanted = QSet<QString>(wanted.cbegin(), wanted.cend());
    m_icons->want(this, wanted);
}
