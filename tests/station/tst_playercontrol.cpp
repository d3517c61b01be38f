// Volume and pause of a playing station, checked by the real mplayer's own
// answers (through the real launcher, null audio), against the sample
// directory's live MP3 stream, played directly and through the stream tap.

#include "Catalogue.h"
#include "PlayerAnswer.h"
#include "PlayerProcess.h"
#include "Resources.h"
#include "SampleDirectoryServer.h"
#include "ScriptedDialogs.h"
#include "Station.h"
#include "StationDelegate.h"
#include "StreamTap.h"
#include "TestEnvironment.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <limits>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWaitMs = 20000;
constexpr int kNotSet = std::numeric_limits<int>::min();

class PlayDelegate : public StationDelegate
{
public:
    void stationDidStartPlaying(Station *) override { ++playing; }
    void stationDidStopPlaying(Station *) override { ++stopped; }
    int playing = 0;
    int stopped = 0;
};

// The running player's answer when asked for the property (or its error).
std::optional<PlayerAnswer> askPlayer(PlayerProcess *player, PlayerProcess::Property property)
{
    const QString name = property == PlayerProcess::Property::Volume ? u"volume"_s : u"pause"_s;
    QSignalSpy answered(player, &PlayerProcess::answered);
    player->ask(property);
    std::optional<PlayerAnswer> found;
    (void)QTest::qWaitFor([&] {
        for (const QList<QVariant> &arguments : std::as_const(answered)) {
            const auto answer = arguments.constFirst().value<PlayerAnswer>();
            if (answer.name() == name || answer.isError()) {
                found = answer;
                return true;
            }
        }
        return false;
    }, kWaitMs);
    return found;
}

// -1 without an answer.
int volumeOf(PlayerProcess *player)
{
    const std::optional<PlayerAnswer> answer = askPlayer(player, PlayerProcess::Property::Volume);
    return answer && !answer->isError() ? answer->toInt().value_or(-1) : -1;
}

// "yes", "no", as printed; the error or nothing otherwise.
QString pauseOf(PlayerProcess *player)
{
    const std::optional<PlayerAnswer> answer = askPlayer(player, PlayerProcess::Property::Pause);
    return answer ? answer->name() + u'=' + answer->value() : QString();
}

} // namespace

class TestPlayerControl : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void volumeAndPause_data();
    void volumeAndPause();
    void pauseEndsWithStopAndNewPlay();
    void longPauseResumesLive();
    void nothingPlaying();

private:
    // A station on the sample stream, playing once mplayer says so.
    bool startPlaying(Station &station);

    TestEnvironment m_env;
    ScriptedDialogs m_dialogs;
    SampleDirectoryServer m_server;
    StreamTap m_tap;
    std::unique_ptr<PlayDelegate> m_delegate;
    int m_stationId = 0;
};

void TestPlayerControl::initTestCase()
{
    QVERIFY2(QFileInfo(u"/usr/bin/mplayer"_s).isExecutable(), "mplayer is not installed");
    QVERIFY2(!Resources::pathForResource(u"mplayer"_s).isEmpty(), "no mplayer launcher");
    QCOMPARE(qgetenv("TUNORA_MPLAYER_AO"), QByteArray("null"));
    qRegisterMetaType<PlayerAnswer>();
    m_dialogs.installAsCurrent();
    QVERIFY(m_server.listen());
    m_stationId = m_server.catalogue().stations().constFirst().id;
}

void TestPlayerControl::init()
{
    m_dialogs.clear();
    m_delegate = std::make_unique<PlayDelegate>();
}

void TestPlayerControl::cleanup()
{
    QTRY_COMPARE_WITH_TIMEOUT(m_server.openStreams(), 0, kWaitMs);
    // No alert of a player error in any of them.
    QVERIFY(m_dialogs.shown().isEmpty());
}

bool TestPlayerControl::startPlaying(Station &station)
{
    if (station.streams().isEmpty()) {
        station.setStreamPlaylist(u"[playlist]\nnumberofentries=1\nFile1="_s
                                  + m_server.streamUrls(m_stationId).constFirst()
                                  + u"\nTitle1=a\nLength1=-1\n"_s);
    }
    station.setDelegate(m_delegate.get());
    const int before = m_delegate->playing;
    station.play();
    return station.isPlaying()
        && QTest::qWaitFor([&] { return m_delegate->playing > before; }, kWaitMs);
}

void TestPlayerControl::volumeAndPause_data()
{
    QTest::addColumn<bool>("tapped");
    QTest::addColumn<int>("volumeBefore"); // set before the play, if at all
    QTest::addColumn<int>("startVolume");  // what the player says it started with

    QTest::newRow("direct, full volume at first") << false << kNotSet << 100;
    QTest::newRow("direct, volume set before the play") << false << 37 << 37;
    QTest::newRow("direct, silent") << false << 0 << 0;
    QTest::newRow("direct, below 0 is 0") << false << -20 << 0;
    QTest::newRow("direct, above 100 is 100") << false << 250 << 100;
    QTest::newRow("tapped, full volume at first") << true << kNotSet << 100;
    QTest::newRow("tapped, volume set before the play") << true << 37 << 37;
}

void TestPlayerControl::volumeAndPause()
{
    QFETCH(bool, tapped);
    QFETCH(int, volumeBefore);
    QFETCH(int, startVolume);

    Station station;
    if (tapped)
        station.setStreamTap(&m_tap);
    if (volumeBefore != kNotSet)
        station.setVolume(volumeBefore);
    QCOMPARE(station.volume(), startVolume);
    QVERIFY(startPlaying(station));
    PlayerProcess *player = station.playerProcess();
    QCOMPARE(tapped, station.playedAddress().port() == m_tap.port());
    QCOMPARE(volumeOf(player), startVolume);
    QCOMPARE(pauseOf(player), u"pause=no"_s);

    station.setVolume(37);
    QCOMPARE(station.volume(), 37);
    QCOMPARE(volumeOf(player), 37);

    QSignalSpy pausedChanged(&station, &Station::pausedChanged);
    station.pause();
    QVERIFY(station.isPaused());
    QCOMPARE(pausedChanged.size(), 1);
    QCOMPARE(pausedChanged.constFirst().constFirst().toBool(), true);
    QCOMPARE(pauseOf(player), u"pause=yes"_s);

    // A volume change and a second pause leave it paused.
    station.setVolume(55);
    station.pause();
    QCOMPARE(volumeOf(player), 55);
    QCOMPARE(pauseOf(player), u"pause=yes"_s);
    QCOMPARE(pausedChanged.size(), 1);

    station.resume();
    QVERIFY(!station.isPaused());
    QCOMPARE(pausedChanged.size(), 2);
    QCOMPARE(pausedChanged.at(1).constFirst().toBool(), false);
    QCOMPARE(pauseOf(player), u"pause=no"_s);
    station.resume();
    QCOMPARE(pauseOf(player), u"pause=no"_s);
    QCOMPARE(pausedChanged.size(), 2);
    QCOMPARE(volumeOf(player), 55);

    // And it still plays the stream: a pause held it, it did not end it.
    QVERIFY(player->isRunning());
    QSignalSpy exited(player, &PlayerProcess::exited);
    station.stop();
    QVERIFY(exited.wait(kWaitMs));
    QCOMPARE(exited.constFirst().constFirst().toInt(), PlayerProcess::kNormalEnd);
    // The next row opens the tapped station afresh: one left idle may go
    // while its next player is still on its way to it.
    if (tapped)
        m_tap.close(station.playedAddress());
}

void TestPlayerControl::pauseEndsWithStopAndNewPlay()
{
    Station station;
    station.setVolume(42);
    QVERIFY(startPlaying(station));
    QSignalSpy pausedChanged(&station, &Station::pausedChanged);
    station.pause();
    QCOMPARE(pauseOf(station.playerProcess()), u"pause=yes"_s);

    // A paused player honours the stop.
    QSignalSpy exited(station.playerProcess(), &PlayerProcess::exited);
    station.stop();
    QVERIFY(!station.isPaused());
    QCOMPARE(pausedChanged.size(), 2);
    QCOMPARE(pausedChanged.at(1).constFirst().toBool(), false);
    QVERIFY(exited.wait(kWaitMs));
    QCOMPARE(exited.constFirst().constFirst().toInt(), PlayerProcess::kNormalEnd);

    // The next play starts unpaused, with the station's volume.
    QVERIFY(startPlaying(station));
    QCOMPARE(pauseOf(station.playerProcess()), u"pause=no"_s);
    QCOMPARE(volumeOf(station.playerProcess()), 42);

    // A new play while paused replaces the paused player by an unpaused one.
    station.pause();
    QCOMPARE(pausedChanged.size(), 3);
    PlayerProcess *paused = station.playerProcess();
    QCOMPARE(pauseOf(paused), u"pause=yes"_s);
    QVERIFY(startPlaying(station));
    QVERIFY(station.playerProcess() != paused);
    QVERIFY(!station.isPaused());
    QCOMPARE(pausedChanged.size(), 4);
    QCOMPARE(pauseOf(station.playerProcess()), u"pause=no"_s);
    station.stop();
}

void TestPlayerControl::longPauseResumesLive()
{
    Station station;
    station.setVolume(33);
    StreamLimits limits;
    limits.playLiveAfterMs = 300;
    station.setLimits(limits);
    QVERIFY(startPlaying(station));
    station.pause();
    PlayerProcess *paused = station.playerProcess();
    QCOMPARE(pauseOf(paused), u"pause=yes"_s);
    QTest::qWait(600); // longer than the station keeps a paused player
    const int before = m_delegate->playing;
    station.resume();
    // A new player, playing now, at the station's volume; the old one is gone quietly.
    QVERIFY(station.playerProcess() != paused);
    QVERIFY(!station.isPaused());
    QTRY_VERIFY_WITH_TIMEOUT(m_delegate->playing > before, kWaitMs);
    QCOMPARE(pauseOf(station.playerProcess()), u"pause=no"_s);
    QCOMPARE(volumeOf(station.playerProcess()), 33);
    QCOMPARE(m_delegate->stopped, 0);
    station.stop();
}

void TestPlayerControl::nothingPlaying()
{
    Station station;
    QSignalSpy pausedChanged(&station, &Station::pausedChanged);
    station.pause();
    station.resume();
    station.setVolume(12);
    QVERIFY(!station.isPaused());
    QCOMPARE(pausedChanged.size(), 0);
    QCOMPARE(station.volume(), 12);
    QCOMPARE(station.playerProcess(), nullptr);
}

QTEST_GUILESS_MAIN(TestPlayerControl)
#include "tst_playercontrol.moc"
