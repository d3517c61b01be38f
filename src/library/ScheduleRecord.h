#pragma once

#include "RecordingSchedule.h"

#include <QJsonObject>
#include <QJsonValue>

// A recording schedule as a JSON object: its id, its station (as My
// stations keeps one), its local start ("2026-06-03T20:00:00", no offset:
// it follows the clock through the seasons), its length in seconds, its
// ISO weekdays, its folder, the start it is done with and, while an
// occurrence records, its end.
namespace ScheduleRecord {

QJsonObject toJson(const RecordingSchedule &schedule);
// Whether a record holds a schedule: every field it needs, each of the
// right type and within its range. Fields unknown here are no matter.
bool isValid(const QJsonObject &record);
bool isSchedule(const QJsonValue &record);
// The schedule a valid record holds.
RecordingSchedule fromJson(const QJsonObject &record);
// The record with its done-until start replaced, all else as it was.
QJsonObject withDoneUntil(QJsonObject record, const QDateTime &doneUntil);
// The same with the end of the occurrence under way; invalid: none is.
QJsonObject withRecordingUntil(QJsonObject record, const QDateTime &stop);
QString id(const QJsonObject &record);
// Whether the record's station was kept from the sample directory.
bool isFromSample(const QJsonObject &record);

} // namespace ScheduleRecord
