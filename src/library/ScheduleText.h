#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

// How schedules are written for the listener, in the user's language and
// the clock of the zone given.
namespace ScheduleText {

// The locale's short time format without seconds: schedules start on the minute.
QString timeFormat();
// "1 h 30 min", "45 min", "20 s".
QString lengthText(qint64 seconds);
// "Once", "Every day", or the weekdays chosen in the locale's week order ("Mon, Wed").
QString repeatText(const QList<int> &days);
// A start with its weekday and date: "Mon 03/06/2026 20:00".
QString startText(const QDateTime &instant, const QTimeZone &zone);
// A time of day, with the date too when it is not the day `now` is.
QString timeText(const QDateTime &instant, const QDateTime &now, const QTimeZone &zone);

// What a scheduled recording's row says of it: until when it records, and
// how late it began when it began late.
QString runningNote(const QDateTime &start, const QDateTime &stop, qint64 secondsLate, const QDateTime &now,
                    const QTimeZone &zone);
// The same for an occurrence cut short by Tunora's end and taken up again now.
QString resumedNote(const QDateTime &start, const QDateTime &stop, const QDateTime &now, const QTimeZone &zone);
// One line of the missed report: the station and when it was to record.
QString missedLine(const QString &station, const QDateTime &first, const QDateTime &last, int times,
                   qint64 seconds, const QTimeZone &zone);

} // namespace ScheduleText
