#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>

class QTableView;
class RowsOnScreen;
class StationIcons;

// The icons of the stations a table shows: the icon addresses of the rows
// on screen (once the table has been still a moment) are what it wants from
// StationIcons; an icon that comes for one of them is drawn.
class VisibleRowIcons : public QObject
{
    Q_OBJECT
public:
    // How long the table must be still before its rows are asked for.
    static constexpr int kSettleMs = 100;

    // iconAddressOfRow: the icon address of the station in a model row.
    VisibleRowIcons(QTableView *table, StationIcons *icons, std::function<QString(int)> iconAddressOfRow,
                    QObject *parent = nullptr);

private:
    void askForRows(int first, int last);

    QPointer<QTableView> m_table;
    RowsOnScreen *m_rows;
    StationIcons *m_icons;
    std::function<QString(int)> m_iconAddressOfRow;
    QSet<QString> m_wanted; // canonical addresses
};
