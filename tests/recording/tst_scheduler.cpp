// The schedules run: on time with the real streamripper against the sample
// service, late after a suspend, reported when missed across a restart.
// The wall clock is the scheduler's own, moved by the test where a test
// needs hours to pass.
#include "Catalogue.h"
#include "LoopbackHttpServer.h"
#include "Recording.h"
#include "RecordingScheduler.h"
#include "RecordingTableModel.h"
#include "SampleDirectoryServer.h"
#include "ScheduleCalendar.h"
#include "ScheduleStore.h"
#include "ScriptedDialogs.h"
#include "StreamRecorder.h"
#include "StreamTap.h"
#include "Streamripper.h"
#include "TestEnvironment.h"

#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// To the second, as a schedule names its start.
QDateTime wholeSeconds(const QDateTime &t)
{
    return QDateTime::fromSecsSinceEpoch(t.toSecsSinceEpoch(), Qt::UTC);
}

// A schedule at this instant, read as UTC wall-clock time (the scheduler's zone here).
RecordingSchedule scheduleAt(const DirectoryEntry &station, const QDateTime &start, qint64 seconds,
                             const QString &folder, const QDateTime &madeAt, const QList<int> &days = {})
{
    RecordingSchedule s;
    s.station = station;
    s.startDate = start.toUTC().date();
    s.startTime = start.toUTC().time();
    s.seconds = seconds;
    s.days = days;
    s.folder = folder;
    s.doneUntil = madeAt;
    return s;
}

DirectoryEntry entry(const QString &name, const QString &address, DirectoryEntry::AddressKind kind)
{
    DirectoryEntry e;
    e.streamDescription = name;
    e.urlPlaylist = address;
    e.addressKind = kind;
    return e;
}

// What the recording's row shows under its song.
QString rowSecondLine(StreamRecorder &recorder, int row)
{
    QAbstractItemModel *model = recorder.recordTable()->model();
    return model->index(row, RecordingTableModel::columnWithIdentifier(u"STATE"_s)).data().toString().section(u'\n', 1);
}

} // namespace

class TestScheduler : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void startsAndStopsARealRipperOnTime();
    void aStartSleptThroughStartsLateAndStopsOnItsOwnTime();
    void missedWhileNotRunningIsReportedOnceAtTheNextStart();
    void aRecordingCutByTheProgramsEndRecordsTheRest();
    void aRecordingStoppedByHandIsNotTakenUpAgain();
    void aStationThatCannotBeReachedIsSaid();

private:
    // The scheduler's clock: the real one moved by m_offset milliseconds.
    RecordingScheduler::Clock clock()
    {
        return [this] { return QDateTime::currentDateTimeUtc().addMSecs(m_offset); };
    }
    // The clock shows this now, and goes on from there.
    void setClockTo(const QDateTime &when) { m_offset = QDateTime::currentDateTimeUtc().msecsTo(when); }

    TestEnvironment m_env;
    ScriptedDialogs m_dialogs;
    SampleDirectoryServer m_server;
    int m_station = 0;
    qint64 m_offset = 0;
};

void TestScheduler::initTestCase()
{
    qRegisterMetaType<Recording *>();
    m_dialogs.installAsCurrent();
    QVERIFY(m_server.listen());
    m_server.setTitleInterval(1);
    m_station = m_server.catalogue().stations().constFirst().id;
}

void TestScheduler::init()
{
    m_dialogs.clear();
    m_offset = 0;
}

// A schedule of the classic directory's kind (its playlist read first, as
// Rip reads it) starts at its second, through the tap, and stops once its
// length has passed; once only, it leaves the list once it has stopped.
void TestScheduler::startsAndStopsARealRipperOnTime()
{
    QTemporaryDir dir;
    QTemporaryDir folder;
    ScheduleStore store(dir.filePath(u"schedules.json"_s));
    StreamTap tap;
    StreamRecorder recorder;
    recorder.setStreamTap(&tap);
    RecordingScheduler scheduler(&store, &recorder);
    scheduler.setTimeZone(QTimeZone::utc());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime start = wholeSeconds(now).addSecs(2);
    constexpr qint64 kLength = 6;
    const QString name = m_server.catalogue().station(m_station)->name;
    store.add(scheduleAt(entry(name, m_server.playlistUrl(m_station), DirectoryEntry::AddressKind::ClassicPlaylist),
                         start, kLength, folder.path(), now));

    QSignalSpy started(&scheduler, &RecordingScheduler::recordingStarted);
    QSignalSpy stopped(&scheduler, &RecordingScheduler::recordingStopped);
    scheduler.start();
    QVERIFY(started.isEmpty());
    QVERIFY(started.wait(20000));
    QVERIFY(QDateTime::currentDateTimeUtc() >= start); // not before its time
    auto *recording = started.at(0).at(1).value<Recording *>();
    QCOMPARE(started.at(0).at(2).toLongLong(), 0); // on time
    QCOMPARE(recorder.recordings(), std::vector<Recording *>{recording});
    QVERIFY(qobject_cast<Streamripper *>(recording));
    QCOMPARE(recording->state(), Recording::kRunning);
    QCOMPARE(store.schedules().size(), 1);
    QCOMPARE(store.schedules().constFirst().recordingUntil, start.addSecs(kLength));
    QTRY_VERIFY2(rowSecondLine(recorder, 0).contains(u"Scheduled, until "_s), qPrintable(rowSecondLine(recorder, 0)));
    QTRY_VERIFY_WITH_TIMEOUT(recording->streamName().trimmed() == name, 10000);
    // Reached through the tap, as Rip records.
    QVERIFY(tap.station(QUrl(qobject_cast<Streamripper *>(recording)->streamUrl())));

    QVERIFY(stopped.wait(20000));
    QVERIFY(QDateTime::currentDateTimeUtc() >= start.addSecs(kLength));
    QCOMPARE(stopped.at(0).at(1).value<Recording *>(), recording);
    QCOMPARE(recording->state(), Recording::kEnded);
    QVERIFY(store.schedules().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(recording->hasEnded(), 10000);
    QVERIFY2(!recording->hasFailed(), qPrintable(recording->errorMessage()));
    QVERIFY(recording->recordedBytes().value_or(0) > 0);
    QVERIFY(m_dialogs.shown().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(m_server.openStreams() == 0, 20000);
}

// The machine sleeps through the start: the timer, which waits no longer
// than a moment here, finds the clock past it on waking; the recording
// starts late, its row says by how much, and it stops at start plus length.
void TestScheduler::aStartSleptThroughStartsLateAndStopsOnItsOwnTime()
{
    QTemporaryDir dir;
    QTemporaryDir folder;
    ScheduleStore store(dir.filePath(u"schedules.json"_s));
    StreamRecorder recorder;
    RecordingScheduler scheduler(&store, &recorder);
    scheduler.setTimeZone(QTimeZone::utc());
    scheduler.setClock(clock());
    scheduler.setLongestWait(20ms);
    const QDateTime now = scheduler.now();
    const QDateTime start = wholeSeconds(now).addSecs(3600);
    const QString stream = m_server.streamUrls(m_station).constFirst();
    store.add(scheduleAt(entry(u"Night show"_s, stream, DirectoryEntry::AddressKind::Resolvable), start, 3600,
                         folder.path(), now, {1, 2, 3, 4, 5, 6, 7}));
    QSignalSpy started(&scheduler, &RecordingScheduler::recordingStarted);
    QSignalSpy stopped(&scheduler, &RecordingScheduler::recordingStopped);
    scheduler.start();
    scheduler.check();
    QVERIFY(started.isEmpty());

    // Asleep from before the start to ten minutes after it.
    setClockTo(start.addSecs(600));
    QVERIFY(started.wait(20000));
    const qint64 late = started.at(0).at(2).toLongLong();
    QVERIFY2(late >= 600, qPrintable(QString::number(late)));
    auto *recording = started.at(0).at(1).value<Recording *>();
    QTRY_VERIFY2(rowSecondLine(recorder, 0).contains(u"started 10 min late"_s),
                 qPrintable(rowSecondLine(recorder, 0)));
    // Repeating: it rolls on to the next day.
    QCOMPARE(store.schedules().constFirst().doneUntil, start);
    QCOMPARE(ScheduleCalendar::nextStart(store.schedules().constFirst(), QTimeZone::utc()), start.addDays(1));

    // A second before its end in wall time, not an hour after its late start: still on.
    setClockTo(start.addSecs(3599));
    scheduler.check();
    QCOMPARE(recording->state(), Recording::kRunning);
    setClockTo(start.addSecs(3600));
    QVERIFY(stopped.wait(20000));
    QCOMPARE(recording->state(), Recording::kEnded);
    QTRY_VERIFY_WITH_TIMEOUT(recording->hasEnded(), 10000);
    QVERIFY(m_dialogs.shown().isEmpty());
}

// Schedules written by one run are due while Tunora does not run; the next
// run reports each once, with when it was to record, takes the once-only
// one off and rolls the repeating one on; the run after reports nothing.
void TestScheduler::missedWhileNotRunningIsReportedOnceAtTheNextStart()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"schedules.json"_s);
    const QDateTime monday = QDateTime(QDate(2026, 6, 1), QTime(10, 0), Qt::UTC);
    const auto unreachable = [](const QString &name) {
        return entry(name, u"http://127.0.0.1:%1/"_s.arg(LoopbackHttpServer::closedPort()),
                     DirectoryEntry::AddressKind::Resolvable);
    };
    StreamRecorder recorder;
    setClockTo(monday);
    QString onceId;
    QString dailyId;
    QString laterId;
    {
        ScheduleStore store(path);
        RecordingScheduler first(&store, &recorder);
        first.setTimeZone(QTimeZone::utc());
        first.setClock(clock());
        first.start();
        const QDateTime now = first.now();
        onceId = store.add(scheduleAt(unreachable(u"Morning news"_s), monday.addSecs(3600), 1800, dir.path(), now));
        dailyId = store.add(scheduleAt(unreachable(u"Lunch jazz"_s), monday.addSecs(2 * 3600), 1800, dir.path(), now,
                                       {1, 2, 3, 4, 5, 6, 7}));
        laterId = store.add(scheduleAt(unreachable(u"Next week"_s), monday.addDays(7), 1800, dir.path(), now));
        first.check();
        QCoreApplication::processEvents();
        QVERIFY(m_dialogs.shown().isEmpty());
    } // Tunora quits

    // The next day, an hour after the daily one's second start.
    setClockTo(monday.addSecs(27 * 3600));
    {
        ScheduleStore store(path);
        RecordingScheduler second(&store, &recorder);
        second.setTimeZone(QTimeZone::utc());
        second.setClock(clock());
        QSignalSpy missedLines(&second, &RecordingScheduler::missed);
        second.start();
        QCOMPARE(missedLines.size(), 1);
        const QStringList lines = missedLines.at(0).at(0).toStringList();
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.at(0).startsWith(u"Morning news: "_s), qPrintable(lines.at(0)));
        QVERIFY2(lines.at(1).startsWith(u"Lunch jazz: 2 times from "_s), qPrintable(lines.at(1)));
        QTRY_COMPARE(m_dialogs.shownOfKind(ScriptedDialogs::Kind::AlertPanel).size(), 1);
        const ScriptedDialogs::Shown alert = m_dialogs.shownOfKind(ScriptedDialogs::Kind::AlertPanel).constFirst();
        QCOMPARE(alert.title, u"Scheduled recordings were missed."_s);
        for (const QString &line : lines)
            QVERIFY2(alert.message.contains(line), qPrintable(alert.message));
        QVERIFY(!alert.message.contains(u"Next week"_s));

        QVERIFY(!store.schedule(onceId));
        QCOMPARE(store.schedule(dailyId)->doneUntil, monday.addDays(1).addSecs(2 * 3600));
        QCOMPARE(ScheduleCalendar::nextStart(*store.schedule(dailyId), QTimeZone::utc()),
                 monday.addDays(2).addSecs(2 * 3600));
        QVERIFY(store.schedule(laterId));
        QVERIFY(recorder.recordings().empty()); // nothing was due still
    }
    {
        ScheduleStore store(path);
        RecordingScheduler third(&store, &recorder);
        third.setTimeZone(QTimeZone::utc());
        third.setClock(clock());
        QSignalSpy missedLines(&third, &RecordingScheduler::missed);
        third.start();
        QCoreApplication::processEvents();
        QVERIFY(missedLines.isEmpty());
        QCOMPARE(m_dialogs.shownOfKind(ScriptedDialogs::Kind::AlertPanel).size(), 1);
        QCOMPARE(store.schedules().size(), 2);
    }
}

// Tunora ends (a quit, a crash) while a once-only schedule records; started
// again ten minutes later, inside its hour, it records the rest, says so in
// the row, stops at the schedule's own end and only then leaves the list.
void TestScheduler::aRecordingCutByTheProgramsEndRecordsTheRest()
{
    QTemporaryDir dir;
    QTemporaryDir folder;
    const QString path = dir.filePath(u"schedules.json"_s);
    const QDateTime start = wholeSeconds(QDateTime::currentDateTimeUtc());
    const QString stream = m_server.streamUrls(m_station).constFirst();
    {
        ScheduleStore store(path);
        StreamRecorder recorder;
        RecordingScheduler first(&store, &recorder);
        first.setTimeZone(QTimeZone::utc());
        first.setClock(clock());
        store.add(scheduleAt(entry(u"Night show"_s, stream, DirectoryEntry::AddressKind::Resolvable), start, 3600,
                             folder.path(), start.addSecs(-1)));
        QSignalSpy started(&first, &RecordingScheduler::recordingStarted);
        first.start();
        QVERIFY(started.wait(20000));
        QCOMPARE(store.schedules().constFirst().recordingUntil, start.addSecs(3600));
        recorder.killProcesses(); // as the quit path does
    }

    setClockTo(start.addSecs(600));
    ScheduleStore store(path);
    QCOMPARE(store.schedules().size(), 1);
    StreamRecorder recorder;
    RecordingScheduler second(&store, &recorder);
    second.setTimeZone(QTimeZone::utc());
    second.setClock(clock());
    QSignalSpy missedLines(&second, &RecordingScheduler::missed);
    QSignalSpy started(&second, &RecordingScheduler::recordingStarted);
    QSignalSpy stopped(&second, &RecordingScheduler::recordingStopped);
    second.start();
    QVERIFY(started.wait(20000));
    auto *recording = started.at(0).at(1).value<Recording *>();
    QTRY_VERIFY2(rowSecondLine(recorder, 0).contains(u"resumed at "_s), qPrintable(rowSecondLine(recorder, 0)));
    QTRY_VERIFY_WITH_TIMEOUT(recording->recordedBytes().value_or(0) > 0, 20000);
    QVERIFY(missedLines.isEmpty());
    QCOMPARE(store.schedules().size(), 1);

    setClockTo(start.addSecs(3600));
    second.check();
    QCOMPARE(stopped.size(), 1);
    QCOMPARE(stopped.at(0).at(1).value<Recording *>(), recording);
    QVERIFY(store.schedules().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(recording->hasEnded(), 10000);
    QVERIFY(m_dialogs.shown().isEmpty());
}

// Stopped from its row, a scheduled recording is over: a start of Tunora
// inside its hour records nothing more, and the daily schedule rolls on.
void TestScheduler::aRecordingStoppedByHandIsNotTakenUpAgain()
{
    QTemporaryDir dir;
    QTemporaryDir folder;
    const QString path = dir.filePath(u"schedules.json"_s);
    const QDateTime start = wholeSeconds(QDateTime::currentDateTimeUtc());
    QString id;
    {
        ScheduleStore store(path);
        StreamRecorder recorder;
        RecordingScheduler first(&store, &recorder);
        connect(&recorder, &StreamRecorder::stoppedByHand, &first, &RecordingScheduler::stoppedByHand);
        first.setTimeZone(QTimeZone::utc());
        first.setClock(clock());
        id = store.add(scheduleAt(entry(u"Night show"_s, m_server.streamUrls(m_station).constFirst(),
                                        DirectoryEntry::AddressKind::Resolvable),
                                  start, 3600, folder.path(), start.addSecs(-1), {1, 2, 3, 4, 5, 6, 7}));
        QSignalSpy started(&first, &RecordingScheduler::recordingStarted);
        first.start();
        QVERIFY(started.wait(20000));
        QVERIFY(store.schedule(id)->recordingUntil.isValid());
        const QModelIndex stop = recorder.recordTable()->model()->index(
            0, RecordingTableModel::columnWithIdentifier(u"STOP"_s));
        Q_EMIT recorder.recordTable()->clicked(stop);
        QCOMPARE(started.at(0).at(1).value<Recording *>()->state(), Recording::kEnded);
        QVERIFY(!store.schedule(id)->recordingUntil.isValid());
        QVERIFY(first.runningRecordings().isEmpty());
    }

    setClockTo(start.addSecs(600));
    ScheduleStore store(path);
    StreamRecorder recorder;
    RecordingScheduler second(&store, &recorder);
    second.setTimeZone(QTimeZone::utc());
    second.setClock(clock());
    QSignalSpy started(&second, &RecordingScheduler::recordingStarted);
    second.start();
    QCOMPARE(second.runningRecordings().size(), 0);
    QVERIFY(!started.wait(500)); // a start would have been asked for at once
    QVERIFY(recorder.recordings().empty());
    QCOMPARE(ScheduleCalendar::nextStart(*store.schedule(id), QTimeZone::utc()), start.addDays(1));
}

// Due, but its station cannot be reached: an alert says which and why, and
// the once-only schedule is not tried again.
void TestScheduler::aStationThatCannotBeReachedIsSaid()
{
    QTemporaryDir dir;
    ScheduleStore store(dir.filePath(u"schedules.json"_s));
    StreamRecorder recorder;
    RecordingScheduler scheduler(&store, &recorder);
    scheduler.setTimeZone(QTimeZone::utc());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    store.add(scheduleAt(entry(u"Gone FM"_s, u"http://127.0.0.1:%1/"_s.arg(LoopbackHttpServer::closedPort()),
                               DirectoryEntry::AddressKind::Resolvable),
                         wholeSeconds(now), 60, dir.path(), now.addSecs(-1)));
    QSignalSpy failed(&scheduler, &RecordingScheduler::startFailed);
    scheduler.start();
    QVERIFY(failed.wait(20000));
    QTRY_COMPARE(m_dialogs.shownOfKind(ScriptedDialogs::Kind::CriticalAlertPanel).size(), 1);
    const ScriptedDialogs::Shown alert = m_dialogs.shownOfKind(ScriptedDialogs::Kind::CriticalAlertPanel).constFirst();
    QCOMPARE(alert.title, u"The scheduled recording of Gone FM could not be started."_s);
    QCOMPARE(alert.message, failed.at(0).at(1).toString());
    QVERIFY(!alert.message.isEmpty());
    QVERIFY(store.schedules().isEmpty());
    QVERIFY(recorder.recordings().empty());
}

QTEST_MAIN(TestScheduler)
#include "tst_scheduler.moc"
