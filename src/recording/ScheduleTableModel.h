#pragma once

#include "RecordingSchedule.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QTimeZone>

class ScheduleStore;

// The coming scheduled recordings, soonest first: next start, station,
// length, repeat. Follows the store (not owned, outlives it).
class ScheduleTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { NextStart, Station, Length, Repeat, ColumnCount };

    explicit ScheduleTableModel(ScheduleStore *store, QObject *parent = nullptr);

    void setTimeZone(const QTimeZone &zone);
    // The id of the schedule in this row; empty when none.
    QString idAt(int row) const;
    void reload();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row
    {
        RecordingSchedule schedule;
        QDateTime next; // invalid: none to come
    };

    ScheduleStore *m_store = nullptr;
    QTimeZone m_zone;
    QList<Row> m_rows;
};
