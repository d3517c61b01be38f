#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QTableView;

// The rows a table has on screen, told once the table has been still a
// moment: after it scrolls, is resized, shown or hidden, or its model
// changes. A hidden or empty table has none.
class RowsOnScreen : public QObject
{
    Q_OBJECT
public:
    RowsOnScreen(QTableView *table, int settleMs, QObject *parent = nullptr);

    // Tells the rows again once the table is still (something else than the
    // table has changed what is wanted of them).
    void tellSoon();
    // Nothing is told until the table changes again.
    void stop();

Q_SIGNALS:
    // The model rows first to last on screen; last < first when there are none.
    void settled(int first, int last);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tell();

    QPointer<QTableView> m_table;
    // The table as its events name it: compared as a plain object, since a
    // table being destroyed is no longer a table.
    const QObject *m_watched;
    QTimer m_settle;
};
