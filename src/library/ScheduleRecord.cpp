/*
 * Converts a RecordingSchedule to a JSON record and back, and checks records before they are read.
 * fromJson does no checking of its own, so a record should have passed isValid or isSchedule
 * first. The start is stored as local date and time without an offset, while doneUntil and
 * recordingUntil are instants stored in UTC with milliseconds. The with functions change one key
 * of a record and leave its other keys alone, which a round trip through RecordingSchedule would
 * not do for keys unknown here.
 */
#include "ScheduleRecord.h"

#include "StationRecord.h"

#include <QJsonArray>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <tuple>

using namespace Qt::StringLiterals;

namespace ScheduleRecord {
namespace {

// These names are what saved files contain; a changed one would make existing records fail the
// check or lose the value.
const QString kId = u"id"_s;
const QString kStation = u"station"_s;
const QString kStart = u"start"_s;
const QString kSeconds = u"seconds"_s;
const QString kDays = u"days"_s;
const QString kFolder = u"folder"_s;
const QString kDoneUntil = u"doneUntil"_s;
const QString kRecordingUntil = u"recordingUntil"_s;


bool isNonEmptyText(const QJsonValue &value)
{
    return value.isString() && !value.toString().trimmed().isEmpty();
}

// Both bounds are included: for 1 to 7, 7 passes, while 7.5 and the text "7" do not.
bool isWholeNumberIn(const QJsonValue &value, double low, double high)
{
    if (!value.isDouble())
        return false;
    const double n = value.toDouble();
    return n >= low && n <= high && std::floor(n) == n;
}

// The local start, read as a date and a time apart: a time that the
// system's zone skips is still the time the listener chose.
std::pair<QDate, QTime> startOf(const QJsonObject &record)
{
    // "2025-03-30T02:30:00" gives two parts, a date and a time. With no T, or more than one, both
    // come back invalid and isValid refuses the record.
    const QStringList parts = record.value(kStart).toString().split(u'T');
    if (parts.size() != 2)
        return {};
    return {QDate::fromString(parts.at(0), Qt::ISODate), QTime::fromString(parts.at(1), Qt::ISODate)};
}

QDateTime instantOf(const QJsonObject &record, const QString &key)
{
    return QDateTime::fromString(record.value(key).toString(), Qt::ISODateWithMs);
}

bool isInstantOrAbsent(const QJsonObject &record, const QString &key)
{
    // A key that is present must hold a readable instant; null or an empty text does not count as
    // absent.
    return !record.contains(key) || (record.value(key).isString() && instantOf(record, key).isValid());
}

} // namespace

QJsonObject toJson(const RecordingSchedule &schedule)
{
    QJsonObject o;
    o.insert(kId, schedule.id);
    o.insert(kStation, StationRecord::toJson(schedule.station));
    o.insert(kStart, QString(schedule.startDate.toString(Qt::ISODate) + u'T' + schedule.startTime.toString(u"HH:mm:ss"_s)));
    o.insert(kSeconds, double(schedule.seconds));
    // No key at all stands for once only; fromJson reads its absence as an empty list.
    if (schedule.repeats()) {
        QJsonArray days;
        for (int day : schedule.days)
            days.append(day);
        o.insert(kDays, days);
    }
    o.insert(kFolder, schedule.folder);
    // An invalid instant is left out, since its empty text would be refused by isValid.
    if (schedule.doneUntil.isValid())
        o.insert(kDoneUntil, schedule.doneUntil.toUTC().toString(Qt::ISODateWithMs));
    if (schedule.recordingUntil.isValid())
        o.insert(kRecordingUntil, schedule.recordingUntil.toUTC().toString(Qt::ISODateWithMs));
    return o;
}

bool isValid(const QJsonObject &record)
{
    if (!isNonEmptyText(record.value(kId)) || !isNonEmptyText(record.value(kFolder)))
        return false;
    if (!record.value(kStation).isObject() || !StationRecord::isValid(record.value(kStation).toObject()))
        return false;
    const auto [date, time] = startOf(record);
    if (!date.isValid() || !time.isValid())
        return false;
    // A second at least, a year at most.
    if (!isWholeNumberIn(record.value(kSeconds), 1, 366.0 * 24 * 3600))
        return false;
    // An empty array passes and means once only; repeated days pass too and are dropped by
    // fromJson.
    if (record.contains(kDays)) {
        if (!record.value(kDays).isArray())
            return false;
        for (const QJsonValue day : record.value(kDays).toArray()) {
            if (!isWholeNumberIn(day, 1, 7))
                return false;
        }
    }
    return isInstantOrAbsent(record, kDoneUntil) && isInstantOrAbsent(record, kRecordingUntil);
}

bool isSchedule(const QJsonValue &record)
{
    return record.isObject() && isValid(record.toObject());
}

RecordingSchedule fromJson(const QJsonObject &record)
{
    RecordingSchedule schedule;
    schedule.id = record.value(kId).toString();
    schedule.station = StationRecord::fromJson(record.value(kStation).toObject());
    std::tie(schedule.startDate, schedule.startTime) = startOf(record);
    // isValid has made sure of a whole number of at most 31622400, so the cast loses nothing.
    schedule.seconds = qint64(record.value(kSeconds).toDouble());
    for (const QJsonValue day : record.value(kDays).toArray()) {
        // Together with the sort below this keeps the ascending order that days promises: 5, 1, 5
        // becomes 1, 5.
        if (!schedule.days.contains(day.toInt()))
            schedule.days.append(day.toInt());
    }
    std::sort(schedule.days.begin(), schedule.days.end());
    schedule.folder = record.value(kFolder).toString();
    if (record.contains(kDoneUntil))
        schedule.doneUntil = instantOf(record, kDoneUntil).toUTC();
    if (record.contains(kRecordingUntil))
        schedule.recordingUntil = instantOf(record, kRecordingUntil).toUTC();
    return schedule;
}

// The record is a copy, so the caller has to store the result. doneUntil must be valid, or the
// record would no longer pass isValid.
QJsonObject withDoneUntil(QJsonObject record, const QDateTime &doneUntil)
{
    record.insert(kDoneUntil, doneUntil.toUTC().toString(Qt::ISODateWithMs));
    return record;
}

QJsonObject withRecordingUntil(QJsonObject record, const QDateTime &stop)
{
    // An invalid stop takes the key away, which reads back as no recording under way.
    if (stop.isValid())
        record.insert(kRecordingUntil, stop.toUTC().toString(Qt::ISODateWithMs));
    else
        record.remove(kRecordingUntil);
    return record;
}

QString id(const QJsonObject &record)
{
    return record.value(kId).toString();
}

bool isFromSample(const QJsonObject &record)
{
    return StationRecord::isFromSample(record.value(kStation).toObject());
}

} // namespace ScheduleRecord
