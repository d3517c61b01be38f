/*
 * Keeps a sorted copy of the store's schedules, each with its next start worked out for one time
 * zone, and serves it to a view as a flat table. The constructor, setTimeZone() and the store's
 * changed signal all go through reload(), which rebuilds every row. Since data() and idAt() read
 * only these rows, a next start stays as computed until the next reload.
 */
#include "ScheduleTableModel.h"

#include "DisplayText.h"
#include "HtmlText.h"
#include "Localisation.h"
#include "ScheduleCalendar.h"
#include "ScheduleStore.h"
#include "ScheduleText.h"

#include <algorithm>

ScheduleTableModel::ScheduleTableModel(ScheduleStore *store, QObject *parent)
    : QAbstractTableModel(parent), m_store(store), m_zone(QTimeZone::systemTimeZone())
{
    connect(store, &ScheduleStore::changed, this, &ScheduleTableModel::reload);
    reload();
}

void ScheduleTableModel::setTimeZone(const QTimeZone &zone)
{
    m_zone = zone;
    reload();
}

void ScheduleTableModel::reload()
{
    // The rows may be replaced only between beginResetModel() and endResetModel(). Views drop
    // their selection and indexes on the reset, so a row number must not be kept across a reload.
    beginResetModel();
    m_rows.clear();
    // A schedule without a next start gets an invalid QDateTime, which the sort and data() test
    // for.
    for (const RecordingSchedule &schedule : m_store->schedules())
        m_rows.append(Row{schedule, ScheduleCalendar::nextStart(schedule, m_zone).value_or(QDateTime())});
    // Soonest first; one with none to come (recording now, or about to be taken off) last.
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const Row &a, const Row &b) {
        // When just one of the two has a start, that one comes first: starts of 10:00, none and
        // 09:00 end up as 09:00, 10:00, none. Equal starts keep the store's order, as the sort is
        // stable.
        if (a.next.isValid() != b.next.isValid())
            return a.next.isValid();
        return a.next < b.next;
    });
    endResetModel();
}

QString ScheduleTableModel::idAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).schedule.id : QString();
}

int ScheduleTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ScheduleTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ScheduleTableModel::data(const QModelIndex &index, int role) const
{
    // This also refuses a row or column out of range and an index of another model, so at() below
    // gets an existing row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    const RecordingSchedule &schedule = row.schedule;
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case NextStart:
        return row.next.isValid() ? ScheduleText::startText(row.next, m_zone) : QStringLiteral("\u2014");
    // Only this column has a tooltip of its own; the others give their cell text for both roles.
    case Station: {
        const QString name = HtmlText::decodeEntities(schedule.station.streamDescription);
        if (role == Qt::ToolTipRole)
            return DisplayText::plainToolTip(name + u'\n' + schedule.station.urlPlaylist + u'\n' + schedule.folder);
        return name.isEmpty() ? schedule.station.urlPlaylist : name;
    }
    case Length:
        return ScheduleText::lengthText(schedule.seconds);
    case Repeat:
        return ScheduleText::repeatText(schedule.days);
    default:
        return {};
    }
}

QVariant ScheduleTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NextStart:
        return L("Next start");
    case Station:
        return L("Station");
    case Length:
        return L("Length");
    case Repeat:
        return L("Repeat");
    default:
        return {};
    }
}
