/*
 * Keeps the list of scheduled recordings in memory as raw JSON records and writes it all back
 * through the JSON list file after each accepted change. Readers get schedules converted on each
 * call from the records that pass the ScheduleRecord check, so no second list has to be kept in
 * step. Changes look a record up by id, replace, append or remove it, save, and then emit
 * changed(). A failed save emits saveFailed() but undoes nothing: memory stays ahead of the file.
 */
#include "ScheduleStore.h"

#include "Format.h"
#include "Localisation.h"
#include "ScheduleRecord.h"

#include <QDir>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

using namespace Qt::StringLiterals;

ScheduleStore::ScheduleStore(QObject *parent) : ScheduleStore(defaultFilePath(), parent) {}

ScheduleStore::ScheduleStore(const QString &filePath, QObject *parent)
    : QObject(parent), m_file(filePath, u"schedules"_s)
{
    // The load comes first: problem() and the paths used below describe how it went. The cases
    // that leave the file unsaved only word the sentence here; save() still hands over the records
    // and leaves the outcome to m_file.
    m_records = m_file.load(ScheduleRecord::isValid);
    switch (m_file.problem()) {
    case JsonListFile::Problem::None:
        break;
    case JsonListFile::Problem::SetAside:
        m_loadProblem = Format::format(
            L("The file of scheduled recordings could not be read; it was set aside as %@ and no recording "
              "is scheduled."),
            QDir::toNativeSeparators(m_file.setAsidePath()));
        break;
    case JsonListFile::Problem::NotSetAside:
        m_loadProblem = Format::format(
            L("The file of scheduled recordings %@ could not be read nor set aside. No recording is scheduled "
              "and new schedules will not be saved."),
            QDir::toNativeSeparators(m_file.path()));
        break;
    case JsonListFile::Problem::Unreadable:
        m_loadProblem = Format::format(
            L("The file of scheduled recordings %@ could not be opened (%@). It is left as it is; no recording "
              "is scheduled until Tunora starts again, and new schedules will not be saved."),
            QDir::toNativeSeparators(m_file.path()), m_file.readError());
        break;
    case JsonListFile::Problem::NotUnderstood:
        m_loadProblem = Format::format(
            L("The file of scheduled recordings %@ was written by a newer version of Tunora, in a form this "
              "one cannot read. It is left as it is; no recording is scheduled and new schedules will not be "
              "saved."),
            QDir::toNativeSeparators(m_file.path()));
        break;
    }
}

QString ScheduleStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/schedules.json"_s;
}

QList<RecordingSchedule> ScheduleStore::schedules() const
{
    QList<RecordingSchedule> list;
    // A record that does not pass is skipped, not removed, so positions in this list can differ
    // from positions in m_records. With three records of which the second fails, the third is item
    // 1 here but index 2 there; changes therefore go by id.
    for (const QJsonValue record : std::as_const(m_records)) {
        if (ScheduleRecord::isSchedule(record))
            list.append(ScheduleRecord::fromJson(record.toObject()));
    }
    return list;
}

bool ScheduleStore::holdsSampleStations() const
{
    return std::any_of(m_records.cbegin(), m_records.cend(), [](const QJsonValue &record) {
        return ScheduleRecord::isSchedule(record) && ScheduleRecord::isFromSample(record.toObject());
    });
}

std::optional<RecordingSchedule> ScheduleStore::schedule(const QString &id) const
{
    const qsizetype record = recordOf(id);
    if (record < 0)
        return std::nullopt;
    return ScheduleRecord::fromJson(m_records.at(record).toObject());
}

QString ScheduleStore::add(RecordingSchedule schedule)
{
    if (schedule.id.isEmpty())
        schedule.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Checked in its JSON form, by the same test the load uses, so that a schedule accepted now is
    // also listed. An id already in the list is refused rather than replaced.
    const QJsonObject record = ScheduleRecord::toJson(schedule);
    if (!ScheduleRecord::isValid(record) || recordOf(schedule.id) >= 0)
        return QString();
    m_records.append(record);
    save();
    emit changed();
    return schedule.id;
}

bool ScheduleStore::remove(const QString &id)
{
    const qsizetype record = recordOf(id);
    if (record < 0)
        return false;
    m_records.removeAt(record);
    save();
    emit changed();
    return true;
}

bool ScheduleStore::setDoneUntil(const QString &id, const QDateTime &start)
{
    const qsizetype record = recordOf(id);
    // An invalid start is refused here, whereas setRecordingUntil() lets an invalid time through,
    // as that is how the mark of a running occurrence is cleared.
    if (record < 0 || !start.isValid())
        return false;
    m_records.replace(record, ScheduleRecord::withDoneUntil(m_records.at(record).toObject(), start));
    save();
    emit changed();
    return true;
}

bool ScheduleStore::setRecordingUntil(const QString &id, const QDateTime &stop)
{
    const qsizetype record = recordOf(id);
    if (record < 0)
        return false;
    m_records.replace(record, ScheduleRecord::withRecordingUntil(m_records.at(record).toObject(), stop));
    save();
    emit changed();
    return true;
}

// An index into m_records, or -1 for an empty or unknown id. Records that are not schedules are
// passed over even if they carry the id, so callers may convert what they get without checking it
// again. The index holds only until the list changes.
qsizetype ScheduleStore::recordOf(const QString &id) const
{
    if (id.isEmpty())
        return -1;
    for (qsizetype record = 0; record < m_records.size(); ++record) {
        if (ScheduleRecord::isSchedule(m_records.at(record))
            && ScheduleRecord::id(m_records.at(record).toObject()) == id)
            return record;
    }
    return -1;
}

void ScheduleStore::save()
{
    if (!m_file.save(m_records))
        emit saveFailed(Format::format(L("The scheduled recordings could not be saved to %@."),
                                       QDir::toNativeSeparators(m_file.path())));
}
