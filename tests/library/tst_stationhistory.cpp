/*
 * Plays numbered stations into a StationHistory and checks the list it keeps: newest first, one
 * row per station, 50 rows at most. The helpers turn a list into station numbers, so that it can
 * be compared with a plain countdown. A second history built on the same path shows what has
 * reached the disk. The tests use temporary folders of their own and share no state but the fixed
 * start time.
 */
#include "StationHistory.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// The number ends the address, where numbers() reads it back: station(7) gives ".../station/7".
DirectoryEntry station(int n)
{
    DirectoryEntry e;
    e.streamDescription = u"Station %1"_s.arg(n);
    e.urlPlaylist = u"http://127.0.0.1:8000/station/%1"_s.arg(n);
    e.addressKind = DirectoryEntry::AddressKind::Resolvable;
    return e;
}

const QDateTime kStart(QDate(2026, 12, 16), QTime(15, 30), QTimeZone::utc());

// The numbers of the stations, newest first.
QList<int> numbers(const QList<HistoryItem> &items)
{
    QList<int> out;
    for (const HistoryItem &item : items)
        out.append(item.station.urlPlaylist.section(u'/', -1).toInt());
    return out;
}

QList<int> range(int newest, int oldest)
{
    QList<int> out;
    for (int n = newest; n >= oldest; --n)
        out.append(n);
    return out;
}

} // namespace

class TestStationHistory : public QObject
{
    Q_OBJECT

private slots:
    void orderLimitMoveToTop();
    void timesKeptInUtc();
    void clear();
};

void TestStationHistory::orderLimitMoveToTop()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"history.json"_s);
    StationHistory history(path);
    QSignalSpy changed(&history, &StationHistory::changed);
    // Five more than the list holds: 1 to 5 fall off the end, and 55 down to 6 remain.
    for (int n = 1; n <= 55; ++n)
        history.played(station(n), kStart.addSecs(n));
    QCOMPARE(changed.size(), 55);
    QCOMPARE(numbers(history.items()), range(55, 6));

    // Station 30 is still listed, so it moves to the top and the length stays at 50.
    history.played(station(30), kStart.addSecs(100));
    QList<int> expected = range(55, 6);
    expected.removeOne(30);
    expected.prepend(30);
    QCOMPARE(numbers(history.items()), expected);
    QCOMPARE(history.items().first().playedAt, kStart.addSecs(100));

    // Played again after it fell off the end: back on top, the oldest out.
    history.played(station(2), kStart.addSecs(101));
    expected.prepend(2);
    expected.removeLast();
    QCOMPARE(numbers(history.items()), expected);

    history.played(DirectoryEntry()); // no address: nothing to replay
    QCOMPARE(numbers(history.items()), expected);
    // 55 plays, then 30 and 2 again, make 57; the entry without an address signals nothing.
    QCOMPARE(changed.size(), 57);

    // The first history still exists here, so its changes must be on disk before it is destroyed.
    const StationHistory reloaded(path);
    QCOMPARE(reloaded.items(), history.items());
    QVERIFY(reloaded.loadProblem().isEmpty());
}

void TestStationHistory::timesKeptInUtc()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"history.json"_s);
    // Two hours ahead of UTC: 22:15:30.250 must come back as 20:15:30.250, milliseconds included.
    const QDateTime paris(QDate(2026, 7, 1), QTime(22, 15, 30, 250), QTimeZone(2 * 3600));
    {
        StationHistory history(path);
        history.played(station(1), paris);
        history.played(station(2));
    }
    const StationHistory reloaded(path);
    QCOMPARE(numbers(reloaded.items()), (QList<int>{2, 1}));
    const HistoryItem &item = reloaded.items().last();
    // QDateTime compares moments, not zones, so this passes in any zone and the time spec needs
    // its own check.
    QCOMPARE(item.playedAt, paris);
    QCOMPARE(item.playedAt.timeSpec(), Qt::UTC);
    QCOMPARE(item.playedAt.time(), QTime(20, 15, 30, 250));
    QCOMPARE(item.playedAtLocal(), paris.toLocalTime());
    QCOMPARE(item.playedAtLocal().timeSpec(), Qt::LocalTime);
    QCOMPARE(reloaded.items().first().playedAt.timeSpec(), Qt::UTC);
}

void TestStationHistory::clear()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"history.json"_s);
    StationHistory history(path);
    history.played(station(1), kStart);
    history.played(station(2), kStart);
    QSignalSpy changed(&history, &StationHistory::changed);
    history.clear();
    QVERIFY(history.items().isEmpty());
    QCOMPARE(changed.size(), 1);
    // Clearing an empty list changes nothing and must not signal again.
    history.clear();
    QCOMPARE(changed.size(), 1);
    QVERIFY(StationHistory(path).items().isEmpty());
    QVERIFY(StationHistory(path).loadProblem().isEmpty());
}

QTEST_GUILESS_MAIN(TestStationHistory)
#include "tst_stationhistory.moc"
