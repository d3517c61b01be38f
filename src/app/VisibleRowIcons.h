#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>

class QTableView;
class StationIcons;

// The icons of the stations a table shows: as the table scrolls, is
// resized, shown or hidden, or gets a new list, the icon addresses of the
// rows on screen are what it wants from StationIcons (once the table has
// been still a moment); an icon that comes for one of them is drawn.
class VisibleRowIcons : public QObject
{
    Q_OBJECT
public:
    // How long the table must be still before its rows are asked for.
    static constexpr int kSettleMs = 100;

    // iconAddressOfRow: the icon address of the station in a model row.
    VisibleRowIcons(QTableView *table, StationIcons *icons, std::function<QString(int)> iconAddressOfRow,
                    QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void askSoon();
    void askForVisibleRows();

    QPointer<QTableView> m_table;
    // Compared only: a table being destroyed still sends its events, when it is a QTableView no more.
    const QObject *m_watched;
    StationIcons *m_icons;
    std::function<QString(int)> m_iconAddressOfRow;
    QTimer m_settle;
    QSet<QString> m_wanted; // canonical addresses
};
