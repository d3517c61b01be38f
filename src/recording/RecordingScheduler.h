#pragma once

#include "RecordingSchedule.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimeZone>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class Recording;
class RecordingHost;
class ScheduledStart;
class ScheduleStore;

// Runs the schedules while Tunora runs: each occurrence starts on time and
// stops on time (start plus length, in wall-clock time), through the host
// as Rip records. One timer is set to the next start or stop as the wall
// clock has it, never further than a short wait, and the clock is read
// again whenever it fires: timers drift, and a suspended machine wakes with
// its timers behind. A start slept through (a suspend, a busy program) is
// started late, its row says how late, and it still stops at start plus
// length; one whose whole length has passed is reported as missed, as is
// each one missed while Tunora did not run, at the first check. A
// repeating schedule rolls on to its next weekday. One whose
// recording was cut short by Tunora's end (a quit, a crash) records the rest
// when Tunora starts again before its end; a recording stopped by hand is
// not taken up again. A once-only schedule leaves the list once it has been
// reported, or once its recording is over.
class RecordingScheduler : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    // Neither is owned; both outlive the scheduler.
    RecordingScheduler(ScheduleStore *store, RecordingHost *host, QObject *parent = nullptr);
    ~RecordingScheduler() override;

    // The wall clock (UTC instants); the system's unless set.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // Where the listener is; the system's zone unless set.
    void setTimeZone(const QTimeZone &zone) { m_zone = zone; }
    const QTimeZone &timeZone() const { return m_zone; }
    // The longest the timer waits before it reads the clock again.
    void setLongestWait(std::chrono::milliseconds wait) { m_longestWait = wait; }

    // The first check: reports what was missed, starts what is due, and
    // sets the timer. Checks follow by themselves from then on.
    void start();
    // Reads the clock and does what is due now.
    void check();
    // The listener stopped this recording from its row: if a schedule's,
    // that occurrence is over.
    void stoppedByHand(Recording *recording);

    QDateTime now() const { return m_clock(); }
    // The recordings of schedules under way, by schedule id.
    QList<Recording *> runningRecordings() const;
    const QTimer &timer() const { return m_timer; }

    // The lateness beyond which a start is said to be late.
    static constexpr std::chrono::seconds kLateAfter{30};

Q_SIGNALS:
    // An occurrence's recording has begun; late by this many seconds (0: on time).
    void recordingStarted(const QString &id, Recording *recording, qint64 secondsLate);
    // Its length has passed and it was asked to stop.
    void recordingStopped(const QString &id, Recording *recording);
    // An occurrence that was due could not start; the reason follows.
    void startFailed(const QString &id, const QString &why);
    // Occurrences missed: one line each (the report follows as an alert).
    void missed(const QStringList &lines);

private:
    struct Running
    {
        QPointer<Recording> recording;
        QDateTime stopAt;
    };
    struct Starting
    {
        QPointer<ScheduledStart> start;
        QDateTime startAt;
        QDateTime stopAt;
        QString station;
        bool resumed = false; // the rest of an occurrence cut short
    };

    void begin(const RecordingSchedule &schedule, const QDateTime &startAt, const QDateTime &stopAt, bool resumed);
    // The occurrence under way is over: a once-only schedule leaves the
    // list, a repeating one has nothing to take up again.
    void finish(const QString &id);
    void started(const QString &id, Recording *recording);
    void arm();
    void storeChanged();
    void reportMissed(const QStringList &lines);

    ScheduleStore *m_store = nullptr;
    RecordingHost *m_host = nullptr;
    Clock m_clock;
    QTimeZone m_zone;
    std::chrono::milliseconds m_longestWait{std::chrono::seconds(30)};
    QTimer m_timer;
    bool m_started = false;
    bool m_checking = false;
    QHash<QString, Starting> m_starting;
    QHash<QString, Running> m_running;
};
