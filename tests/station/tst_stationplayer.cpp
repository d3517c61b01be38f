// The station with the real mplayer, through the real "mplayer" launcher
// (null audio), against the sample directory's live MP3 streams.

#include "Catalogue.h"
#include "LoopbackHttpServer.h"
#include "PlayerProcess.h"
#include "Resources.h"
#include "SampleDirectoryServer.h"
#include "ScriptedDialogs.h"
#include "Station.h"
#include "StationDelegate.h"
#include "StreamAddress.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An upper limit, not a delay: the QTRY macros and QSignalSpy::wait() return as soon as the
// awaited thing happens.
constexpr int kWaitMs = 20000;
// One second of the sample stream (128 kbit/s).
constexpr qint64 kOneSecond = 16000;
// 2 * 16000 = 32000 bytes. waitUntilReading() asks for these and one second more, so that the
// burst alone does not pass for a running stream.
constexpr qint64 kStartBurst = 2 * kOneSecond;

// Counts calls instead of setting flags, so that a test can tell "exactly once" from "at least
// once" and can also check that a callback did not come.
class LoadDelegate : public StationDelegate
{
public:
    void stationDidLoad(Station *) override { ++loaded; }
    void stationDidFailToLoad(Station *, const QString &) override { ++failed; }
    void stationDidStartPlaying(Station *) override { ++playing; }
    void stationDidFailToPlay(Station *, const QString &why) override
    {
        ++failedToPlay;
        reason = why;
    }
    int loaded = 0;
    int failed = 0;
    int playing = 0;
    int failedToPlay = 0;
    QString reason;
};

// An entry that cannot be opened, as when the process has just ended, reads as empty. The callers
// search the result for text, so such a process simply does not match.
QByteArray procFile(qint64 pid, const char *name)
{
    QFile file(u"/proc/%1/"_s.arg(pid) + QLatin1StringView(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Bytes that have arrived on the players' connections to the server and
// wait there unread (0 while the players keep up); -1 without a connection.
qint64 unreadBytes(quint16 serverPort)
{
    QFile table(u"/proc/net/tcp"_s);
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    // The kernel's table writes ports as four uppercase hex digits: 8080 becomes ":1F90" and 80
    // becomes ":0050". Matched against the remote address, this picks the players' ends of the
    // connections and not the server's own.
    const QByteArray remote = ':' + QByteArray::number(serverPort, 16).toUpper().rightJustified(4, '0');
    qint64 unread = -1;
    const QList<QByteArray> lines = table.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // The columns are padded with varying blanks; simplified() reduces these to one each,
        // which keeps the field indexes below fixed.
        const QList<QByteArray> f = line.simplified().split(' ');
        // sl local_address rem_address st tx_queue:rx_queue ...; 01 = established
        if (f.size() < 5 || !f.at(2).endsWith(remote) || f.at(3) != "01")
            continue;
        // Field 4 is "tx:rx" in hex: "00000000:00003E80" has 16000 bytes unread. As the search
        // starts from -1, a connection with an empty queue still yields 0, and among several the
        // fullest queue counts.
        unread = qMax(unread, f.at(4).mid(f.at(4).indexOf(':') + 1).toLongLong(nullptr, 16));
    }
    return unread;
}

bool processGone(qint64 pid)
{
    // The check for pid > 0 keeps a process id of 0, which stands for no process, from passing as
    // one that has ended. A dead process that nobody has reaped still has its directory and is not
    // gone yet.
    return pid > 0 && !QFileInfo::exists(u"/proc/%1"_s.arg(pid));
}

// Gone, or dead and waiting to be reaped by whoever adopted it.
bool processEnded(qint64 pid)
{
    // Read before processGone() is asked: a process that vanishes between the two steps still
    // counts as ended.
    const QByteArray stat = procFile(pid, "stat");
    // "pid (comm) state ...": the name may hold blanks and brackets.
    const qsizetype close = stat.lastIndexOf(')');
    // A blank and then the state letter follow the bracket. In "42 (mplayer) Z 1" the last ')' is
    // at 11 and the letter at 13, hence close + 2. An empty stat gives close = -1, and only
    // processGone() decides.
    return processGone(pid) || (close > 0 && stat.mid(close + 2, 1) == "Z");
}

// Every live mplayer whose address points at this server.
QList<qint64> playersOf(const QString &baseUrl)
{
    QList<qint64> pids;
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        // Skips the entries of /proc that are not processes, such as "net" and "sys".
        if (!number)
            continue;
        const QByteArray cmdline = procFile(pid, "cmdline");
        // The slash ends the port number: without it a server on port 4321 would also claim the
        // players of one on port 43210. A dead, unreaped process has an empty command line and so
        // is not listed.
        if (cmdline.contains("mplayer") && cmdline.contains(QByteArray(baseUrl.toUtf8() + '/')))
            pids << pid;
    }
    return pids;
}

} // namespace

// One server and one station id serve all tests. Its byte counter therefore runs on from test to
// test, and a test that measures reading notes streamBytesSent() before it starts a player. The
// _data functions run after initTestCase(), so they can build addresses from the listening server.
class TestStationPlayer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void launcherStatuses_data();
    void launcherStatuses();
    void stationPlaysAndStops_data();
    void stationPlaysAndStops();
    void deadMirrorGivesWayToTheNext_data();
    void deadMirrorGivesWayToTheNext();
    void hlsAddress_data();
    void hlsAddress();
    void addressesOfEveryKindPlay_data();
    void addressesOfEveryKindPlay();
    void destroyedStationLeavesNoPlayer();
    void applicationEndLeavesNoPlayer_data();
    void applicationEndLeavesNoPlayer();
    void killedApplicationLeavesNoPlayer();

private:
    // Waits until a player has read the start burst and a second more of the
    // stream served since `sentBefore`.
    bool waitUntilReading(qint64 sentBefore);

    // Declared first, so it is constructed before the dialogs and the server and destroyed after
    // them.
    TestEnvironment m_env;
    ScriptedDialogs m_dialogs;
    // Usable only once initTestCase() has set the station id and the server listens; constFirst()
    // needs at least one stream address for that station.
    QString stream() const { return m_server.streamUrls(m_stationId).constFirst(); }

    SampleDirectoryServer m_server;
    int m_stationId = 0;
};

// A failure here makes QTest skip all the test functions, so a missing mplayer or launcher is
// reported once, by name, and not as a row of timeouts.
void TestStationPlayer::initTestCase()
{
    QVERIFY2(QFileInfo(u"/usr/bin/mplayer"_s).isExecutable(), "mplayer is not installed");
    QVERIFY2(!Resources::pathForResource(u"mplayer"_s).isEmpty(), "no mplayer launcher");
    // Checked before any player starts: the tests are meant to run with null audio and must not
    // sound on the machine.
    QCOMPARE(qgetenv("TUNORA_MPLAYER_AO"), QByteArray("null"));
    m_dialogs.installAsCurrent();
    // Has to come before any address is built, because the addresses contain the server's port.
    QVERIFY(m_server.listen());
    m_stationId = m_server.catalogue().stations().constFirst().id;
}

// QTest calls this before every data row too, so alerts shown in one row are not counted in the
// next.
void TestStationPlayer::init()
{
    m_dialogs.clear();
    m_server.resetKnobs();
}

// Also runs after each data row, even a failed one. The first wait looks at the processes, the
// second at the server's side of the connections, which may notice the end a little later. Tests
// that compare playersOf() with a single pid rely on this empty start.
void TestStationPlayer::cleanup()
{
    // Nothing is left playing after any test.
    QTRY_VERIFY_WITH_TIMEOUT(playersOf(m_server.baseUrl()).isEmpty(), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_server.openStreams(), 0, kWaitMs);
}

bool TestStationPlayer::waitUntilReading(qint64 sentBefore)
{
    // Served, and not left waiting in the player's receive queue: read. A
    // player starting on a loaded machine under the sanitizers (its parent
    // instrumented) has been seen to need more than 20 s.
    const qint64 enough = sentBefore + kStartBurst + kOneSecond;
    // With sentBefore = 100000 the server must have sent 148000 bytes. The counter alone would
    // also include bytes still queued on the way, so less than 16000 may be unread. An unread
    // value of -1 means no connection and does not pass, even if enough was sent earlier.
    return QTest::qWaitFor([&] {
        const qint64 unread = unreadBytes(m_server.port());
        return m_server.streamBytesSent() >= enough && unread >= 0 && unread < kOneSecond;
    }, 3 * kWaitMs);
}

void TestStationPlayer::launcherStatuses_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("terminate");
    QTest::addColumn<int>("streamSeconds");
    // 1 is the status after our terminate(), 0 when mplayer ends by itself, whether the stream
    // failed or ran out, and 2 when the launcher rejects its arguments.
    QTest::addColumn<int>("status");

    const QString live = stream();
    // Nothing listens on this port, so the connection is refused at once instead of timing out.
    const QString refused = u"http://127.0.0.1:%1/"_s.arg(LoopbackHttpServer::closedPort());
    const QStringList none;
    QTest::newRow("terminated while playing") << none << live << true << 0 << 1;
    QTest::newRow("CR at the end still plays") << none << live + u"\r"_s << true << 0 << 1;
    QTest::newRow("refused") << none << refused << false << 0 << 0;
    QTest::newRow("404") << none << m_server.baseUrl() + u"/stream/999999"_s << false << 0 << 0;
    QTest::newRow("HTML page") << none << m_server.baseUrl() + u"/"_s << false << 0 << 0;
    // The only row with a limited stream: after one second the server ends it, and the player must
    // finish without being told to.
    QTest::newRow("stream ends") << none << live << false << 1 << 0;
    QTest::newRow("with a volume") << QStringList{u"--volume"_s, u"40"_s} << live << true << 0 << 1;
    QTest::newRow("volume above 100") << QStringList{u"--volume"_s, u"101"_s} << live << false << 0 << 2;
    QTest::newRow("volume below 0") << QStringList{u"--volume"_s, u"-1"_s} << live << false << 0 << 2;
    // Starts with a digit but is not a number as a whole, so a check of the beginning alone would
    // let it through.
    QTest::newRow("volume not a number") << QStringList{u"--volume"_s, u"1;quit"_s} << live << false << 0 << 2;
    // Here "40" is passed as the address but is taken as the volume's value, which leaves no
    // address.
    QTest::newRow("volume without an address") << QStringList{u"--volume"_s} << u"40"_s << false << 0 << 2;
}

void TestStationPlayer::launcherStatuses()
{
    QFETCH(QStringList, options);
    QFETCH(QString, address);
    QFETCH(bool, terminate);
    QFETCH(int, streamSeconds);
    QFETCH(int, status);

    m_server.setStreamDuration(streamSeconds);
    QProcess player;
    player.setProgram(Resources::pathForResource(u"mplayer"_s));
    player.setArguments(options + QStringList{address});
    player.setStandardOutputFile(QProcess::nullDevice());
    player.setStandardErrorFile(QProcess::nullDevice());
    QSignalSpy finished(&player, &QProcess::finished);
    // Noted before the start, so that only bytes served from here on count as this player's.
    const qint64 sent = m_server.streamBytesSent();
    player.start();
    QVERIFY(player.waitForStarted());
    if (status == 2) { // a wrong call: mplayer is never started
        QVERIFY(finished.wait(kWaitMs));
        QCOMPARE(player.exitCode(), status);
        return;
    }
    // exec'd: the child is mplayer itself, so the signal reaches it.
    QTRY_VERIFY(procFile(player.processId(), "cmdline").startsWith("/usr/bin/mplayer"));
    if (terminate) {
        QVERIFY(waitUntilReading(sent));
        player.terminate();
    }
    QVERIFY(finished.wait(kWaitMs));
    // The player must leave through its own exit even after terminate(). Had the signal simply
    // killed it, QProcess would report CrashExit and the exit code would mean nothing.
    QCOMPARE(player.exitStatus(), QProcess::NormalExit);
    QCOMPARE(player.exitCode(), status);
}

void TestStationPlayer::stationPlaysAndStops_data()
{
    QTest::addColumn<int>("shape");
    // The enum travels as an int, which QTest can store without further declarations, and is cast
    // back in the test.
    QTest::newRow("playlist") << int(SampleDirectoryServer::PlaylistShape::Normal);
    QTest::newRow("CRLF playlist") << int(SampleDirectoryServer::PlaylistShape::Crlf);
}

// Takes the whole way of a directory entry: the playlist is fetched from its address, the first
// callback reports it loaded, and only then is the station played and stopped.
void TestStationPlayer::stationPlaysAndStops()
{
    QFETCH(int, shape);
    // Must be set before initPlaylist() requests the playlist.
    m_server.setPlaylistShape(SampleDirectoryServer::PlaylistShape(shape));

    DirectoryEntry entry;
    entry.urlPlaylist = m_server.playlistUrl(m_stationId);
    const auto station = Station::create(entry);
    LoadDelegate delegate;
    station->setDelegate(&delegate);
    station->initPlaylist();
    QTRY_COMPARE_WITH_TIMEOUT(delegate.loaded, 1, kWaitMs);
    QVERIFY(!station->streams().isEmpty());

    const qint64 sent = m_server.streamBytesSent();
    station->play();
    QVERIFY(station->isPlaying());
    QCOMPARE(delegate.playing, 0); // said by the player, later
    const qint64 pid = station->playerProcess()->processId();
    // mplayer itself says when it plays.
    QTRY_COMPARE_WITH_TIMEOUT(delegate.playing, 1, kWaitMs);
    QVERIFY(waitUntilReading(sent));
    // Equality, not just containment: exactly one player runs, and it has the pid the station
    // knows, because the launcher replaces itself with mplayer and keeps its pid.
    QCOMPARE(playersOf(m_server.baseUrl()), QList<qint64>{pid});
    QVERIFY(m_dialogs.shown().isEmpty());

    // Attached before stop(), so that the exit it causes cannot be missed.
    QSignalSpy exited(station->playerProcess(), &PlayerProcess::exited);
    station->stop();
    QVERIFY(!station->isPlaying());
    QVERIFY(exited.wait(kWaitMs));
    // The same status as in launcherStatuses() for a player that was terminated while playing.
    QCOMPARE(exited.constFirst().constFirst().toInt(), 1);
    QTRY_VERIFY(processGone(pid));
    QVERIFY(m_dialogs.shown().isEmpty());
    QCOMPARE(delegate.playing, 1); // once per play
}

void TestStationPlayer::deadMirrorGivesWayToTheNext_data()
{
    QTest::addColumn<QString>("dead");
    // Two ways of being dead: here no connection comes about, in the next row the server answers
    // with an error.
    QTest::newRow("refused") << u"http://127.0.0.1:%1/"_s.arg(LoopbackHttpServer::closedPort());
    QTest::newRow("404") << m_server.baseUrl() + u"/stream/999999"_s;
}

// The real mplayer fails on a dead first entry of a playlist: the second
// plays, with no alert. When every entry fails, one alert says so.
void TestStationPlayer::deadMirrorGivesWayToTheNext()
{
    QFETCH(QString, dead);
    const auto playlist = [](const QString &first, const QString &second) -> QString {
        return u"[playlist]\nnumberofentries=2\nFile1="_s + first + u"\nTitle1=a\nLength1=-1\nFile2="_s + second
            + u"\nTitle2=b\nLength2=-1\n"_s;
    };
    {
        // The block ends this station's life before the second half starts with a fresh one and
        // fresh counters.
        Station station;
        station.setStreamPlaylist(playlist(dead, stream()));
        // Both entries are kept, the dead one too: that it is dead shows only when it is played.
        QCOMPARE(station.streams().size(), 2);
        LoadDelegate delegate;
        station.setDelegate(&delegate);
        station.play();
        QTRY_COMPARE_WITH_TIMEOUT(delegate.playing, 1, kWaitMs);
        QVERIFY(station.isPlaying());
        QVERIFY(m_dialogs.shown().isEmpty());
        // Only the second entry's stream is open; the failed attempt has left no connection
        // behind.
        QCOMPARE(m_server.openStreams(), 1);
        station.stop();
    }
    // The server learns of the stop with some delay; the second half should not begin with the old
    // stream still open.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.openStreams(), 0, kWaitMs);

    Station station;
    station.setStreamPlaylist(playlist(dead, dead));
    LoadDelegate delegate;
    station.setDelegate(&delegate);
    station.play();
    QTRY_COMPARE_WITH_TIMEOUT(delegate.failedToPlay, 1, kWaitMs);
    QCOMPARE(delegate.reason, u"The selected radio could not be located."_s);
    QCOMPARE(delegate.playing, 0);
    // Two entries fail but one alert appears. The check of the total after it rules out a further
    // alert under another title.
    QCOMPARE(m_dialogs.countTitled(u"Player error."_s), 1);
    QCOMPARE(m_dialogs.shown().size(), 1);
    QVERIFY(!station.isPlaying());
    QTRY_VERIFY(playersOf(m_server.baseUrl()).isEmpty());
}

// An HLS playlist through the launcher's --hls: the real mplayer plays the
// sample service's live HLS stream, fetching its segments, and ends on our
// stop; what cannot be played ends it by itself, and an address that is
// not a network one never reaches mplayer.
void TestStationPlayer::hlsAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("plays");
    QTest::addColumn<int>("status");

    QTest::newRow("live stream") << m_server.hlsUrl(m_stationId) << true << 1;
    QTest::newRow("404") << m_server.baseUrl() + u"/hls/999999/master.m3u8"_s << false << 0;
    QTest::newRow("refused") << u"http://127.0.0.1:%1/live.m3u8"_s.arg(LoopbackHttpServer::closedPort()) << false
                             << 0;
    // A source without an end: if it did reach mplayer, the player would not finish by itself with
    // the expected status.
    QTest::newRow("local file") << u"file:///dev/zero"_s << false << 2;
}

void TestStationPlayer::hlsAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, plays);
    QFETCH(int, status);

    // Drives PlayerProcess directly, without a Station, so the raw exit status can be checked and
    // no other address is tried.
    PlayerProcess player;
    QSignalSpy started(&player, &PlayerProcess::startedPlaying);
    QSignalSpy exited(&player, &PlayerProcess::exited);
    // Succeeds for the rejected addresses as well: the launcher itself does start, and its refusal
    // arrives later as exit status 2.
    QVERIFY(player.start(Resources::pathForResource(u"mplayer"_s), StreamAddress{QUrl(address), true, QString()}));
    const qint64 pid = player.processId();
    if (plays) {
        QVERIFY(started.wait(kWaitMs));
        const auto segmentRequests = [this] {
            const QString segments = u"/hls/%1/seg"_s.arg(m_stationId);
            int count = 0;
            // For station 7 this counts requests beginning with "/hls/7/seg" and leaves out those
            // for the playlists, such as "/hls/7/master.m3u8".
            for (const QString &request : m_server.requests())
                count += request.startsWith(segments) ? 1 : 0;
            return count;
        };
        // Beyond the first window: it keeps following the live stream.
        QTRY_VERIFY_WITH_TIMEOUT(segmentRequests() > 3, kWaitMs);
        QCOMPARE(playersOf(m_server.baseUrl()), QList<qint64>{pid});
        player.terminate();
    }
    QVERIFY(exited.wait(kWaitMs));
    QCOMPARE(exited.constFirst().constFirst().toInt(), status);
    // Rows that cannot play must not have announced playing at any time before their exit.
    QCOMPARE(started.size(), plays ? 1 : 0);
    QTRY_VERIFY(processGone(pid));
}

void TestStationPlayer::addressesOfEveryKindPlay_data()
{
    using Kind = SampleDirectoryServer::PlaylistKind;
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("hls");
    QTest::addColumn<QString>("failure"); // empty: it plays

    QTest::newRow("extended M3U") << m_server.playlistUrl(m_stationId, Kind::ExtendedM3u) << false << QString();
    QTest::newRow("XSPF") << m_server.playlistUrl(m_stationId, Kind::Xspf) << false << QString();
    QTest::newRow("ASX") << m_server.playlistUrl(m_stationId, Kind::Asx) << false << QString();
    QTest::newRow("nested") << m_server.playlistUrl(m_stationId, Kind::Nested) << false << QString();
    QTest::newRow("ICY status line") << m_server.icyStatusStreamUrl(m_stationId) << false << QString();
    QTest::newRow("HLS") << m_server.hlsUrl(m_stationId) << true << QString();
    // From here on the rows expect resolving to fail, each with its own message for the listener.
    QTest::newRow("web page") << m_server.stationPageUrl(m_stationId) << false
                              << u"This address is a web page, not a stream."_s;
    QTest::newRow("local files only") << m_server.playlistUrl(m_stationId, Kind::LocalFilesOnly) << false
                                      << u"The playlist names no stream."_s;
}

// Any address a listener or a directory gives is resolved, then played.
void TestStationPlayer::addressesOfEveryKindPlay()
{
    QFETCH(QString, address);
    QFETCH(bool, hls);
    QFETCH(QString, failure);

    const auto station = Station::forAddress(QUrl(address));
    LoadDelegate delegate;
    station->setDelegate(&delegate);
    station->initPlaylist();
    // Waits for either outcome, so a wrong one fails in the comparisons below at once and not
    // after the full timeout.
    QTRY_COMPARE_WITH_TIMEOUT(delegate.loaded + delegate.failed, 1, kWaitMs);
    if (!failure.isEmpty()) {
        QCOMPARE(delegate.failed, 1);
        QCOMPARE(station->failureReason(), failure);
        // A failed station offers no address at all, so there is nothing to play and the row ends
        // here.
        QVERIFY(station->addresses().isEmpty());
        return;
    }
    QCOMPARE(delegate.loaded, 1);
    QVERIFY(!station->addresses().isEmpty());
    QCOMPARE(station->addresses().constFirst().hls, hls);
    station->play();
    QTRY_COMPARE_WITH_TIMEOUT(delegate.playing, 1, kWaitMs);
    // Taken while the player runs: it is needed after stop() to see that this very process
    // disappears.
    const qint64 pid = station->playerProcess()->processId();
    station->stop();
    QTRY_VERIFY(processGone(pid));
    QVERIFY(m_dialogs.shown().isEmpty());
}

void TestStationPlayer::destroyedStationLeavesNoPlayer()
{
    auto station = std::make_shared<Station>();
    station->setStreamPlaylist(u"[playlist]\nnumberofentries=1\nFile1="_s
                               + stream()
                               + u"\nTitle1=a\nLength1=-1\n"_s);
    const qint64 sent = m_server.streamBytesSent();
    station->play();
    const qint64 pid = station->playerProcess()->processId();
    QVERIFY(waitUntilReading(sent));
    // Drops the test's reference without calling stop() first, so ending the player is left to the
    // station's destruction. From here on only the pid can be used.
    station.reset();
    QTRY_VERIFY_WITH_TIMEOUT(processGone(pid), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_server.openStreams(), 0, kWaitMs);
    QVERIFY(m_dialogs.shown().isEmpty());
}

void TestStationPlayer::applicationEndLeavesNoPlayer_data()
{
    QTest::addColumn<QString>("mode");
    // The mode is handed to the probe program as its second argument, after the stream's address.
    QTest::newRow("station destroyed before the application") << u"destroy-before-app"_s;
    QTest::newRow("station outlives the application") << u"outlive-app"_s;
    QTest::newRow("stopped, then quit at once") << u"stop-then-quit"_s;
}

void TestStationPlayer::applicationEndLeavesNoPlayer()
{
    QFETCH(QString, mode);
    QProcess probe;
    probe.setProgram(TestEnvironment::binaryDir() + u"/tests/station/station_quit_probe"_s);
    probe.setArguments({stream(), mode});
    // Passes the probe's error output on to the test's own, while its standard output stays
    // readable here for the pid.
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QSignalSpy finished(&probe, &QProcess::finished);
    const qint64 sent = m_server.streamBytesSent();
    probe.start();
    QVERIFY(probe.waitForStarted());
    // Also ends when the probe dies early. Then no line is there, the text converts to 0 and the
    // check of the pid fails immediately.
    QTRY_VERIFY_WITH_TIMEOUT(probe.canReadLine() || probe.state() != QProcess::Running, kWaitMs);
    const qint64 pid = probe.readLine().trimmed().toLongLong();
    QVERIFY(pid > 0);
    QVERIFY(waitUntilReading(sent));

    probe.closeWriteChannel(); // the application quits
    QVERIFY(finished.wait(kWaitMs));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
    // Ended and reaped by the probe itself before it exited.
    QVERIFY(processGone(pid));
}

// mplayer reads on when its command input closes: an application killed
// without a chance to stop it must not leave it playing. Paused, it prints
// nothing, so no broken pipe would end it either.
void TestStationPlayer::killedApplicationLeavesNoPlayer()
{
    QProcess probe;
    probe.setProgram(TestEnvironment::binaryDir() + u"/tests/station/station_quit_probe"_s);
    probe.setArguments({stream(), u"pause"_s});
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QSignalSpy finished(&probe, &QProcess::finished);
    probe.start();
    QVERIFY(probe.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(probe.canReadLine() || probe.state() != QProcess::Running, kWaitMs);
    const qint64 pid = probe.readLine().trimmed().toLongLong();
    QVERIFY(pid > 0);

    // Cannot be caught, so no destructor or quit handler of the probe runs and nothing in it can
    // stop the player.
    probe.kill();
    QVERIFY(finished.wait(kWaitMs));
    // QProcess reports death by a signal as CrashExit; this confirms that the probe did not quit
    // in an orderly way first.
    QCOMPARE(probe.exitStatus(), QProcess::CrashExit);
    // The probe can no longer reap its child, so a dead player that still has its /proc entry is
    // accepted here, unlike in the tests above.
    QTRY_VERIFY_WITH_TIMEOUT(processEnded(pid), kWaitMs);
}

// Runs with a QCoreApplication: the signals and timeouts get their event loop, but no display is
// needed.
QTEST_GUILESS_MAIN(TestStationPlayer)
#include "tst_stationplayer.moc"
