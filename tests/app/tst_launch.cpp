// Starting Tunora with locations, and starting it again, on a private
// session bus: the real `tunora` program as the later start (and as the
// first, in one case), the application as main() builds it as the first.
// A later start brings the first window forward and hands it what it was
// given; only the first reads and writes My stations.
#include "ApplicationShell.h"
#include "Catalogue.h"
#include "LaunchLocations.h"
#include "MainWindow.h"
#include "MprisService.h"
#include "MyStations.h"
#include "SampleDirectoryServer.h"
#include "ScriptedDialogs.h"
#include "SingleInstance.h"
#include "StationHistory.h"
#include "TestEnvironment.h"
#include "TunoraController.h"
#include "ui_MainWindow.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <csignal>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// An upper bound, not a delay: the waits that use it return as soon as their condition holds, so a
// generous value costs time only when something fails.
constexpr int kWaitMs = 30000;
// Names a bus connection separate from QDBusConnection::sessionBus(). initTestCase() opens it and
// cleanupTestCase() closes it; playbackStatus() finds it again by this name, so it can be used
// only between the two.
const QString kClient = u"launch-client"_s;

QString programPath()
{
    return TestEnvironment::binaryDir() + u"/src/app/tunora"_s;
}

// The player's status, asked over the bus without blocking this thread
// (which may be the one that answers).
QString playbackStatus()
{
    QDBusMessage message = QDBusMessage::createMethodCall(MprisService::kServiceName, MprisService::kObjectPath,
                                                          u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    // Get takes the interface first and the property second.
    message << u"org.mpris.MediaPlayer2.Player"_s << u"PlaybackStatus"_s;
    QDBusPendingCallWatcher watcher(QDBusConnection(kClient).asyncCall(message, kWaitMs));
    QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
    // A reply already in needs no wait. Otherwise wait() turns the event loop, which lets a player
    // living in this same process answer.
    if (!watcher.isFinished())
        finished.wait(kWaitMs);
    const QDBusMessage reply = watcher.reply();
    // The answer is one argument, a QDBusVariant around the value, so it is unwrapped twice before
    // it reads "Playing". A reply without arguments gives an empty string, which the QTRY_ callers
    // take as "not yet" and ask again.
    return reply.arguments().isEmpty() ? QString()
                                       : reply.arguments().constFirst().value<QDBusVariant>().variant().toString();
}

// Keeps the order of the list, so comparing two results also checks the order and number of the
// stations.
QStringList addresses(const QList<DirectoryEntry> &stations)
{
    QStringList out;
    for (const DirectoryEntry &e : stations)
        out.append(e.urlPlaylist);
    return out;
}

// My stations as the real program keeps them (see programEnvironment()).
QString programStationsPath()
{
    // Spells out the organisation and application folders rather than taking them from
    // QCoreApplication, so it does not depend on this process's names; initTestCase() checks that
    // both ways lead to the same file.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + u"/Tunora/Tunora/mystations.json"_s;
}

// Replaces what the file held. The file is closed when the function returns, so a program started
// afterwards reads all the bytes.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

// Drives a first start and later starts against one sample server. The first is either built in
// this process by startFirst() or run as a QProcess; later starts go through runLater(), and the
// effects are read from the controller, the stations file, the bus and the server's count of open
// streams. The environment, dialogs and server last for the whole run, while m_instance and
// m_shell belong to one test and are dropped by cleanup().
class TestLaunch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test calls this after every test function and every data row, also after a failed one, so
    // each begins without a shell, an open stream or a stations file.
    void cleanup();
    void locationsFromTheCommandLine_data();
    void locationsFromTheCommandLine();
    void laterStartBringsTheWindowForwardAndPlays_data();
    void laterStartBringsTheWindowForwardAndPlays();
    void playlistFileGoesToTheFirstWhichAloneWrites();
    void locationsThatAreNeitherAreSaid_data();
    void locationsThatAreNeitherAreSaid();
    void realProgramPlaysItsAddressAndLaterStartsLeave();
    void nameFreeOnceTheFirstIsKilled();
    void withoutABusEveryStartRuns();

private:
    // The application as main() starts it: the name first, then the window.
    void startFirst();
    QProcessEnvironment programEnvironment() const;
    // Runs the real program to its end, this thread's event loop turning
    // meanwhile (the first may be this process); its exit status, or -1.
    int runLater(const QStringList &arguments, const QString &folder = QString());

    TestEnvironment m_env;
    ScriptedDialogs m_dialogs;
    SampleDirectoryServer m_server;
    // TMPDIR of the programs started here, removed with the fixture. withoutABusEveryStartRuns()
    // also takes from it the path of a socket that does not exist.
    QTemporaryDir m_programTemp;
    // Declared before m_shell so that it is destroyed after it: serveLaunches() is given a bare
    // pointer to this object.
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<ApplicationShell> m_shell;
};

void TestLaunch::initTestCase()
{
    // SingleInstance's name is claimed on this bus, so a Tunora already running there would keep
    // startFirst() from being the first.
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "the test needs a private session bus");
    // Has to be set by whoever runs the test. The real programs inherit it through
    // systemEnvironment() in programEnvironment().
    QCOMPARE(qgetenv("TUNORA_MPLAYER_AO"), QByteArray("null"));
    QVERIFY(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kClient).isConnected());
    QVERIFY(m_server.listen());
    QVERIFY(m_programTemp.isValid());
    QVERIFY(QFileInfo(programPath()).isExecutable());
    // Named as the program is, this process's Tunora keeps the very files
    // the real program keeps (see programEnvironment()).
    QCoreApplication::setOrganizationName(u"Tunora"_s);
    QCoreApplication::setApplicationName(u"Tunora"_s);
    // If the two paths differed, cleanup() would clear another folder than the real program's, and
    // stations kept by one test would turn up in the next.
    QCOMPARE(MyStations::defaultFilePath(), programStationsPath());
}

void TestLaunch::cleanupTestCase()
{
    QDBusConnection::disconnectFromBus(kClient);
}

void TestLaunch::cleanup()
{
    // Tests that run only the real program never build a shell, hence the null check.
    if (m_shell && m_shell->controller())
        m_shell->controller()->stopCurrentStation();
    // The shell goes before the instance it was told to serve; dropping the instance then lets the
    // next startFirst() claim the name anew.
    m_shell.reset();
    m_instance.reset();
    // Streams close some time after their player is told to stop. Later tests compare
    // openStreams() with exact numbers such as 1 or 2, so a leftover stream would upset their
    // count.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.openStreams(), 0, kWaitMs);
    // Comes after the shell is gone, so that its station list cannot write the file again.
    QDir(QFileInfo(MyStations::defaultFilePath()).path()).removeRecursively();
}

void TestLaunch::startFirst()
{
    m_instance = std::make_unique<SingleInstance>();
    // Expects the name to be free, which relies on the previous test having released it.
    QCOMPARE(m_instance->claim(), SingleInstance::Outcome::First);
    m_shell = std::make_unique<ApplicationShell>();
    // Installed once the shell is built and before it starts, so these dialogs are the current
    // ones while start() runs. Clearing them lets a test count shown() from zero.
    m_dialogs.installAsCurrent();
    m_dialogs.clear();
    m_shell->start({DirectoryChoice::Kind::Classic, m_server.baseUrl()});
    // The empty list means that this first start has no locations of its own; what a test plays or
    // imports comes from later starts or from direct calls.
    m_shell->serveLaunches(m_instance.get(), {});
}

QProcessEnvironment TestLaunch::programEnvironment() const
{
    // Starts from this process's environment so that the bus address and the audio setting carry
    // over; the entries below replace single values, pointing the directory and the update feed at
    // the sample server.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"TUNORA_DIRECTORY_URL"_s, m_server.baseUrl());
    env.insert(u"TUNORA_UPDATE_FEED_URL"_s, m_server.baseUrl() + u"/tunora/updates.xml"_s);
    env.insert(u"TMPDIR"_s, m_programTemp.path());
    // The very files this process's Tunora reads and writes (its standard
    // folders are in test mode).
    env.insert(u"XDG_DATA_HOME"_s, QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    env.insert(u"XDG_CONFIG_HOME"_s, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    return env;
}

int TestLaunch::runLater(const QStringList &arguments, const QString &folder)
{
    QProcess program;
    program.setProcessEnvironment(programEnvironment());
    // Relative arguments are resolved against the working folder, so a test that names a file by
    // its bare name must pass the folder holding it.
    program.setWorkingDirectory(folder.isEmpty() ? m_env.home() : folder);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(programPath(), arguments);
    if (!program.waitForStarted())
        return -1;
    // qWaitFor() keeps the event loop turning. A blocking waitForFinished() would stop a first
    // start in this process from answering, and the later start would wait in vain.
    if (!QTest::qWaitFor([&program] { return program.state() == QProcess::NotRunning; }, kWaitMs)) {
        program.kill();
        // Lets the killed process end before its QProcess is destroyed.
        program.waitForFinished();
        return -1;
    }
    // An exit code means something only after a normal exit. A crash becomes -1 and so cannot pass
    // for the 0 the tests expect.
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
}

void TestLaunch::locationsFromTheCommandLine_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("location");
    // Must match the folder passed in locationsFromTheCommandLine(). Nothing here creates it, so
    // these rows do not need the files to exist.
    const QString folder = u"/srv/radio"_s;
    QTest::newRow("a relative path") << u"Jazz stations.m3u"_s << u"file:///srv/radio/Jazz%20stations.m3u"_s;
    // Joined to the folder this is /srv/radio/../lists/a.pls, and the expected URL shows that the
    // ".." is resolved, not passed on.
    QTest::newRow("a path up") << u"../lists/a.pls"_s << u"file:///srv/lists/a.pls"_s;
    QTest::newRow("an absolute path") << u"/tmp/b.xspf"_s << u"file:///tmp/b.xspf"_s;
    QTest::newRow("a file: URL (the desktop's)") << u"file:///home/me/c.m3u8"_s << u"file:///home/me/c.m3u8"_s;
    QTest::newRow("an http address") << u"http://127.0.0.1:8000/listen/1/station.pls"_s
                                     << u"http://127.0.0.1:8000/listen/1/station.pls"_s;
    QTest::newRow("an icy address") << u"icy://127.0.0.1:8000/stream/1"_s << u"icy://127.0.0.1:8000/stream/1"_s;
    QTest::newRow("another scheme, passed on to be refused") << u"ftp://127.0.0.1/a.pls"_s
                                                              << u"ftp://127.0.0.1/a.pls"_s;
}

void TestLaunch::locationsFromTheCommandLine()
{
    QFETCH(QString, argument);
    QFETCH(QString, location);
    QCOMPARE(LaunchLocations::fromArguments({argument}, u"/srv/radio"_s), QStringList{location});

    // A file there is a file, however it looks.
    QTemporaryDir folder;
    // Read as a URL, "a:b.m3u" would have the scheme "a". Because a file of that name exists in
    // the folder, the expected result is its file: URL instead.
    write(folder.filePath(u"a:b.m3u"_s), "#EXTM3U\n");
    QCOMPARE(LaunchLocations::fromArguments({u"a:b.m3u"_s}, folder.path()),
             QStringList{QUrl::fromLocalFile(folder.filePath(u"a:b.m3u"_s)).toString(QUrl::FullyEncoded)});
}

void TestLaunch::laterStartBringsTheWindowForwardAndPlays_data()
{
    QTest::addColumn<bool>("minimised");
    QTest::addColumn<bool>("icy");
    // Two rows cover both window states and both kinds of address without running all four
    // combinations.
    QTest::newRow("hidden, a playlist's address") << false << false;
    QTest::newRow("minimised, an icy stream") << true << true;
}

void TestLaunch::laterStartBringsTheWindowForwardAndPlays()
{
    QFETCH(bool, minimised);
    QFETCH(bool, icy);
    startFirst();
    MainWindow *window = m_shell->mainWindow();
    QTRY_VERIFY(window->isVisible());
    if (minimised)
        window->showMinimized();
    else
        window->hide();
    // Waits until the window is really away; otherwise the check after the later start could pass
    // on the state it had before.
    QTRY_VERIFY(minimised ? window->isMinimized() : !window->isVisible());

    const int id = m_server.catalogue().stations().at(3).id;
    QString address = m_server.playlistUrl(id, SampleDirectoryServer::PlaylistKind::Pls);
    // What the controller should hold in the end. A playlist's address stays as it was given,
    // while an icy: address is expected back in the server's own scheme.
    QString played = address;
    if (icy) {
        played = m_server.streamUrls(id).constFirst();
        address = u"icy"_s + played.mid(played.indexOf(u':'));
    }
    QCOMPARE(runLater({address}), 0);
    QTRY_VERIFY(window->isVisible() && !window->isMinimized());
    QTRY_VERIFY(m_shell->controller()->currentEntry().has_value());
    QCOMPARE(m_shell->controller()->currentEntry()->urlPlaylist, played);
    QTRY_VERIFY_WITH_TIMEOUT(m_server.openStreams() >= 1, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(playbackStatus(), u"Playing"_s, kWaitMs);
    QCOMPARE(m_dialogs.shown().size(), 0);

    // With nothing to hand over, a later start only brings the window forward.
    window->hide();
    QCOMPARE(runLater({}), 0);
    QTRY_VERIFY(window->isVisible());
    // Asked once, without retrying: the music must not have been interrupted by a start that
    // brought nothing.
    QCOMPARE(playbackStatus(), u"Playing"_s);
}

void TestLaunch::playlistFileGoesToTheFirstWhichAloneWrites()
{
    startFirst();
    // Owned by the controller, so the pointer is good until cleanup() drops the shell.
    MyStations *mine = m_shell->controller()->myStations();
    const QStringList streams = {m_server.streamUrls(m_server.catalogue().stations().at(0).id).constFirst(),
                                 m_server.streamUrls(m_server.catalogue().stations().at(1).id).constFirst(),
                                 m_server.streamUrls(m_server.catalogue().stations().at(2).id).constFirst()};
    // An edit through the first window.
    DirectoryEntry first;
    first.streamDescription = u"One"_s;
    first.urlPlaylist = streams.at(0);
    first.addressKind = DirectoryEntry::AddressKind::Resolvable;
    QVERIFY(mine->add(first));

    // A later start names a playlist relative to its own working folder.
    QTemporaryDir folder;
    // The file lists the second and third streams in that order. Added after "One", they make the
    // whole list equal to streams, order included.
    write(folder.filePath(u"Jazz stations.m3u"_s),
          "#EXTM3U\n#EXTINF:-1,Two\n" + streams.at(1).toUtf8() + "\n#EXTINF:-1,Three\n" + streams.at(2).toUtf8() + "\n");
    QCOMPARE(runLater({u"Jazz stations.m3u"_s}, folder.path()), 0);
    QTRY_COMPARE(addresses(mine->stations()), streams);
    QCOMPARE(m_shell->mainWindow()->ui().tabView->currentWidget(), m_shell->mainWindow()->ui().personalTab);
    // A fresh MyStations reads the file from disk, whereas the comparison before looked at the
    // list in memory. Together they show that the first has also saved what it imported.
    QCOMPARE(addresses(MyStations(MyStations::defaultFilePath()).stations()), streams);
    QCOMPARE(m_dialogs.shown().size(), 0);

    // The later start is gone without having read or written anything; the
    // first goes on writing the whole list.
    QCOMPARE(QDir(QFileInfo(MyStations::defaultFilePath()).path()).entryList(QDir::Files),
             QStringList{u"mystations.json"_s});
    // Takes out the middle station, so the file must then hold the first and third: the edit made
    // before the import and a station from the import both survive the rewrite.
    QVERIFY(mine->remove(streams.at(1)));
    QCOMPARE(addresses(MyStations(MyStations::defaultFilePath()).stations()),
             (QStringList{streams.at(0), streams.at(2)}));
}

void TestLaunch::locationsThatAreNeitherAreSaid_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("title");
    // The title tells the cases apart: something that is no playlist file at all is refused as
    // such, while a playlist name that is missing or holds no stations fails as an import.
    QTest::newRow("a file that is no playlist") << u"notes.txt"_s << u"This is not a playlist."_s;
    QTest::newRow("a folder named like a playlist") << u"folder.m3u"_s << u"This is not a playlist."_s;
    QTest::newRow("a playlist that is not there") << u"missing.pls"_s << u"The stations could not be imported."_s;
    QTest::newRow("a playlist without stations") << u"empty.m3u"_s << u"The stations could not be imported."_s;
    QTest::newRow("an address of another scheme") << u"ftp://127.0.0.1/station.pls"_s
                                                   << u"This is not a station's address."_s;
}

void TestLaunch::locationsThatAreNeitherAreSaid()
{
    QFETCH(QString, argument);
    QFETCH(QString, title);
    QTemporaryDir folder;
    // Holds a web address on purpose, so the refusal cannot be put down to an empty file.
    write(folder.filePath(u"notes.txt"_s), "http://127.0.0.1/not-a-playlist\n");
    write(folder.filePath(u"empty.m3u"_s), "#EXTM3U\n");
    QVERIFY(QDir(folder.path()).mkdir(u"folder.m3u"_s));
    startFirst();

    // The later start succeeds even with a bad location, since it merely hands it over; the first
    // start is the one that shows the message.
    QCOMPARE(runLater({argument}, folder.path()), 0);
    QTRY_COMPARE(m_dialogs.countTitled(title), 1);
    // Together with the count by title, this rules out a second message under another title.
    QCOMPARE(m_dialogs.shown().size(), 1);
    QVERIFY(!m_shell->controller()->currentEntry());
    QVERIFY(m_shell->controller()->myStations()->stations().isEmpty());
    QVERIFY(m_shell->mainWindow()->isVisible());
}

void TestLaunch::realProgramPlaysItsAddressAndLaterStartsLeave()
{
    const int id = m_server.catalogue().stations().at(4).id;
    const QString kept = m_server.streamUrls(m_server.catalogue().stations().at(6).id).constFirst();
    const QString handed = m_server.streamUrls(m_server.catalogue().stations().at(7).id).constFirst();
    QTemporaryDir folder;
    write(folder.filePath(u"kept.pls"_s), "[playlist]\nFile1=" + kept.toUtf8() + "\nTitle1=Kept\n");
    write(folder.filePath(u"handed.xspf"_s),
          "<?xml version=\"1.0\"?><playlist xmlns=\"http://xspf.org/ns/0/\" version=\"1\"><trackList>"
          "<track><location>" + handed.toUtf8() + "</location><title>Handed</title></track></trackList></playlist>");

    // The first start plays its address and imports its playlist file.
    QProcess first;
    first.setProcessEnvironment(programEnvironment());
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.setWorkingDirectory(folder.path());
    first.start(programPath(), {m_server.playlistUrl(id, SampleDirectoryServer::PlaylistKind::Xspf), u"kept.pls"_s});
    QVERIFY(first.waitForStarted());
    // Read from disk through a new object on every try, since the list belongs to another process.
    QTRY_COMPARE_WITH_TIMEOUT(addresses(MyStations(programStationsPath()).stations()), QStringList{kept}, kWaitMs);
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    QTRY_VERIFY_WITH_TIMEOUT(bus->isServiceRegistered(SingleInstance::kServiceName).value(), kWaitMs);
    // The process id proves that the started program holds the name, and not this test process.
    QCOMPARE(bus->servicePid(SingleInstance::kServiceName).value(), uint(first.processId()));
    // Exactly one stream: the address is played, while the station from kept.pls is imported
    // without being played.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.openStreams(), 1, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(playbackStatus(), u"Playing"_s, kWaitMs);

    // Later starts are done at once; the first plays on, and imports what it is handed.
    QCOMPARE(runLater({}), 0);
    QCOMPARE(runLater({m_server.playlistUrl(id, SampleDirectoryServer::PlaylistKind::Pls)}), 0);
    QCOMPARE(runLater({u"handed.xspf"_s}, folder.path()), 0);
    QCOMPARE(first.state(), QProcess::Running);
    QTRY_COMPARE_WITH_TIMEOUT(addresses(MyStations(programStationsPath()).stations()), (QStringList{kept, handed}),
                              kWaitMs);
    QCOMPARE(playbackStatus(), u"Playing"_s);

    ::kill(pid_t(first.processId()), SIGTERM);
    QVERIFY(first.waitForFinished(kWaitMs));
    // SIGTERM by default ends a process as a crash in QProcess's terms, so a normal exit with code
    // 0 shows that the program handled the signal and closed down itself.
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!bus->isServiceRegistered(SingleInstance::kServiceName).value(), kWaitMs);
}

void TestLaunch::nameFreeOnceTheFirstIsKilled()
{
    // A first that dies without a word leaves no trace: the next start is the first.
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    // The server is shared by all tests and may have served this page before, so a rise over this
    // number is awaited rather than a fixed count.
    int asked = m_server.timesRequested(u"/"_s);
    QProcess programs[2];
    for (QProcess &program : programs) {
        program.setProcessEnvironment(programEnvironment());
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(programPath(), {});
        QVERIFY(program.waitForStarted());
        // In the second round this shows that the new program took over the name its killed
        // predecessor had held.
        QTRY_VERIFY_WITH_TIMEOUT(bus->servicePid(SingleInstance::kServiceName).value() == uint(program.processId()),
                                 kWaitMs);
        // Up (its signal handler too) once it asks for the front page.
        QTRY_VERIFY_WITH_TIMEOUT(m_server.timesRequested(u"/"_s) > asked, kWaitMs);
        // Moves the mark up, so the second program must ask for the page itself before it is
        // signalled.
        asked = m_server.timesRequested(u"/"_s);
        ::kill(pid_t(program.processId()), &program == &programs[0] ? SIGKILL : SIGTERM);
        QVERIFY(program.waitForFinished(kWaitMs));
        // The bus frees the name when the dead program's connection closes. Starting the second
        // before that could make it a later start, which would leave at once.
        QTRY_VERIFY_WITH_TIMEOUT(!bus->isServiceRegistered(SingleInstance::kServiceName).value(), kWaitMs);
    }
    // Only the second is checked, because the first was ended by SIGKILL and cannot exit normally.
    QCOMPARE(programs[1].exitStatus(), QProcess::NormalExit);
    QCOMPARE(programs[1].exitCode(), 0);
}

void TestLaunch::withoutABusEveryStartRuns()
{
    QProcessEnvironment env = programEnvironment();
    // Points at a socket that does not exist, so connecting fails. Merely removing the variable
    // could let the program find a bus by D-Bus's default means.
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + m_programTemp.filePath(u"no-bus-here"_s));
    // Takes away the X display through which D-Bus could look up or launch a bus of its own
    // accord.
    env.remove(u"DISPLAY"_s);
    QProcess programs[2];
    for (int i = 0; i < 2; ++i) {
        programs[i].setProcessEnvironment(env);
        programs[i].setProcessChannelMode(QProcess::ForwardedChannels);
        // Stations 5 and 6 of the list, one for each program.
        programs[i].start(programPath(), {m_server.streamUrls(m_server.catalogue().stations().at(5 + i).id).constFirst()});
        QVERIFY(programs[i].waitForStarted());
    }
    // Both run, each playing what it was given.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.openStreams(), 2, kWaitMs);
    // Looks on the test's own bus, which is still up: neither program reached it to claim the
    // name.
    QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(SingleInstance::kServiceName).value());
    for (QProcess &program : programs) {
        ::kill(pid_t(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(kWaitMs));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
}

QTEST_MAIN(TestLaunch)
#include "tst_launch.moc"
