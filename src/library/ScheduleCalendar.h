#pragma once

#include "RecordingSchedule.h"

#include <QDateTime>
#include <QTimeZone>

#include <optional>

// When a schedule's occurrences start, as instants. A schedule names a
// wall-clock time, so each occurrence is found in local time of its own day:
// a time the clocks skip (spring) starts when they have skipped it, a time
// they pass twice (autumn) starts the first time. Each day thus has one
// start, never two, never none.
namespace ScheduleCalendar {

// The instant at which the zone's clocks show this date and time, as above.
QDateTime instantOf(const QDate &date, const QTime &time, const QTimeZone &zone);

// The first occurrence that starts after `after` (an instant; invalid: the
// first of all), or none: a once-only schedule whose start is past. A
// repeating one starts on its chosen weekdays from its start date on.
std::optional<QDateTime> nextStart(const RecordingSchedule &schedule, const QDateTime &after,
                                   const QTimeZone &zone);

// The same after the schedule's own done-until start.
std::optional<QDateTime> nextStart(const RecordingSchedule &schedule, const QTimeZone &zone);

} // namespace ScheduleCalendar
