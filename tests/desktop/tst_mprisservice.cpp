/*
 * Drives the MPRIS service over a real session bus and checks both directions: changes to the
 * playback state must show up as D-Bus properties and signals, and remote calls must arrive at the
 * control. Each test gets a fresh state, control and registered service from init(). A second bus
 * connection, opened once in initTestCase(), plays the remote reader. Its blocking calls go
 * through offThread(), while this thread's event loop lets the service answer. The fake control
 * writes back to the same state, so the effect of a command can be read over the bus again.
 */
#include "MprisService.h"
#include "PlaybackControl.h"
#include "PlaybackState.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QEventLoop>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using Status = PlaybackState::Status;

namespace {

// Qt's own name for the second connection within this process, not a name on the bus.
// QDBusConnection(kClientConnection) finds it again from whichever thread asks.
const QString kClientConnection = u"mpris-client"_s;
const QString kRoot = u"org.mpris.MediaPlayer2"_s;
const QString kPlayer = u"org.mpris.MediaPlayer2.Player"_s;
// The path MPRIS reserves for "no current track"; the metadata must carry it while playback is
// stopped.
const QString kNoTrack = u"/org/mpris/MediaPlayer2/TrackList/NoTrack"_s;

// Stands in for the app: records what it was asked and answers the way the
// app does, through the playback state.
class FakeControl : public PlaybackControl
{
public:
    // Keeps a plain pointer, so the state has to outlive the control.
    explicit FakeControl(PlaybackState *state) : m_state(state) {}
    // Holds the calls in order. Tests compare the whole list, so an extra call fails them just as
    // a missing one does.
    QStringList calls;

    void play() override { record(u"play"_s, Status::Playing); }
    void pause() override { record(u"pause"_s, Status::Paused); }
    void playPause() override
    {
        // Only Playing turns into Paused; from Stopped as well as from Paused it starts playing.
        record(u"playPause"_s, m_state->status() == Status::Playing ? Status::Paused : Status::Playing);
    }
    void stop() override { record(u"stop"_s, Status::Stopped); }
    void setVolume(double volume) override
    {
        // Logs the value exactly as it arrives, without limiting it. When a remote asks for 1.5
        // and the log says "volume 1", the service must have limited it before calling here.
        calls.append(u"volume %1"_s.arg(volume));
        m_state->setVolume(volume);
    }
    // Raising and quitting leave the state alone, so the tests expect the status to stay as it
    // was.
    void raise() override { calls.append(u"raise"_s); }
    void quit() override { calls.append(u"quit"_s); }

private:
    void record(const QString &call, Status status)
    {
        calls.append(call);
        m_state->setStatus(status);
    }
    PlaybackState *m_state;
};

// Receives PropertiesChanged from the bus and passes it on as a signal a
// QSignalSpy can watch.
class PropertiesListener : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void seen(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);
public Q_SLOTS:
    // The parameter types must match both the SLOT() text used to connect and the D-Bus signature
    // of PropertiesChanged (a string, a map of variants, a list of strings), or nothing is
    // delivered.
    void onPropertiesChanged(const QString &interface, const QVariantMap &changed,
                             const QStringList &invalidated)
    {
        Q_EMIT seen(interface, changed, invalidated);
    }
};

// Blocking bus calls run on a thread of their own: the service answers on
// this thread's event loop, which a blocking call made here would stall.
bool offThread(const std::function<void()> &work)
{
    std::unique_ptr<QThread> thread(QThread::create(work));
    QEventLoop loop;
    // Tells a finished thread from an expired bound, since both end the loop.
    bool done = false;
    // The loop is the context object, so this runs on the calling thread although the worker emits
    // the signal, and done needs no lock.
    QObject::connect(thread.get(), &QThread::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit); // a bound for a hung bus, not a measure
    // Started only after the connection is made. If the work ends before exec() is entered, the
    // queued call simply waits there and then ends the loop.
    thread->start();
    loop.exec();
    // Waits even when the 20 seconds have passed: the work uses its caller's locals by reference,
    // and a QThread must not be destroyed while it runs.
    thread->wait();
    return done;
}

// Reads one property as a remote client would. The result is an invalid QVariant when the bus does
// not answer in time, which then fails the caller's comparison.
QVariant readProperty(const QString &interface, const QString &name)
{
    QVariant value;
    const bool done = offThread([&] {
        // Built inside the worker, because constructing a QDBusInterface already makes a blocking
        // call to introspect the remote object.
        QDBusInterface remote(MprisService::kServiceName, MprisService::kObjectPath, interface,
                              QDBusConnection(kClientConnection));
        value = remote.property(name.toLatin1().constData());
    });
    return done ? value : QVariant();
}

// The metadata as a reader sees it, with the track id reduced to whether it
// is the no-track path, one of ours, or neither.
QVariantMap readableMetadata(const QVariant &metadata)
{
    // Works on a copy and takes the track id out of it. The id differs from track to track, so
    // leaving it in would rule out comparing whole maps.
    QVariantMap map = metadata.toMap();
    const QString trackId = map.take(u"mpris:trackid"_s).value<QDBusObjectPath>().path();
    // For example "/org/tunora/x" becomes "ours", while a missing id yields an empty path and so
    // "bad: ", which no expected map contains.
    map.insert(u"track"_s, trackId == kNoTrack ? u"none"_s
                               : trackId.startsWith(u"/org/tunora/"_s) ? u"ours"_s
                                                                         : u"bad: "_s + trackId);
    return map;
}

} // namespace

// The tests share the process and its bus connections but no playback objects, so none depends on
// what another left behind.
class TestMprisService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void fixedProperties_data();
    void fixedProperties();
    void desktopEntryNamesOurDesktopFile();
    void metadata_data();
    void metadata();
    void commandsReachTheControl_data();
    void commandsReachTheControl();
    void propertiesChangedOnEveryChange();
    void secondInstanceTakesANameOfItsOwn();
    void withoutBusRegistrationFailsQuietly();

private:
    // Declared in the order in which they depend on each other: the control points to the state,
    // and the service is given both.
    std::unique_ptr<PlaybackState> m_state;
    std::unique_ptr<FakeControl> m_control;
    std::unique_ptr<MprisService> m_service;
};

void TestMprisService::initTestCase()
{
    // init() insists on the plain service name, so no other player using that name may be on this
    // bus.
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "the test needs a private session bus");
    // The reader on a connection of its own, so every call travels through the bus.
    QVERIFY(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kClientConnection).isConnected());
}

void TestMprisService::cleanupTestCase()
{
    QDBusConnection::disconnectFromBus(kClientConnection);
}

void TestMprisService::init()
{
    m_state = std::make_unique<PlaybackState>();
    m_control = std::make_unique<FakeControl>(m_state.get());
    m_service = std::make_unique<MprisService>(m_state.get(), m_control.get());
    QVERIFY(m_service->registerOnBus());
    // The exact name matters, since readProperty() and the remote calls address the service by it.
    // It also shows that the service of the test before has let go of the name.
    QCOMPARE(m_service->registeredName(), MprisService::kServiceName);
}

void TestMprisService::cleanup()
{
    // Taken down in reverse order, the service first, so that nothing is left holding a pointer to
    // a control or state already gone.
    m_service.reset();
    m_control.reset();
    m_state.reset();
}

void TestMprisService::fixedProperties_data()
{
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("Identity") << kRoot << u"Identity"_s << QVariant(u"Tunora"_s);
    QTest::newRow("DesktopEntry") << kRoot << u"DesktopEntry"_s << QVariant(u"org.tunora.Tunora"_s);
    QTest::newRow("CanQuit") << kRoot << u"CanQuit"_s << QVariant(true);
    QTest::newRow("CanRaise") << kRoot << u"CanRaise"_s << QVariant(true);
    QTest::newRow("HasTrackList") << kRoot << u"HasTrackList"_s << QVariant(false);
    QTest::newRow("SupportedUriSchemes") << kRoot << u"SupportedUriSchemes"_s
                                         << QVariant(QStringList{u"http"_s, u"https"_s});
    // Status and volume can change later; these rows check what a fresh state reports, which is
    // stopped and at full volume.
    QTest::newRow("PlaybackStatus") << kPlayer << u"PlaybackStatus"_s << QVariant(u"Stopped"_s);
    QTest::newRow("Volume") << kPlayer << u"Volume"_s << QVariant(1.0);
    // MPRIS defines Position as a 64-bit integer, hence the explicit type.
    QTest::newRow("Position") << kPlayer << u"Position"_s << QVariant(qlonglong(0));
    // With the lowest and the highest rate both at 1.0, clients are told that the speed cannot be
    // changed.
    for (const char *rate : {"Rate", "MinimumRate", "MaximumRate"})
        QTest::newRow(rate) << kPlayer << QString::fromLatin1(rate) << QVariant(1.0);
    for (const char *yes : {"CanPlay", "CanPause", "CanControl"})
        QTest::newRow(yes) << kPlayer << QString::fromLatin1(yes) << QVariant(true);
    for (const char *no : {"CanSeek", "CanGoNext", "CanGoPrevious"})
        QTest::newRow(no) << kPlayer << QString::fromLatin1(no) << QVariant(false);
}

void TestMprisService::fixedProperties()
{
    QFETCH(QString, interface);
    QFETCH(QString, property);
    QFETCH(QVariant, expected);
    QCOMPARE(readProperty(interface, property), expected);
}

void TestMprisService::desktopEntryNamesOurDesktopFile()
{
    const QString entry = readProperty(kRoot, u"DesktopEntry"_s).toString();
    // An empty entry, which a failed read would also give, would make the check below look for a
    // file called just ".desktop".
    QVERIFY(!entry.isEmpty());
    // MPRIS gives the desktop entry without its suffix, so "org.tunora.Tunora" must have a file
    // org.tunora.Tunora.desktop among the source resources.
    QVERIFY(QFileInfo::exists(QStringLiteral(TUNORA_SOURCE_RESOURCES) + u'/' + entry + u".desktop"_s));
    const QStringList types = readProperty(kRoot, u"SupportedMimeTypes"_s).toStringList();
    QVERIFY(types.contains(u"audio/mpeg"_s));
}

void TestMprisService::metadata_data()
{
    QTest::addColumn<Status>("status");
    QTest::addColumn<QString>("station");
    QTest::addColumn<QString>("song");
    QTest::addColumn<QUrl>("icon");
    QTest::addColumn<QVariantMap>("expected");

    const QString station = u"Radio One"_s;
    // The space in the file name is deliberate: the art URL must arrive percent-encoded, as
    // radio%20one.png.
    const QUrl icon = QUrl::fromLocalFile(u"/home/listener/.cache/Tunora/icons/radio one.png"_s);
    // Station, song and icon are all set here, yet none of them may show while playback is
    // stopped.
    QTest::newRow("stopped") << Status::Stopped << station << u"A - B"_s << icon
                             << QVariantMap{{u"track"_s, u"none"_s}};
    // The song text is split at " - " into artist and title. The artist is a list because MPRIS
    // allows several, and the station takes the place of the album.
    QTest::newRow("artist and title")
        << Status::Playing << station << u"Daft Punk - One More Time"_s << icon
        << QVariantMap{{u"track"_s, u"ours"_s},
                       {u"xesam:title"_s, u"One More Time"_s},
                       {u"xesam:artist"_s, QStringList{u"Daft Punk"_s}},
                       {u"xesam:album"_s, station},
                       {u"mpris:artUrl"_s, u"file:///home/listener/.cache/Tunora/icons/radio%20one.png"_s}};
    // Without a separator the whole text is the title and there is no artist key. An empty icon
    // likewise leaves its key out instead of sending an empty URL, and a paused station keeps its
    // metadata.
    QTest::newRow("title alone, no icon, paused")
        << Status::Paused << station << u"News at noon"_s << QUrl()
        << QVariantMap{{u"track"_s, u"ours"_s},
                       {u"xesam:title"_s, u"News at noon"_s},
                       {u"xesam:album"_s, station}};
    // Until a song is known the station's name serves as the title too, so that a client has
    // something to show.
    QTest::newRow("no song yet")
        << Status::Playing << station << QString() << QUrl()
        << QVariantMap{{u"track"_s, u"ours"_s},
                       {u"xesam:title"_s, station},
                       {u"xesam:album"_s, station}};
}

void TestMprisService::metadata()
{
    QFETCH(Status, status);
    QFETCH(QString, station);
    QFETCH(QString, song);
    QFETCH(QUrl, icon);
    QFETCH(QVariantMap, expected);

    m_state->setStationName(station);
    m_state->setSongTitle(song);
    m_state->setIconUrl(icon);
    m_state->setStatus(status);
    // Whole maps are compared, so a key too many fails as well as a wrong value.
    QCOMPARE(readableMetadata(readProperty(kPlayer, u"Metadata"_s)), expected);
}

void TestMprisService::commandsReachTheControl_data()
{
    QTest::addColumn<Status>("before");
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariant>("volume"); // set instead of calling a method when valid
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("statusAfter");
    QTest::addColumn<double>("volumeAfter");

    // Each row gives the state before, the remote action, and then the calls, status and volume
    // expected afterwards.
    QTest::newRow("PlayPause when stopped") << Status::Stopped << kPlayer << u"PlayPause"_s << QVariant()
                                            << QStringList{u"playPause"_s} << u"Playing"_s << 1.0;
    QTest::newRow("PlayPause when playing") << Status::Playing << kPlayer << u"PlayPause"_s << QVariant()
                                            << QStringList{u"playPause"_s} << u"Paused"_s << 1.0;
    QTest::newRow("Play") << Status::Paused << kPlayer << u"Play"_s << QVariant()
                          << QStringList{u"play"_s} << u"Playing"_s << 1.0;
    QTest::newRow("Pause") << Status::Playing << kPlayer << u"Pause"_s << QVariant()
                           << QStringList{u"pause"_s} << u"Paused"_s << 1.0;
    QTest::newRow("Stop") << Status::Playing << kPlayer << u"Stop"_s << QVariant()
                          << QStringList{u"stop"_s} << u"Stopped"_s << 1.0;
    // Both methods must answer without an error, yet reach the control with nothing, in line with
    // CanGoNext and CanGoPrevious being false.
    for (const char *ignored : {"Next", "Previous"})
        QTest::newRow(ignored) << Status::Playing << kPlayer << QString::fromLatin1(ignored) << QVariant()
                               << QStringList() << u"Playing"_s << 1.0;
    QTest::newRow("Raise") << Status::Playing << kRoot << u"Raise"_s << QVariant()
                           << QStringList{u"raise"_s} << u"Playing"_s << 1.0;
    QTest::newRow("Quit") << Status::Playing << kRoot << u"Quit"_s << QVariant()
                          << QStringList{u"quit"_s} << u"Playing"_s << 1.0;
    // The volume rows leave the method empty, since a valid volume makes the test write the
    // property instead.
    QTest::newRow("Volume") << Status::Playing << kPlayer << QString() << QVariant(0.25)
                            << QStringList{u"volume 0.25"_s} << u"Playing"_s << 0.25;
    // 1.5 is cut to 1 and, in the next row, -0.5 is raised to 0. The control must see the limited
    // value and the bus must report it back.
    QTest::newRow("Volume above full") << Status::Playing << kPlayer << QString() << QVariant(1.5)
                                       << QStringList{u"volume 1"_s} << u"Playing"_s << 1.0;
    QTest::newRow("Volume below silence") << Status::Playing << kPlayer << QString() << QVariant(-0.5)
                                          << QStringList{u"volume 0"_s} << u"Playing"_s << 0.0;
}

void TestMprisService::commandsReachTheControl()
{
    QFETCH(Status, before);
    QFETCH(QString, interface);
    QFETCH(QString, method);
    QFETCH(QVariant, volume);
    QFETCH(QStringList, calls);
    QFETCH(QString, statusAfter);
    QFETCH(double, volumeAfter);

    m_state->setStationName(u"Radio One"_s);
    // Set directly on the state and not through the control, so the list of calls is still empty
    // when the remote action arrives.
    m_state->setStatus(before);
    QString error;
    // Both kinds of request wait for their reply, and offThread() joins the worker, so error and
    // the control's calls can be read here without a race.
    QVERIFY(offThread([&] {
        QDBusInterface remote(MprisService::kServiceName, MprisService::kObjectPath, interface,
                              QDBusConnection(kClientConnection));
        if (volume.isValid()) {
            if (!remote.setProperty("Volume", volume))
                error = remote.lastError().message() + u" (Volume)"_s;
        } else {
            const QDBusMessage reply = remote.call(method);
            // A method the service does not offer would also end up here, as an error reply.
            if (reply.type() == QDBusMessage::ErrorMessage)
                error = reply.errorMessage();
        }
    }));
    QCOMPARE(error, QString());
    QCOMPARE(m_control->calls, calls);
    // Read over the bus again, which closes the circle: the remote call reached the control, the
    // control changed the state, and the service reports it.
    QCOMPARE(readProperty(kPlayer, u"PlaybackStatus"_s).toString(), statusAfter);
    QCOMPARE(readProperty(kPlayer, u"Volume"_s).toDouble(), volumeAfter);
}

void TestMprisService::propertiesChangedOnEveryChange()
{
    PropertiesListener listener;
    // Subscribed on the reader's connection, so the signals really cross the bus. They are
    // delivered while this thread's event loop runs.
    QVERIFY(QDBusConnection(kClientConnection)
                .connect(MprisService::kServiceName, MprisService::kObjectPath,
                         u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s, &listener,
                         SLOT(onPropertiesChanged(QString, QVariantMap, QStringList))));
    QSignalSpy seen(&listener, &PropertiesListener::seen);

    // One change to the state and the properties its signal must name. The names are listed
    // alphabetically because they are compared with the keys of a QVariantMap, which are sorted.
    struct Step
    {
        const char *name;
        std::function<void()> change;
        QStringList changed;
    };
    // The steps build on one another and their order counts: each starts from the state the one
    // before left, and the track ids checked at the end are picked by position.
    const Step steps[] = {
        {"starts playing", [&] { m_state->setStatus(Status::Playing); }, {u"Metadata"_s, u"PlaybackStatus"_s}},
        {"the song changes", [&] { m_state->setSongTitle(u"A - B"_s); }, {u"Metadata"_s}},
        {"the same song again: nothing", [&] { m_state->setSongTitle(u"A - B"_s); }, {}},
        {"the icon arrives", [&] { m_state->setIconUrl(QUrl::fromLocalFile(u"/tmp/i.png"_s)); }, {u"Metadata"_s}},
        {"the volume changes", [&] { m_state->setVolume(0.5); }, {u"Volume"_s}},
        {"pauses", [&] { m_state->setStatus(Status::Paused); }, {u"PlaybackStatus"_s}},
        {"another station", [&] { m_state->setStationName(u"Radio Two"_s); }, {u"Metadata"_s}},
        {"stops", [&] { m_state->setStatus(Status::Stopped); }, {u"Metadata"_s, u"PlaybackStatus"_s}},
    };
    QStringList trackIds;
    for (const Step &step : steps) {
        const qsizetype before = seen.size();
        step.change();
        // A change that says nothing is checked by the next one arriving first.
        if (step.changed.isEmpty())
            continue;
        // The signal may already be in when this line is reached, and waiting then would wait for
        // another one; hence the size is checked first.
        QVERIFY2(seen.size() > before || seen.wait(20000), step.name);
        // Exactly one signal for each change, also where two properties change together, as when
        // playback starts.
        QCOMPARE(seen.size(), before + 1);
        const QList<QVariant> signal = seen.last();
        QCOMPARE(signal.at(0).toString(), kPlayer);
        const QVariantMap changed = signal.at(1).toMap();
        QVERIFY2(changed.keys() == step.changed, step.name);
        if (changed.contains(u"Volume"_s))
            QCOMPARE(changed.value(u"Volume"_s).toDouble(), 0.5);
        // The value announced must be the one a client gets when it asks now.
        if (changed.contains(u"PlaybackStatus"_s))
            QCOMPARE(changed.value(u"PlaybackStatus"_s), readProperty(kPlayer, u"PlaybackStatus"_s));
        if (changed.contains(u"Metadata"_s)) {
            // A map nested in a signal's arguments arrives still packed as a QDBusArgument, so it
            // has to be unpacked before its keys can be read.
            const QDBusArgument metadata = changed.value(u"Metadata"_s).value<QDBusArgument>();
            const QVariantMap map = qdbus_cast<QVariantMap>(metadata);
            trackIds.append(map.value(u"mpris:trackid"_s).value<QDBusObjectPath>().path());
            QCOMPARE(readableMetadata(map), readableMetadata(readProperty(kPlayer, u"Metadata"_s)));
        }
    }
    // A new song or station is a new track; the icon is not.
    QCOMPARE(trackIds.size(), 5);
    QVERIFY(trackIds[0] != trackIds[1]);
    QCOMPARE(trackIds[2], trackIds[1]);
    QVERIFY(trackIds[3] != trackIds[2]);
    QCOMPARE(trackIds[4], kNoTrack);
}

void TestMprisService::secondInstanceTakesANameOfItsOwn()
{
    const QString name = u"second-instance"_s;
    {
        // A connection of its own makes this a separate client to the bus, as a second running app
        // would be. The service from init() still holds the plain name at this point.
        const QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        PlaybackState state;
        FakeControl control(&state);
        MprisService second(&state, &control, other);
        QVERIFY(second.registerOnBus());
        // Only the beginning is checked; what follows ".instance" is left to the service.
        QVERIFY(second.registeredName().startsWith(MprisService::kServiceName + u".instance"_s));
    }
    // Comes after the inner block, so the second service is gone before its connection is closed.
    QDBusConnection::disconnectFromBus(name);
}

void TestMprisService::withoutBusRegistrationFailsQuietly()
{
    // Quietly: not a warning on the way.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    const QString name = u"no-bus"_s;
    {
        // Nothing exists at this path, so connecting fails and leaves a connection object that is
        // not connected.
        const QDBusConnection noBus =
            QDBusConnection::connectToBus(u"unix:path=/nonexistent/tunora-bus"_s, name);
        QVERIFY(!noBus.isConnected());
        PlaybackState state;
        FakeControl control(&state);
        MprisService service(&state, &control, noBus);
        QVERIFY(!service.registerOnBus());
        QVERIFY(!service.isRegistered());
        // Changes to the state still reach a service without a bus. They must pass without a
        // warning and without making it count as registered.
        state.setStatus(Status::Playing);
        state.setSongTitle(u"A - B"_s);
        QVERIFY(!service.isRegistered());
    }
    QDBusConnection::disconnectFromBus(name);
}

QTEST_GUILESS_MAIN(TestMprisService)
#include "tst_mprisservice.moc"
