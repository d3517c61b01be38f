#include "RecordingScheduler.h"

#include "Dialogs.h"
#include "Format.h"
#include "HtmlText.h"
#include "Localisation.h"
#include "Recording.h"
#include "ScheduleCalendar.h"
#include "ScheduleStore.h"
#include "ScheduleText.h"
#include "ScheduledStart.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Missed occurrences counted one by one at most; beyond, the count stops
// there (a repeating schedule left for years).
constexpr int kMostMissedCounted = 1000;

QString stationName(const RecordingSchedule &schedule)
{
    const QString name = HtmlText::decodeEntities(schedule.station.streamDescription).trimmed();
    return name.isEmpty() ? schedule.station.urlPlaylist : name;
}

} // namespace

RecordingScheduler::RecordingScheduler(ScheduleStore *store, RecordingHost *host, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_host(host)
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
    , m_zone(QTimeZone::systemTimeZone())
{
    m_timer.setSingleShot(true);
    // To the millisecond: a start is a moment the listener chose.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &RecordingScheduler::check);
    connect(m_store, &ScheduleStore::changed, this, &RecordingScheduler::storeChanged);
}

RecordingScheduler::~RecordingScheduler()
{
    for (const Starting &starting : std::as_const(m_starting)) {
        if (starting.start)
            starting.start->cancel();
    }
}

void RecordingScheduler::start()
{
    m_started = true;
    check();
}

void RecordingScheduler::storeChanged()
{
    // A schedule added or taken off: the timer is set anew from the list
    // (from an event of its own, not inside the change).
    if (m_started && !m_checking)
        m_timer.start(0);
}

void RecordingScheduler::check()
{
    if (m_checking)
        return;
    m_checking = true;
    const QDateTime now = m_clock();

    // Those whose length has passed stop, however late the clock is read.
    for (auto i = m_running.begin(); i != m_running.end();) {
        if (i->recording && now < i->stopAt) {
            ++i;
            continue;
        }
        const QString id = i.key();
        const QPointer<Recording> recording = i->recording;
        i = m_running.erase(i);
        if (recording && recording->state() == Recording::kRunning)
            recording->stopRip();
        if (recording)
            Q_EMIT recordingStopped(id, recording);
        finish(id);
    }

    QStringList missedLines;
    for (const RecordingSchedule &schedule : m_store->schedules()) {
        if (m_starting.contains(schedule.id) || m_running.contains(schedule.id))
            continue;
        // An occurrence cut short by Tunora's end (a quit, a crash): the
        // rest of it is recorded, or, once it is over, it is done with.
        if (schedule.recordingUntil.isValid()) {
            if (now < schedule.recordingUntil) {
                begin(schedule, schedule.doneUntil, schedule.recordingUntil, true);
                continue;
            }
            finish(schedule.id);
            if (!schedule.repeats())
                continue;
        }
        QDateTime done = schedule.doneUntil;
        std::optional<QDateTime> next = ScheduleCalendar::nextStart(schedule, done, m_zone);
        // Those whose whole length has passed are missed, each counted.
        int missed = 0;
        QDateTime firstMissed;
        QDateTime lastMissed;
        while (next && next->addSecs(schedule.seconds) <= now) {
            if (missed++ == 0)
                firstMissed = *next;
            lastMissed = *next;
            done = *next;
            next = ScheduleCalendar::nextStart(schedule, done, m_zone);
            if (missed >= kMostMissedCounted && next && next->addSecs(schedule.seconds) <= now) {
                // Skip to the last start whose length has passed.
                done = now.addSecs(-schedule.seconds);
                next = ScheduleCalendar::nextStart(schedule, done, m_zone);
            }
        }
        if (missed > 0)
            missedLines << ScheduleText::missedLine(stationName(schedule), firstMissed, lastMissed, missed,
                                                    schedule.seconds, m_zone);
        // Due now, on time or late: it starts, and stops at its own end.
        const bool due = next && *next <= now;
        if (due)
            done = *next;
        // A once-only one is done with once reported (or with nothing more
        // to come); one that began, once its recording is over.
        if (!schedule.repeats() && !due && (done != schedule.doneUntil || !next))
            m_store->remove(schedule.id);
        else if (done != schedule.doneUntil)
            m_store->setDoneUntil(schedule.id, done);
        if (due)
            begin(schedule, done, done.addSecs(schedule.seconds), false);
    }
    m_checking = false;
    if (!missedLines.isEmpty())
        reportMissed(missedLines);
    arm();
}

void RecordingScheduler::begin(const RecordingSchedule &schedule, const QDateTime &startAt, const QDateTime &stopAt,
                               bool resumed)
{
    // Kept until it is over: should Tunora end first, its next start takes it up.
    m_store->setRecordingUntil(schedule.id, stopAt);
    auto *start = new ScheduledStart(schedule.station, schedule.folder, m_host, this);
    const QString id = schedule.id;
    m_starting.insert(id, Starting{start, startAt, stopAt, stationName(schedule), resumed});
    connect(start, &ScheduledStart::started, this, [this, id](Recording *recording) { started(id, recording); });
    connect(start, &ScheduledStart::failed, this, [this, id](const QString &why) {
        const Starting starting = m_starting.take(id);
        finish(id);
        Q_EMIT startFailed(id, why);
        // From an event of its own: the alert's loop must not run inside the station's callback.
        QTimer::singleShot(0, this, [title = Format::format(L("The scheduled recording of %@ could not be started."),
                                                            starting.station),
                                     why] { Dialogs::current().runCriticalAlertPanel(title, why); });
        arm();
    });
    start->begin();
}

void RecordingScheduler::started(const QString &id, Recording *recording)
{
    const Starting starting = m_starting.take(id);
    // Late by what the clock says now, the station's playlist included.
    const QDateTime now = m_clock();
    const qint64 late = starting.startAt.secsTo(now);
    const qint64 saidLate = late > kLateAfter.count() ? late : 0;
    recording->setNote(starting.resumed
                           ? ScheduleText::resumedNote(starting.startAt, starting.stopAt, now, m_zone)
                           : ScheduleText::runningNote(starting.startAt, starting.stopAt, saidLate, now, m_zone));
    m_running.insert(id, Running{recording, starting.stopAt});
    Q_EMIT recordingStarted(id, recording, saidLate);
    arm();
}

void RecordingScheduler::finish(const QString &id)
{
    const std::optional<RecordingSchedule> schedule = m_store->schedule(id);
    if (schedule && !schedule->repeats())
        m_store->remove(id);
    else if (schedule)
        m_store->setRecordingUntil(id, {});
}

void RecordingScheduler::stoppedByHand(Recording *recording)
{
    for (auto i = m_running.begin(); i != m_running.end(); ++i) {
        if (i->recording != recording)
            continue;
        // The listener's own stop: not taken up again at the next start.
        const QString id = i.key();
        m_running.erase(i);
        finish(id);
        arm();
        return;
    }
}

void RecordingScheduler::arm()
{
    if (m_checking)
        return;
    const QDateTime now = m_clock();
    qint64 wait = m_longestWait.count();
    for (const Running &running : std::as_const(m_running))
        wait = std::min(wait, now.msecsTo(running.stopAt));
    for (const RecordingSchedule &schedule : m_store->schedules()) {
        if (m_starting.contains(schedule.id) || m_running.contains(schedule.id))
            continue;
        if (const std::optional<QDateTime> next = ScheduleCalendar::nextStart(schedule, m_zone))
            wait = std::min(wait, now.msecsTo(*next));
    }
    m_timer.start(std::chrono::milliseconds(std::max<qint64>(0, wait)));
}

void RecordingScheduler::reportMissed(const QStringList &lines)
{
    Q_EMIT missed(lines);
    // From an event of its own: never inside the start-up or the check that found them.
    QTimer::singleShot(0, this, [lines] {
        Dialogs::current().runAlertPanel(
            Ln("A scheduled recording was missed.", "Scheduled recordings were missed.", int(lines.size())),
            L("Tunora was not running, or the computer was asleep, when these were to be recorded:") + u"\n\n"_s
                + lines.join(u'\n'));
    });
}

QList<Recording *> RecordingScheduler::runningRecordings() const
{
    QList<Recording *> list;
    for (const Running &running : m_running) {
        if (running.recording)
            list.append(running.recording);
    }
    return list;
}
