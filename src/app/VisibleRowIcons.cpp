/*
 * Turns the settled range of rows into the icon addresses wanted from StationIcons, and repaints
 * the table when one of them is ready. Requests and m_wanted both use canonical addresses, so the
 * address that ready() carries must have that form to match.
 */
#include "VisibleRowIcons.h"

#include "RowsOnScreen.h"
#include "StationIcons.h"

#include <QTableView>

VisibleRowIcons::VisibleRowIcons(QTableView *table, StationIcons *icons,
                                 std::function<QString(int)> iconAddressOfRow, QObject *parent)
    : QObject(parent), m_table(table), m_rows(new RowsOnScreen(table, kSettleMs, this)), m_icons(icons),
      m_iconAddressOfRow(std::move(iconAddressOfRow))
{
    connect(m_rows, &RowsOnScreen::settled, this, &VisibleRowIcons::askForRows);
    // The models draw what StationIcons holds: a new icon only needs drawing.
    connect(icons, &StationIcons::ready, this, [this](const QString &address) {
        if (m_table && m_wanted.contains(address))
            m_table->viewport()->update();
    });
    m_rows->tellSoon();
}

void VisibleRowIcons::askForRows(int first, int last)
{
    QStringList wanted;
    for (int row = first; row <= last; ++row) {
        if (const QString address = StationIcons::canonical(m_iconAddressOfRow(row)); !address.isEmpty())
            wanted.append(address);
    }
    // Each range replaces the last one whole, so an icon for a row scrolled away no longer causes
    // a repaint.
    m_wanted = QSet<QString>(wanted.cbegin(), wanted.cend());
    m_icons->want(this, wanted);
}
