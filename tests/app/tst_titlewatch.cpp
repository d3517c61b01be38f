// The title watch on a private session bus: songs learned from the real
// sample stations (by probe, from the player, from the Icecast directory),
// matched against the watch list, told by a notification server of the
// test's own, and its Play action playing the station in the window.
#include "ApplicationShell.h"
#include "Catalogue.h"
#include "IcecastSource.h"
#include "MainWindow.h"
#include "MyStations.h"
#include "PlaybackSession.h"
#include "PreferencesDialog.h"
#include "Recording.h"
#include "RecordingFolderChoice.h"
#include "SampleDirectoryServer.h"
#include "ScriptedDialogs.h"
#include "StreamRecorder.h"
#include "TestEnvironment.h"
#include "TitleMatcher.h"
#include "TitleWatchRunner.h"
#include "TitleWatchWindow.h"
#include "TunoraController.h"
#include "WatchList.h"
#include "WatchNotifier.h"
#include "SongProbePool.h"
#include "WatchedStationProbes.h"
#include "ui_MainWindow.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSet>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWaitMs = 30000;
const QString kServiceConnection = u"notification-service"_s;
const QString kWatched = u"Miles Davis - So What"_s;

struct NotifyCall
{
    uint replacesId = 0;
    QString summary;
    QString body;
    QStringList actions;
    uint id = 0;
};

// A notification server as small as the protocol allows: records each
// Notify, hands out fresh ids, and tells of what the user does as a real
// one would (ActionInvoked, NotificationClosed).
class FakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QList<NotifyCall> calls;
    QList<uint> ids;

    // The title watch's notifications: those with a Play action (the new
    // song's, which the application also sends, have none).
    QList<NotifyCall> watchCalls() const
    {
        QList<NotifyCall> watch;
        for (const NotifyCall &call : calls) {
            if (!call.actions.isEmpty())
                watch.append(call);
        }
        return watch;
    }

public Q_SLOTS:
    QStringList GetCapabilities() { return {u"body"_s, u"actions"_s}; }
    uint Notify(const QString &, uint replacesId, const QString &, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &, int)
    {
        calls.append({replacesId, summary, body, actions, m_nextId});
        ids.append(m_nextId);
        Q_EMIT notified();
        return m_nextId++;
    }

Q_SIGNALS:
    void ActionInvoked(uint id, const QString &action_key);
    void NotificationClosed(uint id, uint reason);
    void notified();

private:
    uint m_nextId = 7;
};

// Once this returns, the service has taken every call the application's
// connection sent before: messages of one connection arrive in order.
bool serviceCaughtUp()
{
    QDBusPendingCallWatcher ping(QDBusConnection::sessionBus().asyncCall(QDBusMessage::createMethodCall(
        u"org.freedesktop.Notifications"_s, u"/org/freedesktop/Notifications"_s, u"org.freedesktop.DBus.Peer"_s,
        u"Ping"_s)));
    QSignalSpy pinged(&ping, &QDBusPendingCallWatcher::finished);
    return (ping.isFinished() || pinged.wait(kWaitMs)) && !ping.isError();
}

DirectoryEntry station(const QString &name, const QString &address)
{
    DirectoryEntry e;
    e.streamDescription = name;
    e.urlPlaylist = address;
    e.addressKind = DirectoryEntry::AddressKind::Resolvable;
    return e;
}

} // namespace

class TestTitleWatch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void watchFiresOncePerSong();
    void directorySongsOnEachFetch();
    void playActionPlaysTheStation();
    void editedInItsWindowAndOnTheRows();
    void alsoRecordRecordsUntilTheSongChanges();

private:
    TestEnvironment m_env;
    ScriptedDialogs m_dialogs;
    QDBusConnection m_serviceBus{QString()};
    std::unique_ptr<FakeNotifications> m_service;
};

void TestTitleWatch::initTestCase()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "the test needs a private session bus");
    // The service on a connection of its own, so calls travel through the bus.
    m_serviceBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kServiceConnection);
    QVERIFY(m_serviceBus.isConnected());
}

void TestTitleWatch::cleanupTestCase()
{
    QDBusConnection::disconnectFromBus(kServiceConnection);
}

void TestTitleWatch::init()
{
    // Each test begins with no watch and no station kept.
    QFile::remove(WatchList::defaultFilePath());
    QFile::remove(MyStations::defaultFilePath());
    QSettings().remove(QLatin1StringView(RecordingFolderChoice::kSettingsKey));
    m_service = std::make_unique<FakeNotifications>();
    QVERIFY(m_serviceBus.registerObject(u"/org/freedesktop/Notifications"_s, m_service.get(),
                                        QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    QVERIFY(m_serviceBus.registerService(u"org.freedesktop.Notifications"_s));
}

void TestTitleWatch::cleanup()
{
    m_serviceBus.unregisterService(u"org.freedesktop.Notifications"_s);
    m_serviceBus.unregisterObject(u"/org/freedesktop/Notifications"_s);
    m_service.reset();
}

// A watched station probed round after round while it plays the watched
// song: one notification. Another song, then the watched one again: a
// second. Play on it asks for the station; other actions and other
// notifications' ids do not.
void TestTitleWatch::watchFiresOncePerSong()
{
    SampleDirectoryServer server;
    QVERIFY(server.listen());
    server.setStreamTitles({kWatched});
    QTemporaryDir dir;
    WatchList watches(dir.filePath(u"watches.json"_s));
    QVERIFY(watches.add(u"miles davis"_s));
    MyStations mine(dir.filePath(u"mystations.json"_s));
    const DirectoryEntry watched = station(u"Jazz &amp; More"_s, server.playlistUrl(1001));
    QVERIFY(mine.add(watched));
    QVERIFY(mine.setWatched(watched.urlPlaylist, true));
    PlaybackSession session;

    SongProbePool pool;
    pool.setKeepMs(100);
    TitleWatchRunner runner(&watches, &mine, &session, &pool);
    runner.probes()->setIntervalMs(200);
    QSignalSpy learned(runner.probes(), &WatchedStationProbes::learned);
    QSignalSpy notified(m_service.get(), &FakeNotifications::notified);
    runner.start();
    QVERIFY(notified.wait(kWaitMs));
    // Rounds go on hearing the same song; none is told again.
    QTRY_VERIFY_WITH_TIMEOUT(learned.size() >= 4, kWaitMs);
    QVERIFY(serviceCaughtUp());
    QCOMPARE(m_service->calls.size(), 1);
    const NotifyCall &call = m_service->calls.constFirst();
    QCOMPARE(call.summary, kWatched);
    QCOMPARE(call.body, u"Now on Jazz & More"_s);
    QCOMPARE(call.actions, (QStringList{u"play"_s, u"Play"_s}));
    QCOMPARE(call.replacesId, 0u);

    server.setStreamTitles({u"Nina Simone - Feeling Good"_s});
    QTRY_COMPARE_WITH_TIMEOUT(learned.constLast().at(1).toString(), u"Nina Simone - Feeling Good"_s, kWaitMs);
    server.setStreamTitles({kWatched});
    QTRY_COMPARE_WITH_TIMEOUT(m_service->calls.size(), 2, kWaitMs);
    QCOMPARE(m_service->calls.constLast().summary, kWatched);
    QVERIFY(m_service->ids.at(0) != m_service->ids.at(1)); // one of its own, not a replacement

    QSignalSpy play(&runner, &TitleWatchRunner::playRequested);
    Q_EMIT m_service->ActionInvoked(m_service->ids.at(0) + 100, u"play"_s); // not ours
    Q_EMIT m_service->ActionInvoked(m_service->ids.at(0), u"default"_s);    // not Play
    Q_EMIT m_service->ActionInvoked(m_service->ids.at(0), u"play"_s);
    QVERIFY(play.wait(kWaitMs));
    QCOMPARE(play.size(), 1);
    QCOMPARE(play.constFirst().constFirst().value<DirectoryEntry>().urlPlaylist, watched.urlPlaylist);

    // Closed: its Play can no longer come.
    QSignalSpy done(runner.notifier(), &WatchNotifier::done);
    Q_EMIT m_service->NotificationClosed(m_service->ids.at(0), 2);
    QVERIFY(done.wait(kWaitMs));
    Q_EMIT m_service->ActionInvoked(m_service->ids.at(0), u"play"_s);
    Q_EMIT m_service->ActionInvoked(m_service->ids.at(1), u"play"_s);
    QVERIFY(play.wait(kWaitMs));
    QCOMPARE(play.size(), 2); // the second notification's, the first's not again
}

// The Icecast directory fetched: its songs are matched, each station
// once; read from the copy kept (an hour old, perhaps), they are not.
void TestTitleWatch::directorySongsOnEachFetch()
{
    SampleDirectoryServer server;
    QVERIFY(server.listen());
    QTemporaryDir dir;
    WatchList watches(dir.filePath(u"watches.json"_s));
    MyStations mine(dir.filePath(u"mystations.json"_s));
    PlaybackSession session;
    SongProbePool pool;
    TitleWatchRunner runner(&watches, &mine, &session, &pool);
    runner.start();
    // A song the directory names, on a handful of its streams at most.
    QString song;
    for (const Catalogue::Station &s : server.catalogue().stations()) {
        if (!s.song.isEmpty()) {
            song = s.song;
            break;
        }
    }
    QVERIFY(watches.add(song));

    IcecastSource fetched{QUrl(server.ypXmlUrl())};
    connect(&fetched, &DirectorySource::songsRefreshed, &runner, &TitleWatchRunner::directorySongs);
    QSignalSpy refreshed(&fetched, &DirectorySource::songsRefreshed);
    fetched.loadFrontPage();
    QVERIFY(refreshed.wait(kWaitMs));
    const auto stations = refreshed.constFirst().constFirst().value<QList<DirectoryEntry>>();
    QVERIFY(stations.size() > 1000);
    const TitleMatcher matcher({TitleWatch{song}});
    QSet<QString> matching;
    for (const DirectoryEntry &s : stations) {
        QVERIFY(!s.currentSong.isEmpty());
        if (matcher.match(s.currentSong))
            matching.insert(s.urlPlaylist);
    }
    QVERIFY(!matching.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(m_service->calls.size(), matching.size(), kWaitMs);

    // The same songs again: no news.
    runner.directorySongs(stations);
    QVERIFY(serviceCaughtUp());
    QCOMPARE(m_service->calls.size(), matching.size());

    IcecastSource fromCopy{QUrl(server.ypXmlUrl())};
    QSignalSpy copyRefreshed(&fromCopy, &DirectorySource::songsRefreshed);
    QSignalSpy ready(&fromCopy, &DirectorySource::frontPageReady);
    fromCopy.loadFrontPage();
    QVERIFY(ready.wait(kWaitMs));
    QCOMPARE(copyRefreshed.size(), 0);
    QCOMPARE(server.timesRequested(u"/yp.xml"_s), 1);
}

// The whole application: a My station marked Watch that plays the watched
// song is told at start; Play on the notification plays it in the window;
// the player hearing the same song tells nothing new; another station
// played with that song is told.
void TestTitleWatch::playActionPlaysTheStation()
{
    SampleDirectoryServer server;
    QVERIFY(server.listen());
    server.setStreamTitles({kWatched});
    const DirectoryEntry watched = station(u"Blue Note Radio"_s, server.playlistUrl(1001));
    {
        MyStations mine;
        QVERIFY(mine.add(watched));
        QVERIFY(mine.setWatched(watched.urlPlaylist, true));
        WatchList watches;
        QVERIFY(watches.add(u"Miles Davis"_s));
    }
    auto shell = std::make_unique<ApplicationShell>();
    m_dialogs.installAsCurrent();
    m_dialogs.clear();
    shell->start({DirectoryChoice::Kind::Sample, {}});
    QTRY_COMPARE_WITH_TIMEOUT(m_service->watchCalls().size(), 1, kWaitMs);
    const NotifyCall told = m_service->watchCalls().constFirst();
    QCOMPARE(told.summary, kWatched);
    QCOMPARE(told.body, u"Now on Blue Note Radio"_s);
    PlaybackSession *session = shell->controller()->session();
    QCOMPARE(session->state(), PlaybackSession::State::Stopped);

    Q_EMIT m_service->ActionInvoked(told.id, u"play"_s);
    QTRY_COMPARE_WITH_TIMEOUT(session->state(), PlaybackSession::State::Playing, kWaitMs);
    QCOMPARE(session->entry()->urlPlaylist, watched.urlPlaylist);
    QCOMPARE(session->stationName(), u"Blue Note Radio"_s);
    QTRY_COMPARE_WITH_TIMEOUT(session->song(), kWatched, kWaitMs);
    QVERIFY(serviceCaughtUp());
    QCOMPARE(m_service->watchCalls().size(), 1);

    // Another station, not among My stations: the player's song is enough.
    shell->controller()->playAddress(server.streamUrls(1002).constFirst());
    QTRY_COMPARE_WITH_TIMEOUT(m_service->watchCalls().size(), 2, kWaitMs);
    QCOMPARE(m_service->watchCalls().constLast().summary, kWatched);
    QCOMPARE(session->entry()->urlPlaylist, server.streamUrls(1002).constFirst());

    shell->controller()->stopCurrentStation();
    shell.reset();
    QCOMPARE(m_dialogs.countTitled(u"Player error."_s), 0);
}

// Preferences opens the watched titles' window, where they are added,
// marked "Also record" and removed; a My stations row's "Watch" marks and
// unmarks its station.
void TestTitleWatch::editedInItsWindowAndOnTheRows()
{
    {
        MyStations mine;
        QVERIFY(mine.add(station(u"Blue Note Radio"_s, u"http://127.0.0.1:9/blue"_s)));
    }
    auto shell = std::make_unique<ApplicationShell>();
    m_dialogs.installAsCurrent();
    m_dialogs.clear();
    shell->start({DirectoryChoice::Kind::Sample, {}});
    WatchList *watches = shell->watchList();
    QVERIFY(watches->watches().isEmpty());

    PreferencesDialog *preferences = shell->showPreferences();
    preferences->titleWatchButton()->click();
    auto *window = shell->mainWindow()->findChild<TitleWatchWindow *>();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(!window->addButton()->isEnabled());
    window->wordsField()->setText(u"Miles Davis"_s);
    window->addButton()->click();
    window->wordsField()->setText(u"bohemian"_s);
    QTest::keyClick(window->wordsField(), Qt::Key_Return);
    window->wordsField()->setText(u"MILES davis"_s);
    window->addButton()->click(); // watched already: refused, the text left for a correction
    QCOMPARE(window->wordsField()->text(), u"MILES davis"_s);
    QCOMPARE(window->table()->rowCount(), 2);
    QCOMPARE(window->table()->item(1, 0)->text(), u"bohemian"_s);
    window->table()->item(0, 1)->setCheckState(Qt::Checked);
    window->table()->selectRow(1);
    window->removeButton()->click();
    QCOMPARE(watches->watches(), QList<TitleWatch>{(TitleWatch{u"Miles Davis"_s, true})});
    QCOMPARE(WatchList().watches(), watches->watches()); // kept at once
    preferences->reject();
    // Opened again: the same window, brought forward.
    QCOMPARE(shell->showTitleWatch(), window);

    Ui::MainWindow &ui = shell->mainWindow()->ui();
    ui.tabView->setCurrentWidget(ui.personalTab);
    ui.myStreamTable->selectRow(0);
    QAction *watch = shell->controller()->watchAction();
    QVERIFY(watch->isEnabled());
    QVERIFY(ui.myStreamTable->actions().contains(watch));
    QVERIFY(!watch->isChecked());
    watch->trigger();
    QVERIFY(shell->controller()->myStations()->isWatched(u"http://127.0.0.1:9/blue"_s));
    QVERIFY(watch->isChecked());
    watch->trigger();
    QVERIFY(shell->controller()->myStations()->watchedStations().isEmpty());
    QVERIFY(!watch->isChecked());
    shell.reset();
}

// A watch that also records: with no folder chosen for recordings yet,
// nothing is recorded and the notification says so; with one, the real
// ripper records the station into it until the song changes.
void TestTitleWatch::alsoRecordRecordsUntilTheSongChanges()
{
    SampleDirectoryServer server;
    QVERIFY(server.listen());
    server.setStreamTitles({kWatched, u"Nina Simone - Feeling Good"_s});
    server.setTitleInterval(2);
    QTemporaryDir dir;
    WatchList watches(dir.filePath(u"watches.json"_s));
    QVERIFY(watches.add(u"So What"_s, true));
    MyStations mine(dir.filePath(u"mystations.json"_s));
    const DirectoryEntry first = station(u"First"_s, server.playlistUrl(1001));
    const DirectoryEntry second = station(u"Second"_s, server.playlistUrl(1002));
    QVERIFY(mine.add(QList<DirectoryEntry>{first, second}) == 2);
    QVERIFY(mine.setWatched(first.urlPlaylist, true));
    PlaybackSession session;
    StreamRecorder recorder;
    SongProbePool pool;
    pool.setKeepMs(100);
    TitleWatchRunner runner(&watches, &mine, &session, &pool);
    runner.probes()->setIntervalMs(200);
    runner.start();
    QTRY_COMPARE_WITH_TIMEOUT(m_service->calls.size(), 1, kWaitMs);
    QCOMPARE(m_service->calls.constFirst().body,
             u"Now on First\nNot recorded: no folder has been chosen for recordings yet."_s);
    QVERIFY(recorder.recordings().empty());

    QTemporaryDir folder;
    RecordingFolderChoice::remember(folder.path());
    QVERIFY(mine.setWatched(second.urlPlaylist, true));
    QTRY_COMPARE_WITH_TIMEOUT(m_service->calls.size(), 2, kWaitMs);
    QCOMPARE(m_service->calls.constLast().body, u"Now on Second\nRecording until the song changes."_s);
    QCOMPARE(recorder.recordings().size(), size_t(1));
    Recording *recording = recorder.recordings().front();
    // The songs the ripper names, each once, until it ends (the first may
    // have been named before this test listens).
    QStringList songs;
    connect(recording, &Recording::changed, this, [&songs, recording] {
        const QString song = recording->currentSong().trimmed();
        if (!song.isEmpty() && (songs.isEmpty() || songs.constLast() != song))
            songs.append(song);
    });
    QTRY_VERIFY_WITH_TIMEOUT(recording->hasEnded(), 60000);
    QVERIFY2(!recording->hasFailed(), qPrintable(recording->errorMessage()));
    QCOMPARE(recording->currentSong().trimmed(), u"Nina Simone - Feeling Good"_s);
    QVERIFY2(songs == QStringList{u"Nina Simone - Feeling Good"_s}
                 || songs == (QStringList{kWatched, u"Nina Simone - Feeling Good"_s}),
             qPrintable(songs.join(u" | "_s)));
}

QTEST_MAIN(TestTitleWatch)
#include "tst_titlewatch.moc"
