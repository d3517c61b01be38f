/*
 * Turns schedule times, lengths and weekdays into short localised texts, then builds the notes and
 * report lines from these. Instants are converted to the given zone before their date or time is
 * read, so the zone an argument arrives in does not alter the text. The functions keep no state of
 * their own but read the default QLocale on each call.
 */
#include "ScheduleText.h"

#include "Format.h"
#include "Localisation.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ScheduleText {

QString timeFormat()
{
    QString format = QLocale().timeFormat(QLocale::ShortFormat);
    // Takes the separator along with the seconds: "HH:mm:ss" becomes "HH:mm", and "h:mm:ss AP"
    // becomes "h:mm AP".
    static const QRegularExpression seconds(u"[:.]ss?"_s);
    return format.remove(seconds);
}

QString lengthText(qint64 seconds)
{
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds % 3600 / 60;
    const qint64 rest = seconds % 60;
    QStringList parts;
    if (hours > 0)
        parts << Format::format(L("%d h"), hours);
    if (minutes > 0)
        parts << Format::format(L("%d min"), minutes);
    // Zero parts are left out, so 3605 gives "1 h 5 s"; a length of 0 still needs a text and gives
    // "0 s".
    if (rest > 0 || parts.isEmpty())
        parts << Format::format(L("%d s"), rest);
    return parts.join(u' ');
}

QString repeatText(const QList<int> &days)
{
    if (days.isEmpty())
        return L("Once");
    if (days.size() >= 7)
        return L("Every day");
    const QLocale locale;
    QStringList names;
    const int first = locale.firstDayOfWeek();
    for (int i = 0; i < 7; ++i) {
        // Qt numbers days 1 (Monday) to 7 (Sunday), and this walks them from the locale's first
        // day, wrapping after 7. With Sunday first, i = 0 gives (7 - 1 + 0) % 7 + 1 = 7 and i = 1
        // gives 1. The order of the names thus never depends on the order in `days`.
        const int day = (first - 1 + i) % 7 + 1;
        if (days.contains(day))
            names << locale.dayName(day, QLocale::ShortFormat);
    }
    return names.join(u", "_s);
}

QString startText(const QDateTime &instant, const QTimeZone &zone)
{
    const QDateTime local = instant.toTimeZone(zone);
    const QLocale locale;
    return locale.dayName(local.date().dayOfWeek(), QLocale::ShortFormat) + u' '
         + locale.toString(local.date(), QLocale::ShortFormat) + u' '
         + locale.toString(local.time(), timeFormat());
}

QString timeText(const QDateTime &instant, const QDateTime &now, const QTimeZone &zone)
{
    const QDateTime local = instant.toTimeZone(zone);
    // Both dates are taken in the same zone. At UTC+2, 22:30 UTC on 3 June is already 4 June, so
    // seen from 21:00 UTC (23:00 local) it is written with its date.
    if (local.date() == now.toTimeZone(zone).date())
        return QLocale().toString(local.time(), timeFormat());
    return startText(instant, zone);
}

QString runningNote(const QDateTime &start, const QDateTime &stop, qint64 secondsLate, const QDateTime &now,
                    const QTimeZone &zone)
{
    const QString until = timeText(stop, now, zone);
    if (secondsLate <= 0)
        return Format::format(L("Scheduled, until %@"), until);
    // Said in whole minutes: seconds of lateness are no news.
    const qint64 minutes = std::max<qint64>(1, (secondsLate + 30) / 60);
    return Format::format(L("Scheduled for %@, started %@ late, until %@"), timeText(start, now, zone),
                          lengthText(minutes * 60), until);
}

QString resumedNote(const QDateTime &start, const QDateTime &stop, const QDateTime &now, const QTimeZone &zone)
{
    return Format::format(L("Scheduled for %@, resumed at %@, until %@"), timeText(start, now, zone),
                          timeText(now, now, zone), timeText(stop, now, zone));
}

QString missedLine(const QString &station, const QDateTime &first, const QDateTime &last, int times,
                   qint64 seconds, const QTimeZone &zone)
{
    // A single miss needs only `first`; `last` is ignored then.
    if (times <= 1)
        return Format::format(L("%@: %@, for %@"), station, startText(first, zone), lengthText(seconds));
    return Format::format(L("%@: %@ from %@ to %@, for %@ each"), station, Ln("%n time", "%n times", times),
                          startText(first, zone), startText(last, zone), lengthText(seconds));
}

} // namespace ScheduleText
