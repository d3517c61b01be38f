// Listening in the whole application: Pause, the volume and Stop After in
// the window, the media-player interface (its art too) and song
// notifications on a private session bus, all acting on the real mplayer.
#include "ApplicationShell.h"
#include "Catalogue.h"
#include "DesktopIntegration.h"
#include "FaviconImages.h"
#include "ListeningControls.h"
#include "MainWindow.h"
#include "MprisService.h"
#include "PlayerProcess.h"
#include "PlaybackSession.h"
#include "PreferencesDialog.h"
#include "SampleDirectoryServer.h"
#include "ScriptedDialogs.h"
#include "SleepTimer.h"
#include "SongNotifier.h"
#include "StationIcons.h"
#include "StationTableModel.h"
#include "Station.h"
#include "StreamTap.h"
#include "TestEnvironment.h"
#include "TunoraController.h"
#include "UserPreferences.h"
#include "ui_MainWindow.h"

#include <QCheckBox>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QImage>
#include <QScopeGuard>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Upper bound in milliseconds for every wait and bus call here. Waits return as soon as their
// condition holds, so the size only matters to a run that is about to fail.
constexpr int kWaitMs = 30000;
// Name under which initTestCase opens the tests' own bus connection. QDBusConnection(kClient)
// elsewhere only looks that connection up, so it must be open first.
const QString kClient = u"listening-client"_s;
const QString kPlayerInterface = u"org.mpris.MediaPlayer2.Player"_s;

// A notification server as small as the protocol allows: keeps each summary and body.
class NotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Only grows, and its size doubles as the id Notify returns: the first call returns 1, the
    // second 2.
    QStringList shown; // "summary|body"

public Q_SLOTS:
    QStringList GetCapabilities() { return {u"body"_s}; }
    // The parameter types make up the D-Bus signature callers must match, so the unused ones have
    // to stay, in this order.
    uint Notify(const QString &, uint, const QString &, const QString &summary, const QString &body,
                const QStringList &, const QVariantMap &, int)
    {
        // Stored before the signal goes out, so whoever waits on notified() already finds the
        // entry as the last one.
        shown.append(summary + u'|' + body);
        Q_EMIT notified();
        return uint(shown.size());
    }

Q_SIGNALS:
    void notified();
};

// Passes PropertiesChanged of the player interface on as a signal to spy on.
class PropertiesListener : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void seen(const QVariantMap &changed);
public Q_SLOTS:
    // Connected by its string signature, so the parameter types must stay as the D-Bus signal has
    // them. One object can report changes for several interfaces; the first argument tells which,
    // and others are dropped.
    void onPropertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &)
    {
        if (interface == kPlayerInterface)
            Q_EMIT seen(changed);
    }
};

// A call through the bus from a connection of the test's own, answered by
// the application on this thread's event loop.
QDBusMessage callOverBus(const QString &interface, const QString &method, const QVariantList &args = {})
{
    // The call must be asynchronous: caller and callee share one thread, and a blocking call would
    // keep the application from ever answering it. Waiting on the spy runs the event loop, which
    // lets the application handle the call and the reply come back. Failures are not reported
    // here, so callers check the effect or the value.
    QDBusMessage message = QDBusMessage::createMethodCall(MprisService::kServiceName, MprisService::kObjectPath,
                                                          interface, method);
    message.setArguments(args);
    QDBusPendingCallWatcher watcher(QDBusConnection(kClient).asyncCall(message, kWaitMs));
    QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
    // Waiting on a call that has already finished could miss its signal and sit out the whole
    // timeout.
    if (!watcher.isFinished())
        finished.wait(kWaitMs);
    return watcher.reply();
}

QVariant playerProperty(const QString &name)
{
    // Properties.Get wraps its result in a D-Bus variant, hence the second unwrapping below. A
    // reply without arguments gives an invalid QVariant, whose toString() is empty, so a
    // comparison fails instead of reading past the end.
    const QDBusMessage reply = callOverBus(u"org.freedesktop.DBus.Properties"_s, u"Get"_s,
                                           {kPlayerInterface, name});
    return reply.arguments().isEmpty() ? QVariant()
                                       : reply.arguments().constFirst().value<QDBusVariant>().variant();
}

// The running player's own answer to a question about itself.
QString askPlayer(PlayerProcess *player, PlayerProcess::Property property)
{
    // The spy has to exist before the question is put, or a quick answer could be lost.
    QSignalSpy answered(player, &PlayerProcess::answered);
    player->ask(property);
    // The returned text matches no expected answer, so the caller's QCOMPARE fails and prints it.
    if (!answered.wait(kWaitMs))
        return u"no answer"_s;
    // Takes the first answer to arrive, whichever property it is about. The name goes into the
    // result, as in "pause=yes", so an answer to another question cannot pass for the expected
    // one.
    const auto answer = answered.constFirst().constFirst().value<PlayerAnswer>();
    return answer.name() + u'=' + answer.value();
}

} // namespace

// Each test builds a fresh ApplicationShell and cleanup() destroys it; the bus connections are
// opened once and shared by all tests.
class TestDesktopListening : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void windowControlsReachThePlayer();
    void mediaPlayerInterfaceControlsThePlayer();
    void stopAfterStopsThePlayer();
    void newSongIsNotifiedWhileOutOfSight();
    void droppedStationIsToldAlikeEverywhere();
    void artIsTheKeptCopyOfTheStationsIcon();

private:
    // Starts the application on the sample directory and plays its first listed station.
    std::shared_ptr<Station> playFirstStation();

    // Members are destroyed in reverse order, so the shell goes first and the environment and
    // dialogs outlive it.
    TestEnvironment m_env;
    ScriptedDialogs m_dialogs;
    // Gets its real connection in initTestCase. Being separate from sessionBus(), it makes
    // notifications travel over the bus as they would to another program.
    QDBusConnection m_serviceBus{QString()};
    // Null until a test starts the application, and again after cleanup().
    std::unique_ptr<ApplicationShell> m_shell;
};

void TestDesktopListening::initTestCase()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "the test needs a private session bus");
    // mplayer's null audio output plays without a sound device, so the tests neither need one nor
    // make noise.
    QCOMPARE(qgetenv("TUNORA_MPLAYER_AO"), QByteArray("null"));
    // Lets signal spies store the answers that askPlayer reads back out of a QVariant.
    qRegisterMetaType<PlayerAnswer>();
    QVERIFY(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kClient).isConnected());
    m_serviceBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"notification-service"_s);
    QVERIFY(m_serviceBus.isConnected());
}

void TestDesktopListening::cleanupTestCase()
{
    // Drops the name only; a connection closes once the last QDBusConnection object referring to
    // it is gone.
    QDBusConnection::disconnectFromBus(kClient);
    QDBusConnection::disconnectFromBus(u"notification-service"_s);
}

void TestDesktopListening::init()
{
    // Preferences outlive a shell and some tests change them, so both are put back before the next
    // application starts.
    UserPreferences::setVolume(100);
    UserPreferences::setNotificationsEnabled(true);
}

void TestDesktopListening::cleanup()
{
    // A test can fail before it has a shell, and cleanup() still runs then.
    if (m_shell && m_shell->controller())
        m_shell->controller()->stopCurrentStation();
    m_shell.reset();
    // Checked after the shell is gone, so a player error raised while stopping or shutting down
    // counts as well.
    QCOMPARE(m_dialogs.countTitled(u"Player error."_s), 0);
}

// Returns null on failure, because QVERIFY cannot be used in a function that returns a value;
// callers must verify the result before using it.
std::shared_ptr<Station> TestDesktopListening::playFirstStation()
{
    m_shell = std::make_unique<ApplicationShell>();
    // Done before start(), so that dialogs opened while starting already go to the scripted ones.
    m_dialogs.installAsCurrent();
    m_dialogs.clear();
    m_shell->start({DirectoryChoice::Kind::Sample, {}});
    Ui::MainWindow &ui = m_shell->mainWindow()->ui();
    QTableView *table = ui.shoutcastStreamTable;
    // The station list is filled from the event loop, so there may be no row to select yet.
    if (!QTest::qWaitFor([table] { return table->model()->rowCount() > 0; }, kWaitMs))
        return nullptr;
    // Button and action are separate widgets for the same command, and neither may be enabled yet.
    if (m_shell->listening()->pauseButton()->isEnabled() || m_shell->listening()->pauseAction()->isEnabled()) {
        qWarning("Pause is offered before anything plays");
        return nullptr;
    }
    table->selectRow(0);
    ui.playButton->click();
    if (!QTest::qWaitFor([&ui] { return ui.progressField->text() == u"Playing"_s; }, kWaitMs))
        return nullptr;
    return m_shell->controller()->currentStation();
}

void TestDesktopListening::windowControlsReachThePlayer()
{
    // Must come before the application starts, since the point is that the player picks up the
    // kept value.
    UserPreferences::setVolume(64);
    const std::shared_ptr<Station> station = playFirstStation();
    QVERIFY(station);
    ListeningControls *controls = m_shell->listening();
    // The kept volume is the one the player started with.
    QCOMPARE(controls->volumeSlider()->value(), 64);
    // Nine characters are "volume=" plus two digits, which cuts off any decimals the player adds:
    // "volume=64.000000" becomes "volume=64". This suits two-digit volumes only; 100 would be cut
    // to "volume=10".
    QCOMPARE(askPlayer(station->playerProcess(), PlayerProcess::Property::Volume).left(9), u"volume=64"_s);

    controls->volumeSlider()->setValue(40);
    QCOMPARE(askPlayer(station->playerProcess(), PlayerProcess::Property::Volume).left(9), u"volume=40"_s);
    QCOMPARE(UserPreferences::volume(), 40); // kept for the next run

    QVERIFY(controls->pauseButton()->isEnabled());
    controls->pauseButton()->click();
    // The player is asked rather than the label trusted, since the label alone would not show that
    // the command arrived.
    QCOMPARE(askPlayer(station->playerProcess(), PlayerProcess::Property::Pause), u"pause=yes"_s);
    QCOMPARE(controls->pauseButton()->text(), u"Resume"_s);
    QCOMPARE(controls->pauseAction()->text(), u"Resume"_s);
    // Resumes through the action after pausing through the button, so both ways in are covered and
    // must share one state.
    controls->pauseAction()->trigger();
    QCOMPARE(askPlayer(station->playerProcess(), PlayerProcess::Property::Pause), u"pause=no"_s);
    QCOMPARE(controls->pauseButton()->text(), u"Pause"_s);

    // Stop: nothing left to pause.
    m_shell->mainWindow()->ui().stopButton->click();
    // Checked without waiting: the button must be disabled by the time the click returns.
    QVERIFY(!controls->pauseButton()->isEnabled());
}

void TestDesktopListening::mediaPlayerInterfaceControlsThePlayer()
{
    const std::shared_ptr<Station> station = playFirstStation();
    QVERIFY(station);
    PropertiesListener listener;
    // Subscribed on the test's own connection and only once the station plays, so the spy does not
    // collect the changes from starting it.
    QVERIFY(QDBusConnection(kClient).connect(MprisService::kServiceName, MprisService::kObjectPath,
                                             u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s,
                                             &listener, SLOT(onPropertiesChanged(QString, QVariantMap, QStringList))));
    QSignalSpy changes(&listener, &PropertiesListener::seen);
    QCOMPARE(playerProperty(u"PlaybackStatus"_s).toString(), u"Playing"_s);
    // A map inside a D-Bus variant arrives still marshalled as a QDBusArgument; qdbus_cast unpacks
    // it, where toMap() would give an empty map.
    const QVariantMap metadata = qdbus_cast<QVariantMap>(playerProperty(u"Metadata"_s));
    QVERIFY2(!metadata.value(u"xesam:album"_s).toString().isEmpty(), "the station's name as the album");

    // PlayPause from the bus pauses the real player, and the bus hears of it.
    callOverBus(kPlayerInterface, u"PlayPause"_s);
    QCOMPARE(askPlayer(station->playerProcess(), PlayerProcess::Property::Pause), u"pause=yes"_s);
    // Searches all signals so far, because other properties may change in between and each signal
    // carries only what changed.
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(changes.cbegin(), changes.cend(), [](const QList<QVariant> &c) {
        return c.constFirst().toMap().value(u"PlaybackStatus"_s) == u"Paused"_s;
    }), kWaitMs);
    // The same method toggles back, so this call relies on the pause above having taken effect.
    callOverBus(kPlayerInterface, u"PlayPause"_s);
    QCOMPARE(askPlayer(station->playerProcess(), PlayerProcess::Property::Pause), u"pause=no"_s);
    QCOMPARE(playerProperty(u"PlaybackStatus"_s).toString(), u"Playing"_s);

    // The volume from the bus moves the slider and reaches the player.
    callOverBus(u"org.freedesktop.DBus.Properties"_s, u"Set"_s,
                {kPlayerInterface, u"Volume"_s, QVariant::fromValue(QDBusVariant(0.25))});
    // The bus counts volume from 0.0 to 1.0 and the slider in percent, so 0.25 becomes 25.
    QTRY_COMPARE_WITH_TIMEOUT(m_shell->listening()->volumeSlider()->value(), 25, kWaitMs);
    QCOMPARE(askPlayer(station->playerProcess(), PlayerProcess::Property::Volume).left(9), u"volume=25"_s);

    // Stop from the bus ends the real player.
    QSignalSpy exited(station->playerProcess(), &PlayerProcess::exited);
    callOverBus(kPlayerInterface, u"Stop"_s);
    QVERIFY(exited.wait(kWaitMs));
    // Asks again on each try, as the status may follow the player's exit a little later.
    QTRY_COMPARE_WITH_TIMEOUT(playerProperty(u"PlaybackStatus"_s).toString(), u"Stopped"_s, kWaitMs);
}

void TestDesktopListening::stopAfterStopsThePlayer()
{
    // Holding this pointer keeps the Station object alive after the controller lets go of it.
    const std::shared_ptr<Station> station = playFirstStation();
    QVERIFY(station);
    ListeningControls *controls = m_shell->listening();
    QCOMPARE(controls->stopAfterActions().size(), 4);
    // A choice shows the time left; a new one replaces it.
    controls->stopAfter(90);
    // isVisibleTo asks whether the label would show if the window did, so the result does not
    // depend on the window being on screen.
    QVERIFY(controls->sleepLabel()->isVisibleTo(m_shell->mainWindow()));
    // 90 minutes reads as 1:30:00. The text is compared at once, before the countdown has moved on
    // by a second.
    QCOMPARE(controls->sleepLabel()->text(), u"Stops in 1:30:00"_s);
    QVERIFY(controls->stopAfterActions().at(3)->isChecked());
    QSignalSpy exited(station->playerProcess(), &PlayerProcess::exited);
    // Replaces the running 90 minutes with one and a half seconds and takes the same path to the
    // stop when it runs out.
    controls->sleepTimer()->start(1500ms); // what the menu does, shorter
    QVERIFY(exited.wait(kWaitMs));
    // The controller may drop the station slightly after the process exits, hence the retry.
    QTRY_VERIFY_WITH_TIMEOUT(!m_shell->controller()->currentStation(), kWaitMs);
    QVERIFY(!controls->sleepLabel()->isVisibleTo(m_shell->mainWindow()));
    QVERIFY(!controls->stopAfterActions().at(3)->isChecked());
}

void TestDesktopListening::newSongIsNotifiedWhileOutOfSight()
{
    NotificationService service;
    // The object is registered before the name, so nobody who sees the name finds it without an
    // object. Both come before the application starts.
    QVERIFY(m_serviceBus.registerObject(u"/org/freedesktop/Notifications"_s, &service,
                                        QDBusConnection::ExportAllSlots));
    QVERIFY(m_serviceBus.registerService(u"org.freedesktop.Notifications"_s));
    const std::shared_ptr<Station> station = playFirstStation();
    QVERIFY(station);
    // Songs are announced only while the window is out of sight, so without this the wait below
    // would time out.
    m_shell->mainWindow()->hide();
    QSignalSpy notified(&service, &NotificationService::notified);
    QVERIFY(notified.wait(kWaitMs)); // the sample streams change titles every few seconds
    const QString song = m_shell->controller()->nowPlaying().song;
    QVERIFY(!song.isEmpty());
    // The body, after the bar, must be the station's name as the controller has it now.
    QVERIFY2(service.shown.last().endsWith(u'|' + m_shell->controller()->nowPlaying().station),
             qPrintable(service.shown.last()));

    // Turned off in Preferences: no more.
    PreferencesDialog *preferences = m_shell->showPreferences();
    preferences->notificationsBox()->setChecked(false);
    // Confirms the default is still in force, so the -1 below can only come from accepting this
    // dialog.
    QCOMPARE(m_shell->streamTap()->limits().giveUpMs, StreamLimits().giveUpMs);
    preferences->keepTryingBox()->setChecked(true);
    preferences->accept();
    QVERIFY(!m_shell->desktop()->notifier()->isEnabled());
    // "Keep trying" reaches the tap and the playback now.
    QCOMPARE(m_shell->streamTap()->limits().giveUpMs, -1);
    // The tap and the session each hold their own limits, so both are checked.
    QCOMPARE(m_shell->controller()->session()->limits().giveUpMs, -1);
    const qsizetype before = service.shown.size();
    QSignalSpy songs(m_shell->controller(), &TunoraController::nowPlayingChanged);
    // A further song must really arrive; otherwise an unchanged count would prove nothing.
    QVERIFY(songs.wait(kWaitMs));
    // A message the notifier's connection sends now reaches the service
    // after anything it sent for that song.
    QDBusPendingCallWatcher ping(QDBusConnection::sessionBus().asyncCall(QDBusMessage::createMethodCall(
        u"org.freedesktop.Notifications"_s, u"/org/freedesktop/Notifications"_s,
        u"org.freedesktop.DBus.Peer"_s, u"Ping"_s)));
    QSignalSpy pinged(&ping, &QDBusPendingCallWatcher::finished);
    QVERIFY(pinged.wait(kWaitMs));
    // An error reply would mean the ping never got through, and the count below would say nothing.
    QVERIFY2(!ping.isError(), qPrintable(ping.error().message()));
    QCOMPARE(service.shown.size(), before);
    m_serviceBus.unregisterService(u"org.freedesktop.Notifications"_s);
    m_serviceBus.unregisterObject(u"/org/freedesktop/Notifications"_s);
}

// A station that drops and comes back, then goes for good: the window's
// status line, Pause and the bus tell the same state at each step.
void TestDesktopListening::droppedStationIsToldAlikeEverywhere()
{
    SampleDirectoryServer station;
    QVERIFY(station.listen());
    m_shell = std::make_unique<ApplicationShell>();
    m_dialogs.installAsCurrent();
    m_dialogs.clear();
    m_shell->start({DirectoryChoice::Kind::Sample, {}});
    // A changed copy of the current limits, so that only the retry times differ: first try after
    // 100 ms, later ones every 300 ms.
    StreamLimits limits = m_shell->streamTap()->limits();
    limits.firstRetryMs = 100;
    limits.retryEveryMs = 300;
    m_shell->streamTap()->setLimits(limits);
    Ui::MainWindow &ui = m_shell->mainWindow()->ui();
    ListeningControls *controls = m_shell->listening();
    // Opens the stream by its address instead of through the table, so it surely comes from the
    // server this test can cut.
    m_shell->controller()->openLocations({station.streamUrls(station.catalogue().stations().constFirst().id).constFirst()});
    QTRY_COMPARE_WITH_TIMEOUT(ui.progressField->text(), u"Playing"_s, kWaitMs);
    QCOMPARE(playerProperty(u"PlaybackStatus"_s).toString(), u"Playing"_s);
    // Kept to show later that the player survived the gap; a restarted one would have another
    // process id.
    const qint64 player = m_shell->controller()->currentStation()->playerProcess()->processId();

    // Away: refused for a while, then back, the same player on.
    station.refuseFor(3000);
    // Refusal is switched on before the cut, or the first retry after 100 ms could succeed before
    // the state is seen. A count of zero would mean that nothing was playing from this server.
    QVERIFY(station.cutStreams() > 0);
    // The open-ended "(0:0" accepts 0:00 to 0:09, so the check does not hang on the exact second.
    QTRY_VERIFY_WITH_TIMEOUT(ui.progressField->text().startsWith(u"Reconnecting… (0:0"_s), kWaitMs);
    QVERIFY(!controls->pauseButton()->isEnabled());
    // The bus still says Playing during the gap although Pause is disabled.
    QCOMPARE(playerProperty(u"PlaybackStatus"_s).toString(), u"Playing"_s);
    // No song meanwhile: the station stands in as the title.
    const QVariantMap away = qdbus_cast<QVariantMap>(playerProperty(u"Metadata"_s));
    QVERIFY(!away.contains(u"xesam:artist"_s));
    QCOMPARE(away.value(u"xesam:title"_s), away.value(u"xesam:album"_s));
    QTRY_COMPARE_WITH_TIMEOUT(ui.progressField->text(), u"Playing"_s, kWaitMs);
    QVERIFY(controls->pauseButton()->isEnabled());
    QCOMPARE(m_shell->controller()->currentStation()->playerProcess()->processId(), player);

    // Gone for good: the reason, not "Playing", and nothing to pause.
    station.setStatusForNext(404, 1000);
    QVERIFY(station.cutStreams() > 0);
    const QString gone = u"The station answered with status 404 instead of its stream."_s;
    // Waits for the state itself; the status line, the bus and Pause must then already agree, so
    // the next checks do not wait.
    QTRY_COMPARE_WITH_TIMEOUT(m_shell->controller()->session()->state(), PlaybackSession::State::Failed, kWaitMs);
    QCOMPARE(ui.progressField->text(), gone);
    QCOMPARE(playerProperty(u"PlaybackStatus"_s).toString(), u"Stopped"_s);
    QVERIFY(!controls->pauseButton()->isEnabled());
}


void TestDesktopListening::artIsTheKeptCopyOfTheStationsIcon()
{
    SampleDirectoryServer server;
    QVERIFY(server.listen());
    // Set before the shell is built, so the Radio Browser lookup goes to the local server instead
    // of the public one.
    qputenv("TUNORA_RADIO_BROWSER_SERVERS", server.baseUrl().toUtf8());
    // A failed check returns from the test early; the guard clears the variable even then, so it
    // does not leak into a later test.
    const auto unset = qScopeGuard([] { qunsetenv("TUNORA_RADIO_BROWSER_SERVERS"); });
    m_shell = std::make_unique<ApplicationShell>();
    m_dialogs.installAsCurrent();
    m_dialogs.clear();
    m_shell->start({DirectoryChoice::Kind::RadioBrowser, {}});
    Ui::MainWindow &ui = m_shell->mainWindow()->ui();
    const StationTableModel *model = m_shell->controller()->stationModel();
    QTRY_VERIFY_WITH_TIMEOUT(model->rowCount() > 0, kWaitMs);
    int row = 0;
    // Looks for a station that is not HLS and has an icon below /favicons/png/, since the colour
    // check at the end needs such an icon.
    while (row < model->rowCount()
           && (model->entryAt(row).hls || !model->entryAt(row).iconUrl.contains(u"/favicons/png/"_s)))
        ++row;
    // Without a match, row equals the row count and entryAt(row) below would be out of range.
    QVERIFY(row < model->rowCount());
    const QString icon = model->entryAt(row).iconUrl;
    ui.shoutcastStreamTable->selectRow(row);
    ui.playButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(ui.progressField->text(), u"Playing"_s, kWaitMs);

    // The desktop is given the kept copy, never the station's own address.
    QTRY_VERIFY_WITH_TIMEOUT(!m_shell->stationIcons()->cachedFile(icon).isEmpty(), kWaitMs);
    const QString file = m_shell->stationIcons()->cachedFile(icon);
    QTRY_COMPARE_WITH_TIMEOUT(qdbus_cast<QVariantMap>(playerProperty(u"Metadata"_s)).value(u"mpris:artUrl"_s).toString(),
                              QUrl::fromLocalFile(file).toString(), kWaitMs);
    // The icon's file name is the number its colour is made from: for "7.png" the part before the
    // dot is "7", and colourOf(7) gives the expected colour. This ties the stored file to the
    // chosen station, not just to any icon.
    const FaviconImages::Rgb colour = FaviconImages::colourOf(QUrl(icon).fileName().section(u'.', 0, 0).toInt());
    QCOMPARE(QImage(file).pixelColor(8, 8), QColor(colour.red, colour.green, colour.blue));

    m_shell->controller()->stopCurrentStation();
    // Once stopped, the metadata must not go on showing the last station's art.
    QTRY_VERIFY_WITH_TIMEOUT(
        !qdbus_cast<QVariantMap>(playerProperty(u"Metadata"_s)).contains(u"mpris:artUrl"_s), kWaitMs);
}

// Supplies main() with the application object the widgets need and runs the private slots in the
// order they are declared.
QTEST_MAIN(TestDesktopListening)
#include "tst_desktoplistening.moc"
