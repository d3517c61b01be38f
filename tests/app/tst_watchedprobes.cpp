#include "Catalogue.h"
#include "MyStations.h"
#include "SampleDirectoryServer.h"
#include "SongProbePool.h"
#include "TestEnvironment.h"
#include "WatchedStationProbes.h"

#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWaitMs = 30000;

DirectoryEntry station(const QString &address)
{
    DirectoryEntry e;
    e.streamDescription = address;
    e.urlPlaylist = address;
    e.addressKind = DirectoryEntry::AddressKind::Resolvable;
    return e;
}

QSet<QString> streamsAsked(const SampleDirectoryServer &server)
{
    QSet<QString> asked;
    for (const QString &request : server.distinctRequests()) {
        if (request.startsWith(u"/stream/"_s))
            asked.insert(request.section(u'?', 0, 0));
    }
    return asked;
}

} // namespace

// The My stations marked "Watch", probed for their songs round after round
// against the real sample stations.
class TestWatchedProbes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void atMostTwentyStationsEachRound();
    void eachRoundLearnsAnew();

private:
    TestEnvironment m_env;
};

// 25 watched, besides one not watched, an HLS station and a file: the
// first 20 that can be probed are, in the list's order, no more than
// four at a time and one at a time on this one server.
void TestWatchedProbes::atMostTwentyStationsEachRound()
{
    SampleDirectoryServer server;
    QVERIFY(server.listen());
    QTemporaryDir dir;
    MyStations mine(dir.filePath(u"mystations.json"_s));
    DirectoryEntry hls = station(server.hlsUrl(1));
    hls.hls = true;
    const DirectoryEntry file = station(u"file:///tmp/song.mp3"_s);
    const DirectoryEntry unwatched = station(server.streamUrls(2).constFirst());
    QList<DirectoryEntry> watched{hls, file};
    const QList<Catalogue::Station> &catalogue = server.catalogue().stations();
    for (qsizetype i = 10; i < 35; ++i)
        watched.append(station(server.streamUrls(catalogue.at(i).id).constFirst()));
    QCOMPARE(mine.add(QList<DirectoryEntry>{unwatched} + watched), 28);
    for (const DirectoryEntry &e : std::as_const(watched))
        QVERIFY(mine.setWatched(e.urlPlaylist, true));

    SongProbePool pool;
    WatchedStationProbes probes(&mine, &pool);
    QCOMPARE(probes.intervalMs(), 2 * 60 * 1000);
    QSignalSpy learned(&probes, &WatchedStationProbes::learned);
    int mostStreamsAtOnce = 0;
    connect(&probes, &WatchedStationProbes::learned, this,
            [&] { mostStreamsAtOnce = std::max(mostStreamsAtOnce, server.openStreams()); });
    probes.start();
    QList<QUrl> expected;
    QSet<QString> expectedPaths;
    for (qsizetype i = 2; i < 22; ++i) {
        expected.append(QUrl(watched.at(i).urlPlaylist));
        expectedPaths.insert(QUrl(watched.at(i).urlPlaylist).path());
    }
    QCOMPARE(probes.lastRound(), expected);
    QTRY_COMPARE_WITH_TIMEOUT(learned.size(), 20, kWaitMs);
    QVERIFY(mostStreamsAtOnce <= 1);
    QCOMPARE(streamsAsked(server), expectedPaths);
    for (const QList<QVariant> &arguments : std::as_const(learned)) {
        const DirectoryEntry entry = arguments.at(0).value<DirectoryEntry>();
        QVERIFY(expected.contains(QUrl(entry.urlPlaylist)));
        QVERIFY2(!arguments.at(1).toString().isEmpty(), qPrintable(entry.urlPlaylist));
    }
    probes.stop();
}

// With the period made short: each round probes again and hears the song
// the station plays now; a station no longer watched, or playing (its song
// comes from the player), is left out.
void TestWatchedProbes::eachRoundLearnsAnew()
{
    SampleDirectoryServer server;
    QVERIFY(server.listen());
    QTemporaryDir dir;
    MyStations mine(dir.filePath(u"mystations.json"_s));
    const DirectoryEntry watched = station(server.playlistUrl(1001));
    QVERIFY(mine.add(watched));
    QVERIFY(mine.setWatched(watched.urlPlaylist, true));
    server.setStreamTitles({u"First - Song"_s});

    SongProbePool pool;
    pool.setKeepMs(100); // each round asks again
    WatchedStationProbes probes(&mine, &pool);
    probes.setIntervalMs(300);
    QSignalSpy learned(&probes, &WatchedStationProbes::learned);
    probes.start();
    QVERIFY(learned.wait(kWaitMs));
    QCOMPARE(learned.constLast().at(0).value<DirectoryEntry>().urlPlaylist, watched.urlPlaylist);
    QCOMPARE(learned.constLast().at(1).toString(), u"First - Song"_s);

    server.setStreamTitles({u"Second - Song"_s});
    QTRY_COMPARE_WITH_TIMEOUT(learned.constLast().at(1).toString(), u"Second - Song"_s, kWaitMs);

    probes.setPlaying(watched.urlPlaylist);
    QTRY_VERIFY_WITH_TIMEOUT(probes.lastRound().isEmpty(), kWaitMs);
    probes.setPlaying(QString());
    QTRY_COMPARE_WITH_TIMEOUT(probes.lastRound(), QList<QUrl>{QUrl(watched.urlPlaylist)}, kWaitMs);
    QVERIFY(mine.setWatched(watched.urlPlaylist, false));
    QTRY_VERIFY_WITH_TIMEOUT(probes.lastRound().isEmpty(), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(server.openStreams(), 0, kWaitMs);
}

QTEST_GUILESS_MAIN(TestWatchedProbes)
#include "tst_watchedprobes.moc"
