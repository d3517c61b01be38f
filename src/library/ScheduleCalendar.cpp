#include "ScheduleCalendar.h"

#include <algorithm>

namespace ScheduleCalendar {
namespace {

// Further than any change of the clocks lasts, closer than two changes come.
constexpr qint64 kAroundSeconds = 36 * 3600;

} // namespace

QDateTime instantOf(const QDate &date, const QTime &time, const QTimeZone &zone)
{
    // The date and time as if read in UTC, then moved by the zone's offsets
    // before and after: those whose offset holds at the moment found are
    // the moments the clocks show this time.
    const QDateTime naive(date, time, Qt::UTC);
    const int before = zone.offsetFromUtc(naive.addSecs(-kAroundSeconds));
    const int after = zone.offsetFromUtc(naive.addSecs(kAroundSeconds));
    std::optional<QDateTime> first;
    for (const int offset : {before, after}) {
        const QDateTime candidate = naive.addSecs(-offset);
        if (zone.offsetFromUtc(candidate) == offset && (!first || candidate < *first))
            first = candidate;
    }
    if (first)
        return *first;
    // Skipped: the moment the clocks jumped over it.
    const QTimeZone::OffsetData change = zone.nextTransition(naive.addSecs(-after));
    return change.atUtc.isValid() ? change.atUtc.toUTC() : naive.addSecs(-before);
}

std::optional<QDateTime> nextStart(const RecordingSchedule &schedule, const QDateTime &after,
                                   const QTimeZone &zone)
{
    if (!schedule.startDate.isValid() || !schedule.startTime.isValid())
        return std::nullopt;
    if (!schedule.repeats()) {
        const QDateTime start = instantOf(schedule.startDate, schedule.startTime, zone);
        if (after.isValid() && start <= after)
            return std::nullopt;
        return start;
    }
    // From the day before `after` where the listener is (a start moved by a
    // change of the clocks may fall then), never before the start date.
    QDate day = schedule.startDate;
    if (after.isValid())
        day = std::max(day, after.toTimeZone(zone).date().addDays(-1));
    for (int i = 0; i < 16; ++i, day = day.addDays(1)) {
        if (!schedule.days.contains(day.dayOfWeek()))
            continue;
        const QDateTime start = instantOf(day, schedule.startTime, zone);
        if (!after.isValid() || start > after)
            return start;
    }
    return std::nullopt;
}

std::optional<QDateTime> nextStart(const RecordingSchedule &schedule, const QTimeZone &zone)
{
    return nextStart(schedule, schedule.doneUntil, zone);
}

} // namespace ScheduleCalendar
