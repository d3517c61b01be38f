// The scheduled recordings on disk, and when their occurrences start.
// JsonListFile's damage rules are tested with My stations; here only what
// makes a schedule record valid, and the round trip.
#include "ScheduleCalendar.h"
#include "ScheduleRecord.h"
#include "ScheduleStore.h"
#include "StationRecord.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// Fills in a name, an address and the Resolvable kind, and leaves the other fields of the entry at
// their defaults. Comparisons of whole schedules below cover the station too.
DirectoryEntry station(const QString &name, const QString &address)
{
    DirectoryEntry e;
    e.streamDescription = name;
    e.urlPlaylist = address;
    e.addressKind = DirectoryEntry::AddressKind::Resolvable;
    return e;
}

// Builds a schedule that lacks nothing but an id; ScheduleStore::add() returns one, and tests that
// write JSON themselves set it by hand. The text must hold a T between date and time, since
// parts.at(1) is read unchecked. Date and time go in separately and without a zone: 20:00 is a
// time on the clock, and becomes an instant only when a zone is given. An empty list of days means
// a single recording.
RecordingSchedule schedule(const QString &start, const QList<int> &days = {}, qint64 seconds = 3600)
{
    RecordingSchedule s;
    s.station = station(u"Jazz"_s, u"http://127.0.0.1:8000/jazz"_s);
    const QStringList parts = start.split(u'T');
    s.startDate = QDate::fromString(parts.at(0), Qt::ISODate);
    s.startTime = QTime::fromString(parts.at(1), Qt::ISODate);
    s.days = days;
    s.seconds = seconds;
    s.folder = u"/music/later"_s;
    return s;
}

// An empty text gives an invalid QDateTime, which the tests use for "none": nothing done yet, or
// no recording under way. Other texts carry a Z and so name an instant, whatever zone the machine
// is in.
QDateTime utc(const QString &text)
{
    return text.isEmpty() ? QDateTime() : QDateTime::fromString(text, Qt::ISODate).toUTC();
}

// A failed QVERIFY or QCOMPARE here leaves this helper but not the test that called it; the
// failure is recorded and the caller goes on. The file is closed when the function returns, so the
// bytes are on disk before a store opens the path.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that can't be opened or parsed comes back as an empty object, so the comparisons in the
// caller fail with a readable difference instead of crashing.
QJsonObject readRoot(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// A fixed zone keeps the expected instants the same on machines set to other zones. Paris also has
// both changes of the clocks, which the calendar tests need.
const QTimeZone kParis("Europe/Paris");

} // namespace

// Qt Test calls the private slots in the order declared, and runs a slot once for each row made by
// the slot of the same name ending in _data. The first half concerns ScheduleStore and
// ScheduleRecord, the file side; the second half concerns ScheduleCalendar, which is handed its
// zone and needs no file.
class TestSchedules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void keptAndReadBack();
    void unknownFieldsSurviveAChange();
    void records_data();
    void records();
    void nextStart_data();
    void nextStart();
    void everyDayOnceAcrossTheChangesOfTheClocks_data();
    void everyDayOnceAcrossTheChangesOfTheClocks();

private:
    // A member, so that it is there before the first slot runs and stays until the last has ended.
    // Its home() is where the store's default path has to lie.
    TestEnvironment m_env;
};

void TestSchedules::initTestCase()
{
    // Failing in initTestCase() stops the whole run. Without this, a system lacking zone data
    // would show up as a long list of wrong start times.
    QVERIFY2(kParis.isValid(), "the time zone database is needed");
}

// Follows two schedules through adding, reading back, changing and removing. Results are compared
// with a store newly opened on the same path, so what counts is what reached the disk, not what
// the first store holds in memory.
void TestSchedules::keptAndReadBack()
{
    QVERIFY(ScheduleStore::defaultFilePath().startsWith(m_env.home()));
    QVERIFY(ScheduleStore::defaultFilePath().endsWith(u"/schedules.json"_s));
    QTemporaryDir dir;
    const QString path = dir.filePath(u"schedules.json"_s);
    RecordingSchedule once = schedule(u"2026-06-03T20:00:00"_s);
    // 02:30 on 29 March 2026 doesn't exist in Paris, as the clocks jump from 02:00 to 03:00. It
    // must come back as 02:30 all the same: a record that went through a local QDateTime could
    // return a shifted time.
    RecordingSchedule weekly = schedule(u"2026-03-29T02:30:00"_s, {1, 3, 7}, 5400);
    // The station goes through StationRecord::kept() first, because the schedule is later compared
    // whole with what was read back. The name mixes an HTML entity with plain accented letters.
    weekly.station = StationRecord::kept(station(u"Caf&eacute; \u00e9t\u00e9"_s, u"https://127.0.0.1/listen.pls"_s));
    // Set after kept(), so that the kind expected is this one. It differs from the Resolvable that
    // station() gives, which shows that the kind is stored too.
    weekly.station.addressKind = DirectoryEntry::AddressKind::ClassicPlaylist;
    // The 250 milliseconds must survive the round trip; a format with whole seconds would make the
    // comparison fail.
    weekly.doneUntil = utc(u"2026-03-01T10:00:00.250Z"_s);
    {
        // The block ends this store's life before the next one opens the file.
        ScheduleStore store(path);
        QSignalSpy changed(&store, &ScheduleStore::changed);
        // The ids returned are put into the local copies, which then serve as the expected values
        // after reloading.
        once.id = store.add(once);
        weekly.id = store.add(weekly);
        QVERIFY(!once.id.isEmpty());
        QVERIFY(!weekly.id.isEmpty() && weekly.id != once.id);
        QCOMPARE(changed.size(), 2);
        // One without a length, a folder or an address is no schedule.
        for (auto spoil : {+[](RecordingSchedule &s) { s.seconds = 0; }, +[](RecordingSchedule &s) { s.folder.clear(); },
                           +[](RecordingSchedule &s) { s.station.urlPlaylist.clear(); }}) {
            // A fresh good schedule for each round, so that exactly one thing is wrong with it.
            // The refusal shows as an empty id.
            RecordingSchedule bad = schedule(u"2026-06-03T20:00:00"_s);
            spoil(bad);
            QCOMPARE(store.add(bad), QString());
        }
        // Still two: a refused schedule changes nothing, so listeners aren't told of a change.
        QCOMPARE(changed.size(), 2);
    }
    ScheduleStore again(path);
    QVERIFY(again.loadProblem().isEmpty());
    // Order counts as well: schedules come back in the order they were added.
    QCOMPARE(again.schedules(), (QList<RecordingSchedule>{once, weekly}));
    QVERIFY(again.setDoneUntil(weekly.id, utc(u"2026-03-29T00:30:00Z"_s)));
    QVERIFY(again.setRecordingUntil(weekly.id, utc(u"2026-03-29T02:00:00Z"_s)));
    // The second call finds no such id and returns false, which tells a caller that nothing was
    // removed.
    QVERIFY(again.remove(once.id));
    QVERIFY(!again.remove(once.id));
    weekly.doneUntil = utc(u"2026-03-29T00:30:00Z"_s);
    weekly.recordingUntil = utc(u"2026-03-29T02:00:00Z"_s);
    // Read by a new store while the old one is still open, so each change must already be written
    // when its call returns and can't wait for the destructor.
    QCOMPARE(ScheduleStore(path).schedules(), QList<RecordingSchedule>{weekly});
    // An invalid time takes the mark away again. The reloaded schedule must then equal one that
    // never had it.
    QVERIFY(again.setRecordingUntil(weekly.id, {}));
    weekly.recordingUntil = {};
    QCOMPARE(ScheduleStore(path).schedule(weekly.id), std::optional<RecordingSchedule>(weekly));
}

// The file may hold fields this program doesn't know, in a record or beside the list. Changing one
// schedule rewrites the file, and those fields must still be there afterwards.
void TestSchedules::unknownFieldsSurviveAChange()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"schedules.json"_s);
    QJsonObject record = ScheduleRecord::toJson(schedule(u"2026-06-03T20:00:00"_s, {5}));
    // toJson() is given a schedule without an id here, so the id is set in the JSON;
    // setDoneUntil() below looks the record up by it.
    record.insert(u"id"_s, u"a"_s);
    record.insert(u"priority"_s, 3);
    QJsonObject root{{u"schedules"_s, QJsonArray{record}}, {u"watches"_s, QJsonArray{1, 2}}};
    write(path, QJsonDocument(root).toJson());

    ScheduleStore store(path);
    QCOMPARE(store.schedules().size(), 1);
    // Any change would do; this one forces the file to be written again from what was loaded.
    QVERIFY(store.setDoneUntil(u"a"_s, utc(u"2026-06-05T18:00:00Z"_s)));
    const QJsonObject written = readRoot(path);
    QCOMPARE(written.value(u"watches"_s), QJsonValue(QJsonArray{1, 2}));
    const QJsonObject kept = written.value(u"schedules"_s).toArray().at(0).toObject();
    QCOMPARE(kept.value(u"priority"_s), QJsonValue(3));
    // An instant is written in UTC with milliseconds, even when they are zero, while the start
    // beside it stays a clock time with neither offset nor Z.
    QCOMPARE(kept.value(u"doneUntil"_s), QJsonValue(u"2026-06-05T18:00:00.000Z"_s));
    QCOMPARE(kept.value(u"start"_s), QJsonValue(u"2026-06-03T20:00:00"_s));
}

// Each row alters one good record, which has the days 2 and 4 and a done-until time. That is why
// the row without days and doneUntil says something: both may be missing, whereas id, station,
// start, seconds and folder may not.
void TestSchedules::records_data()
{
    QTest::addColumn<QByteArray>("change"); // a JSON object whose keys replace those of a good record
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<bool>("valid");

    QTest::newRow("as written") << QByteArray("{}") << QStringList() << true;
    QTest::newRow("unknown field") << QByteArray("{\"colour\": \"red\"}") << QStringList() << true;
    QTest::newRow("once only, no done-until") << QByteArray("{}") << QStringList{u"days"_s, u"doneUntil"_s} << true;
    QTest::newRow("every day") << QByteArray("{\"days\": [1, 2, 3, 4, 5, 6, 7]}") << QStringList() << true;
    // The start is a time on the clock, read in whatever zone the calendar is given. An offset
    // would tie it to one instant and contradict that, so it is refused.
    QTest::newRow("start with a time zone's offset")
        << QByteArray("{\"start\": \"2026-06-03T20:00:00+02:00\"}") << QStringList() << false;
    QTest::newRow("no id") << QByteArray("{}") << QStringList{u"id"_s} << false;
    QTest::newRow("empty id") << QByteArray("{\"id\": \" \"}") << QStringList() << false;
    QTest::newRow("id a number") << QByteArray("{\"id\": 7}") << QStringList() << false;
    QTest::newRow("no station") << QByteArray("{}") << QStringList{u"station"_s} << false;
    QTest::newRow("station without address") << QByteArray("{\"station\": {\"name\": \"A\"}}") << QStringList() << false;
    QTest::newRow("station an address") << QByteArray("{\"station\": \"http://127.0.0.1/a\"}") << QStringList() << false;
    QTest::newRow("no start") << QByteArray("{}") << QStringList{u"start"_s} << false;
    QTest::newRow("start not a time") << QByteArray("{\"start\": \"soon\"}") << QStringList() << false;
    QTest::newRow("start a date only") << QByteArray("{\"start\": \"2026-06-03\"}") << QStringList() << false;
    // Well formed, but February has no 30th: the date must exist, not just look like one.
    QTest::newRow("start on no day") << QByteArray("{\"start\": \"2026-02-30T20:00:00\"}") << QStringList() << false;
    QTest::newRow("no length") << QByteArray("{}") << QStringList{u"seconds"_s} << false;
    QTest::newRow("length zero") << QByteArray("{\"seconds\": 0}") << QStringList() << false;
    QTest::newRow("length negative") << QByteArray("{\"seconds\": -60}") << QStringList() << false;
    QTest::newRow("length a fraction") << QByteArray("{\"seconds\": 1.5}") << QStringList() << false;
    QTest::newRow("length a text") << QByteArray("{\"seconds\": \"3600\"}") << QStringList() << false;
    QTest::newRow("days not a list") << QByteArray("{\"days\": 1}") << QStringList() << false;
    QTest::newRow("day zero") << QByteArray("{\"days\": [0]}") << QStringList() << false;
    // Days run from 1, Monday, to 7, Sunday. A single bad entry spoils the record even though the
    // 1 beside it is fine.
    QTest::newRow("day eight") << QByteArray("{\"days\": [1, 8]}") << QStringList() << false;
    QTest::newRow("day a name") << QByteArray("{\"days\": [\"Mon\"]}") << QStringList() << false;
    QTest::newRow("no folder") << QByteArray("{}") << QStringList{u"folder"_s} << false;
    QTest::newRow("empty folder") << QByteArray("{\"folder\": \"\"}") << QStringList() << false;
    QTest::newRow("done-until not a time") << QByteArray("{\"doneUntil\": \"yesterday\"}") << QStringList() << false;
    QTest::newRow("recording-until not a time") << QByteArray("{\"recordingUntil\": 20}") << QStringList() << false;
}

// A record the check refuses makes the file damaged, as in My stations: set
// aside, said, and nothing listed.
void TestSchedules::records()
{
    // Checks the same record twice: directly with isValid(), then through a store that loads it
    // from a file.
    QFETCH(QByteArray, change);
    QFETCH(QStringList, removed);
    QFETCH(bool, valid);
    RecordingSchedule good = schedule(u"2026-06-03T20:00:00"_s, {2, 4});
    good.id = u"good"_s;
    good.doneUntil = utc(u"2026-06-01T08:00:00Z"_s);
    QJsonObject record = ScheduleRecord::toJson(good);
    const QJsonObject changes = QJsonDocument::fromJson(change).object();
    // insert() replaces a key that is there and adds one that isn't, which covers both the spoilt
    // and the unknown fields. Removal comes after, so a key named in both would end up missing.
    for (auto i = changes.begin(); i != changes.end(); ++i)
        record.insert(i.key(), i.value());
    for (const QString &key : removed)
        record.remove(key);
    // One plain good schedule beside it, so that the whole file is at stake.
    RecordingSchedule other = schedule(u"2026-07-01T06:00:00"_s);
    other.id = u"other"_s;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"schedules.json"_s);
    // The good schedule comes first and the record in question second, hence index 1 below.
    write(path, QJsonDocument(QJsonObject{{u"schedules"_s, QJsonArray{ScheduleRecord::toJson(other), record}}}).toJson());

    QCOMPARE(ScheduleRecord::isValid(record), valid);
    ScheduleStore store(path);
    if (valid) {
        QVERIFY2(store.loadProblem().isEmpty(), qPrintable(store.loadProblem()));
        QCOMPARE(store.schedules().size(), 2);
        QCOMPARE(store.schedules().at(1).id, u"good"_s);
        return;
    }
    // Not even the good schedule is listed, since damage is judged for the file as a whole.
    QVERIFY(store.schedules().isEmpty());
    // Exactly one file set aside, and the message must name it, so that a user can find the old
    // data.
    const QStringList aside = QDir(dir.path()).entryList({u"schedules.json.damaged-*"_s}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QVERIFY2(store.loadProblem().contains(aside.first()), qPrintable(store.loadProblem()));
}

// The rule behind the rows: the answer is the first occurrence strictly later than "after", and
// none before the start date. For example 20:00 on 3 June is 18:00Z in summer; with "after" at
// that very instant the single recording is over and nothing follows.
void TestSchedules::nextStart_data()
{
    QTest::addColumn<QString>("start"); // local, Europe/Paris
    QTest::addColumn<QList<int>>("days");
    QTest::addColumn<QString>("after"); // an instant; empty: none
    QTest::addColumn<QString>("expected"); // an instant; empty: none to come

    // 2026-06-01 is a Monday; summer time (UTC+2) from 29 March to 25 October.
    QTest::newRow("once, to come") << u"2026-06-03T20:00:00"_s << QList<int>{} << u"2026-06-01T00:00:00Z"_s
                                   << u"2026-06-03T18:00:00Z"_s;
    QTest::newRow("once, nothing done yet") << u"2026-06-03T20:00:00"_s << QList<int>{} << QString()
                                            << u"2026-06-03T18:00:00Z"_s;
    QTest::newRow("once, done") << u"2026-06-03T20:00:00"_s << QList<int>{} << u"2026-06-03T18:00:00Z"_s << QString();
    QTest::newRow("once, past when made") << u"2026-06-03T20:00:00"_s << QList<int>{} << u"2026-06-04T09:00:00Z"_s
                                          << QString();
    // Winter time is UTC+1, so 20:00 is 19:00Z here instead of 18:00Z.
    QTest::newRow("once, in winter") << u"2026-12-24T20:00:00"_s << QList<int>{} << QString()
                                     << u"2026-12-24T19:00:00Z"_s;
    QTest::newRow("repeating, its first day") << u"2026-06-01T20:00:00"_s << QList<int>{1} << QString()
                                              << u"2026-06-01T18:00:00Z"_s;
    QTest::newRow("repeating, a week on") << u"2026-06-01T20:00:00"_s << QList<int>{1} << u"2026-06-01T18:00:00Z"_s
                                          << u"2026-06-08T18:00:00Z"_s;
    QTest::newRow("repeating, the next weekday chosen")
        << u"2026-06-01T20:00:00"_s << QList<int>{1, 3, 5} << u"2026-06-03T18:00:00Z"_s << u"2026-06-05T18:00:00Z"_s;
    QTest::newRow("repeating, Friday rolls to Monday")
        << u"2026-06-01T20:00:00"_s << QList<int>{1, 5} << u"2026-06-05T18:00:00Z"_s << u"2026-06-08T18:00:00Z"_s;
    QTest::newRow("repeating, Sunday to Monday across the week's end")
        << u"2026-06-01T08:00:00"_s << QList<int>{1, 7} << u"2026-06-07T06:00:00Z"_s << u"2026-06-08T06:00:00Z"_s;
    // 3 June is a Wednesday and only Mondays are chosen, so the start date itself has no recording
    // and the first is on Monday 8 June.
    QTest::newRow("repeating, the start date not a day chosen")
        << u"2026-06-03T20:00:00"_s << QList<int>{1} << QString() << u"2026-06-08T18:00:00Z"_s;
    QTest::newRow("repeating, never before its start date")
        << u"2026-06-10T20:00:00"_s << QList<int>{1, 2, 3, 4, 5, 6, 7} << u"2026-06-01T00:00:00Z"_s
        << u"2026-06-10T18:00:00Z"_s;
    // 08:00 is 06:00Z, which has already passed at 12:00Z on the 5th, so the answer is the 6th.
    // Years of earlier occurrences are passed over, not made up for.
    QTest::newRow("repeating, started long ago") << u"2020-01-06T08:00:00"_s << QList<int>{1, 2, 3, 4, 5, 6, 7}
                                                 << u"2026-06-05T12:00:00Z"_s << u"2026-06-06T06:00:00Z"_s;
    QTest::newRow("repeating, later today") << u"2026-06-01T20:00:00"_s << QList<int>{1, 2, 3, 4, 5, 6, 7}
                                            << u"2026-06-04T17:59:59Z"_s << u"2026-06-04T18:00:00Z"_s;
    QTest::newRow("repeating, a minute after it is to start: tomorrow")
        << u"2026-06-01T20:00:00"_s << QList<int>{1, 2, 3, 4, 5, 6, 7} << u"2026-06-04T18:01:00Z"_s
        << u"2026-06-05T18:00:00Z"_s;
    // The clocks go from 02:00 to 03:00 on 29 March 2026, from 03:00 back to 02:00 on 25 October.
    QTest::newRow("every day at 20:00 through spring: 20:00 still")
        << u"2026-03-01T20:00:00"_s << QList<int>{1, 2, 3, 4, 5, 6, 7} << u"2026-03-28T19:00:00Z"_s
        << u"2026-03-29T18:00:00Z"_s;
    QTest::newRow("every day at 20:00 through autumn: 20:00 still")
        << u"2026-03-01T20:00:00"_s << QList<int>{1, 2, 3, 4, 5, 6, 7} << u"2026-10-24T18:00:00Z"_s
        << u"2026-10-25T19:00:00Z"_s;
    // 02:30 never comes that day. The recording starts at 03:00 summer time, 01:00Z, the first
    // moment after the jump, and not at 03:30, which would be 01:30Z.
    QTest::newRow("once in the hour skipped: when the clocks have skipped it")
        << u"2026-03-29T02:30:00"_s << QList<int>{} << QString() << u"2026-03-29T01:00:00Z"_s;
    QTest::newRow("every day in the hour skipped, the day before")
        << u"2026-03-01T02:30:00"_s << QList<int>{1, 2, 3, 4, 5, 6, 7} << u"2026-03-27T01:30:00Z"_s
        << u"2026-03-28T01:30:00Z"_s;
    QTest::newRow("every day in the hour skipped, the day itself")
        << u"2026-03-01T02:30:00"_s << QList<int>{1, 2, 3, 4, 5, 6, 7} << u"2026-03-28T01:30:00Z"_s
        << u"2026-03-29T01:00:00Z"_s;
    // The shift lasts one day: on the 30th it is 02:30 again, now in summer time and so 00:30Z.
    QTest::newRow("every day in the hour skipped, the day after")
        << u"2026-03-01T02:30:00"_s << QList<int>{1, 2, 3, 4, 5, 6, 7} << u"2026-03-29T01:00:00Z"_s
        << u"2026-03-30T00:30:00Z"_s;
    // 02:30 comes twice on 25 October, at 00:30Z in summer time and at 01:30Z in winter time. The
    // earlier one counts.
    QTest::newRow("once in the hour passed twice: the first time")
        << u"2026-10-25T02:30:00"_s << QList<int>{} << QString() << u"2026-10-25T00:30:00Z"_s;
    QTest::newRow("once in the hour passed twice, done: not the second time")
        << u"2026-10-25T02:30:00"_s << QList<int>{} << u"2026-10-25T00:30:00Z"_s << QString();
    QTest::newRow("every day in the hour passed twice: the first time")
        << u"2026-10-01T02:30:00"_s << QList<int>{1, 2, 3, 4, 5, 6, 7} << u"2026-10-24T00:30:00Z"_s
        << u"2026-10-25T00:30:00Z"_s;
    // The second 02:30, at 01:30Z on the 25th, is later than "after" but belongs to a day already
    // done. The next start is 02:30 on the 26th in winter time, 01:30Z.
    QTest::newRow("every day in the hour passed twice, done: the next day, not the second time")
        << u"2026-10-01T02:30:00"_s << QList<int>{1, 2, 3, 4, 5, 6, 7} << u"2026-10-25T00:30:00Z"_s
        << u"2026-10-26T01:30:00Z"_s;
}

void TestSchedules::nextStart()
{
    QFETCH(QString, start);
    QFETCH(QList<int>, days);
    QFETCH(QString, after);
    QFETCH(QString, expected);
    const std::optional<QDateTime> next = ScheduleCalendar::nextStart(schedule(start, days), utc(after), kParis);
    if (expected.isEmpty()) {
        // If a start turns up where none is due, the message shows which one. The return is needed
        // because there is no value to compare in this case.
        QVERIFY2(!next, qPrintable(next ? next->toString(Qt::ISODate) : QString()));
        return;
    }
    QVERIFY(next);
    // Both sides are brought to UTC, so the instants are compared whatever zone the result is
    // given in.
    QCOMPARE(next->toUTC(), utc(expected));
}

void TestSchedules::everyDayOnceAcrossTheChangesOfTheClocks_data()
{
    // The times sit on the edges of the hour that is skipped and repeated: the last second before
    // it, its first, middle and last, and the first moment after it. Midnight and 23:59:59 test
    // the edges of the day.
    QTest::addColumn<QString>("time");
    for (const QString &time : {u"00:00:00"_s, u"01:59:59"_s, u"02:00:00"_s, u"02:30:00"_s, u"02:59:59"_s,
                                u"03:00:00"_s, u"12:00:00"_s, u"23:59:59"_s})
        QTest::newRow(qPrintable(time)) << time;
}

// Followed start after start through a whole year of Paris time, a daily
// schedule starts exactly once on each day: never twice, never none.
void TestSchedules::everyDayOnceAcrossTheChangesOfTheClocks()
{
    QFETCH(QString, time);
    // Starts on 1 January with all seven weekdays chosen, so each date of the year is due.
    const RecordingSchedule daily = schedule(u"2026-01-01T"_s + time, {1, 2, 3, 4, 5, 6, 7});
    // Invalid at first, meaning nothing done yet, so the first answer has to be 1 January itself.
    QDateTime after;
    QDate expectedDay(2026, 1, 1);
    for (; expectedDay.year() == 2026; expectedDay = expectedDay.addDays(1)) {
        const std::optional<QDateTime> next = ScheduleCalendar::nextStart(daily, after, kParis);
        QVERIFY(next);
        // Each start must lie later than the one before; an equal one would keep a caller on the
        // same occurrence for good.
        QVERIFY(!after.isValid() || *next > after);
        const QDateTime local = next->toTimeZone(kParis);
        // The expected day moves on by one each round, so a day left out or served twice shows up
        // here at once.
        QCOMPARE(local.date(), expectedDay);
        // On its time but on the day the clocks skip it, then just after the skip.
        if (local.time() != QTime::fromString(time, Qt::ISODate)) {
            QCOMPARE(local.date(), QDate(2026, 3, 29));
            QCOMPARE(local.time(), QTime(3, 0));
        }
        // The start just found becomes the "after" of the next round, as if it had been recorded.
        // For 02:30 this goes from 28 March 01:30Z to 29 March 01:00Z and then to 30 March 00:30Z.
        after = *next;
    }
}

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSchedules)
#include "tst_schedules.moc"
