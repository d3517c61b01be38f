// Station logic: playlist reading, download paths, and the player rules,
// with tiny stand-in players written by the test for exact exit statuses.
// The real mplayer is driven in tst_stationplayer.

#include "Catalogue.h"
#include "LoopbackHttpServer.h"
#include "PlaybackSession.h"
#include "PlayerProcess.h"
#include "SampleDirectoryServer.h"
#include "ScriptedDialogs.h"
#include "Station.h"
#include "StationDelegate.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Keeps the callbacks as words in order of arrival, so that a test can compare the whole sequence
// with one list. A repeated or extra callback then fails the comparison just as a missing one
// does.
class RecordingDelegate : public StationDelegate
{
public:
    void stationIsLoading(Station *station) override
    {
        events << u"loading"_s;
        sender = station;
    }
    void stationDidLoad(Station *station) override
    {
        events << u"loaded"_s;
        sender = station;
        // Copied while the callback runs, because the station may be destroyed soon after it
        // reports and could then no longer be asked.
        streamsAtLoad = station->streams();
    }
    void stationDidFailToLoad(Station *station, const QString &why) override
    {
        events << u"failed"_s;
        sender = station;
        reason = why;
    }

    QStringList events;
    // Not owned and not cleared when the station goes away, so it is for comparing addresses and
    // should not be followed later.
    Station *sender = nullptr;
    QStringList streamsAtLoad;
    QString reason;
};

// A playlist of the common kind with `entries` entries, addresses
// http://10.0.0.<i>:80.
QString pls(int entries, bool finalLineFeed, const QString &eol = u"\n"_s)
{
    // Two header lines and three lines for each entry make 2 + 3n lines: 5 for one entry, 8 for
    // two, 11 for three. The row names in playlistLines_data count on this.
    QStringList lines{u"[playlist]"_s, u"numberofentries=%1"_s.arg(entries)};
    for (int i = 1; i <= entries; ++i) {
        lines << u"File%1=http://10.0.0.%2:80"_s.arg(i).arg(i % 250)
              << u"Title%1=Station %1"_s.arg(i) << u"Length%1=-1"_s.arg(i);
    }
    // join() puts the line end only between lines, so the last Length line is left open unless a
    // final line end is asked for.
    return lines.join(eol) + (finalLineFeed ? eol : QString());
}

// The stream list expected from entries `from` to `to` of pls(). The scheme is icy: here although
// pls() writes http:, because the station stores its addresses that way. The suffix goes after
// each address, for instance the CR that a CRLF playlist leaves behind.
QStringList addresses(int from, int to, const QString &suffix = QString())
{
    QStringList list;
    for (int i = from; i <= to; ++i)
        list << u"icy://10.0.0.%1:80"_s.arg(i % 250) + suffix;
    return list;
}

const QString kErrorPage = u"<html>\n"
                           "<head><title>404 Not Found</title></head>\n"
                           "<body>\n"
                           "<h1>Not Found</h1>\n"
                           "<p>The requested URL was not found on this server.</p>\n"
                           "<a href=\"http://10.0.0.9/\">home</a>\n"
                           "<hr>\n"
                           "</body>\n"
                           "</html>\n"_s;

// Written by a long-running stand-in once it is set up to be stopped.
constexpr char kReady[] = ": > \"$(dirname \"$0\")/ready\"\n";

// Linux keeps the /proc entry of an ended child until its parent has collected the exit status, so
// this turns true only after that. A pid of 0, meaning that no player was started, never counts as
// gone, so a failed start cannot pass for a finished player.
bool processGone(qint64 pid)
{
    return pid > 0 && !QFileInfo::exists(u"/proc/%1"_s.arg(pid));
}

} // namespace

// Qt Test runs the private slots in the order of declaration, and a slot whose name ends in _data
// supplies the rows for the one without it. init() and cleanup() run around each row, not just
// around each function.
class TestStation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void creationAndCopies();
    void ripFlag();
    void playlistLines_data();
    void playlistLines();
    void optionLikeAddressesAreNeverStarted_data();
    void optionLikeAddressesAreNeverStarted();
    void download_data();
    void download();
    void sampleServiceShapes_data();
    void sampleServiceShapes();
    void knownAddressesSkipTheDownload();
    void failedDownloadCanBeRetried();
    void stationLetGoOfWhileLoadingStaysValid();
    void stationSwitchedAwayFromDoesNothingMore();
    void playStartsThePlayerOnTheFirstAddressOnly();
    void playWithoutAddressesOnlyReportsLoading();
    void playerExitStatus_data();
    void playerExitStatus();
    void playerThatCannotStart_data();
    void playerThatCannotStart();
    void stopEndsThePlayerWithoutAlert_data();
    void stopEndsThePlayerWithoutAlert();
    void playerErrorIsShownOutsideTheProcessCallback();
    void stopAfterExitOnlyClearsTheFlag();
    void playAgainReplacesTheRunningPlayer();
    void destroyedStationEndsItsPlayerSilently_data();
    void destroyedStationEndsItsPlayerSilently();

private:
    // Installs a stand-in player whose shell body follows a line that
    // records its arguments in <folder>/calls.
    void usePlayer(const QByteArray &body);
    QStringList calls() const;
    // The marker is created by kReady inside the script, next to it in the folder. Scripts that
    // set a trap write it after the trap, so once this is true a signal meets the intended
    // handler.
    bool ready() const { return QFileInfo::exists(m_players->filePath(u"ready"_s)); }
    std::shared_ptr<Station> playingStation(const QByteArray &body, qint64 *pid);

    TestEnvironment m_env;
    ScriptedDialogs m_dialogs;
    // The resources folder as it was before the tests, put back by cleanup() after each row.
    QByteArray m_resources;
    std::unique_ptr<QTemporaryDir> m_players;
};

void TestStation::initTestCase()
{
    m_dialogs.installAsCurrent();
    // Read once here, before the first init() overwrites the variable. Read in init() instead, it
    // would be at the mercy of whatever the row before left there.
    m_resources = qgetenv("TUNORA_RESOURCES");
}

void TestStation::init()
{
    m_dialogs.clear();
    // A new, empty folder for each row, so neither a calls file nor a ready marker is carried
    // over. The assignment also deletes the folder of the row before.
    m_players = std::make_unique<QTemporaryDir>();
    QVERIFY(m_players->isValid());
    // From here on the station looks for its mplayer in the temporary folder. A test that does not
    // call usePlayer() therefore has no player at all, which the "missing" row of
    // playerThatCannotStart relies on.
    qputenv("TUNORA_RESOURCES", QFile::encodeName(m_players->path()));
}

void TestStation::cleanup()
{
    qputenv("TUNORA_RESOURCES", m_resources);
}

void TestStation::usePlayer(const QByteArray &body)
{
    QFile script(m_players->filePath(u"mplayer"_s));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Each call as its argument count, then its arguments, "|" between.
    script.write("#!/bin/sh\n(IFS='|'; printf '%s|%s\\n' \"$#\" \"$*\") >> \"$(dirname \"$0\")/calls\"\n" + body
                 + "\n");
    // Closed before anything starts it: this writes out the buffered bytes, and Linux refuses to
    // execute a file that is still open for writing.
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

QStringList TestStation::calls() const
{
    QFile file(m_players->filePath(u"calls"_s));
    // No file means that no player has been started yet, so an empty list is the answer and not an
    // error.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Starts the given script through a station with a single address, so that there is no second one
// to turn to. The pid is handed out at once because the player object may be gone, or its process
// ended, by the time a test wants to check it; it is 0 when nothing started. The caller holds the
// only lasting reference and can destroy the station by dropping it.
std::shared_ptr<Station> TestStation::playingStation(const QByteArray &body, qint64 *pid)
{
    usePlayer(body);
    auto station = std::make_shared<Station>();
    station->setStreamPlaylist(pls(1, true));
    station->play();
    *pid = station->playerProcess() ? station->playerProcess()->processId() : 0;
    return station;
}

void TestStation::creationAndCopies()
{
    DirectoryEntry entry;
    entry.rank = 3;
    // Only compared as text: nothing in this test calls initPlaylist(), so the address is not
    // fetched.
    entry.urlPlaylist = u"http://127.0.0.1:1/sbin/shoutcast-playlist.pls?id=7"_s;
    entry.streamDescription = u"Radio X"_s;
    entry.currentSong = u"Song"_s;
    entry.streamUsage = u"1/10"_s;
    entry.bitrate = 128;
    const auto station = Station::create(entry);
    QCOMPARE(station->description(), u"Radio X"_s);
    QCOMPARE(station->song(), u"Song"_s);
    QCOMPARE(station->bitrate(), 128);
    QCOMPARE(station->urlPlaylist(), entry.urlPlaylist);
    QVERIFY(station->streams().isEmpty());
    QVERIFY(!station->isPlaying());
    QVERIFY(!station->isRipping());
    QVERIFY(!station->playerProcess());
    QCOMPARE(station->iconUrl(), QUrl()); // the classic directory gives none

    // The icon of an open directory's entry, for the desktop: web addresses only.
    for (const auto &[icon, kept] : {std::pair{u" https://radio.example/logo.png "_s, true},
                                     std::pair{u"http://radio.example/i.ico"_s, true},
                                     std::pair{u"file:///etc/passwd"_s, false},
                                     std::pair{u"logo.png"_s, false}}) {
        DirectoryEntry withIcon = entry;
        withIcon.iconUrl = icon;
        // The first icon has spaces around it and is kept without them. The local file and the
        // bare name have to give an empty QUrl.
        QCOMPARE(Station::create(withIcon)->iconUrl(), kept ? QUrl(icon.trimmed()) : QUrl());
    }

    const auto fromSnapshot = Station::create(StationSnapshot{u"S"_s, u"D"_s, 64, true});
    QCOMPARE(fromSnapshot->song(), u"S"_s);
    QCOMPARE(fromSnapshot->description(), u"D"_s);
    QCOMPARE(fromSnapshot->bitrate(), 64);
    // The flag comes from the snapshot alone; no process stands behind it.
    QVERIFY(fromSnapshot->isPlaying());
    QVERIFY(fromSnapshot->urlPlaylist().isEmpty());

    // A copy of a playing station: the four values, nothing else.
    qint64 pid = 0;
    usePlayer(QByteArray(kReady) + "exec sleep 300");
    station->setStreamPlaylist(pls(1, true));
    station->play();
    QVERIFY(station->isPlaying());
    // The copy says it is playing but has no player of its own, so only the original needs
    // stopping below.
    const auto copy = station->copyWithZone();
    QVERIFY(copy.get() != station.get());
    QVERIFY(copy->isPlaying());
    QCOMPARE(copy->song(), u"Song"_s);
    QCOMPARE(copy->description(), u"Radio X"_s);
    QCOMPARE(copy->bitrate(), 128);
    QVERIFY(copy->streams().isEmpty());
    QVERIFY(copy->urlPlaylist().isEmpty());
    QVERIFY(!copy->playerProcess());
    // Taken before stop(), while the player is sure to be there.
    pid = station->playerProcess()->processId();
    station->stop();
    // stop() only asks the process to end and does not wait for it, so this has to poll. The
    // script sets no trap, so the signal ends it whether or not it has reached its sleep.
    QTRY_VERIFY(processGone(pid));
    QVERIFY(m_dialogs.shown().isEmpty());
}

void TestStation::ripFlag()
{
    Station station;
    station.startRip();
    QVERIFY(station.isRipping());
    QVERIFY(!station.isPlaying());
    station.stopRip();
    QVERIFY(!station.isRipping());
}

void TestStation::playlistLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    // Whether the "Too many connections" sheet is expected. It goes with a text that has no line
    // feed at all; a text that is merely too short gives no streams and no sheet.
    QTest::addColumn<bool>("sheet");

    const QString twoEntries = pls(2, false);
    QTest::newRow("5 lines") << pls(1, false) << addresses(1, 1) << false;
    QTest::newRow("5 lines, final LF") << pls(1, true) << addresses(1, 1) << false;
    QTest::newRow("8 lines") << twoEntries << addresses(1, 2) << false;
    QTest::newRow("8 lines, final LF") << pls(2, true) << addresses(1, 2) << false;
    QTest::newRow("9 lines") << twoEntries + u"\nVersion=2"_s << addresses(1, 2) << false;
    QTest::newRow("10 lines, final LF") << twoEntries + u"\nVersion=2\n"_s << addresses(1, 2)
                                        << false;
    QTest::newRow("10 lines") << pls(3, false).section(u'\n', 0, 9) << addresses(1, 2) << false;
    QTest::newRow("11 lines") << pls(3, false) << addresses(1, 3) << false;
    QTest::newRow("11 lines, final LF") << pls(3, true) << addresses(1, 3) << false;
    QTest::newRow("CRLF keeps the CR") << pls(2, true, u"\r\n"_s) << addresses(1, 2, u"\r"_s)
                                       << false;
    QTest::newRow("2 lines") << u"[playlist]\nnumberofentries=1"_s << QStringList() << false;
    QTest::newRow("3 lines") << u"[playlist]\nnumberofentries=1\nFile1=http://10.0.0.1:80"_s
                             << QStringList() << false;
    QTest::newRow("4 lines") << u"[playlist]\nnumberofentries=1\nFile1=http://10.0.0.1:80\nT"_s
                             << QStringList() << false;
    // This row and the three after it have no line feed, which is taken as the directory's refusal
    // and shown to the user.
    QTest::newRow("one line") << u"<html>Too busy</html>"_s << QStringList() << true;
    QTest::newRow("empty") << u""_s << QStringList() << true;
    QTest::newRow("unreadable") << QString() << QStringList() << true;
    QTest::newRow("10 MB single line") << QString(10 * 1024 * 1024, u'x') << QStringList() << true;
    QTest::newRow("line without =") << u"[playlist]\nn\nhttp://10.0.0.5:80/x\nt\nl"_s
                                    << QStringList{u"icy://10.0.0.5:80/x"_s} << false;
    // Positions 2 and 5: "<body>" is no address; the link line is kept as
    // the positional rule reads it.
    QTest::newRow("HTML error page") << kErrorPage
                                     << QStringList{u"icy://10.0.0.9/\">home</a>"_s} << false;
    // The reader itself sets no limit on the number of entries. A list this long is refused only
    // on the way in, as the row of the same name in sampleServiceShapes_data shows.
    QTest::newRow("10,000 entries") << pls(10000, true) << addresses(1, 10000) << false;
}

void TestStation::playlistLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QFETCH(bool, sheet);

    Station station;
    // Reading is done, and the sheet is up, when this returns, so the checks below need no
    // waiting.
    station.setStreamPlaylist(text);
    QCOMPARE(station.streams(), expected);
    if (sheet) {
        QCOMPARE(m_dialogs.shown().size(), 1);
        const auto &shown = m_dialogs.shown().constFirst();
        QCOMPARE(shown.kind, ScriptedDialogs::Kind::CriticalAlertSheet);
        QCOMPARE(shown.title, u"Too many connections"_s);
        QCOMPARE(shown.message, u"Try again later :-("_s);
    } else {
        QVERIFY(m_dialogs.shown().isEmpty());
    }
}

void TestStation::optionLikeAddressesAreNeverStarted_data()
{
    QTest::addColumn<QString>("fileLine");
    QTest::newRow("leading -") << u"File1=-really-quiet"_s;
    QTest::newRow("option with value") << u"File1=-dumpfile"_s;
    QTest::newRow("local path") << u"File1=/etc/passwd"_s;
    QTest::newRow("plain word") << u"<body>"_s;
    QTest::newRow("empty") << u"File1="_s;
}

void TestStation::optionLikeAddressesAreNeverStarted()
{
    QFETCH(QString, fileLine);
    usePlayer("exit 1");

    // Left out of the stream list; the next entry is the one played.
    Station station;
    // The tested line stands at position 2 and the good address at position 5, each with two lines
    // after it. Leaving out the first must not shift or drop the second.
    station.setStreamPlaylist(u"[playlist]\nnumberofentries=2\n"_s + fileLine
                              + u"\nT\nL\nFile2=http://10.0.0.2:80\nT\nL\n"_s);
    QCOMPARE(station.streams(), addresses(2, 2));

    // Handed to the player directly, it is refused.
    const QString stored = fileLine.section(u'=', 1);
    // What follows the first "=", as the reader would take it: "-really-quiet" from
    // "File1=-really-quiet". The "<body>" line has no "=", so section() gives an empty string for
    // it and this half of the test then repeats the "empty" row.
    QVERIFY(Station::wouldBeReadAsOption(stored));
    QVERIFY(!station.playTuneAtAddress(stored));
    QVERIFY(!station.isPlaying());
    QVERIFY(!station.playerProcess());

    station.play();
    QVERIFY(station.isPlaying());
    QTRY_VERIFY(!station.isPlaying());
    QCOMPARE(calls(), QStringList{u"3|--volume|100|http://10.0.0.2:80/"_s});
}

void TestStation::download_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("dropBody");
    QTest::addColumn<bool>("closedPort");
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("streamCount"); // -1: whatever the bytes give
    QTest::addColumn<bool>("sheet");

    QByteArray garbage(256 * 1024, Qt::Uninitialized);
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator random(4);
    for (char &c : garbage)
        c = static_cast<char>(random.bounded(256));

    QTest::newRow("playlist") << 200 << pls(2, true).toUtf8() << false << false << u"loaded"_s
                              << 2 << false;
    QTest::newRow("CRLF playlist") << 200 << pls(3, true, u"\r\n"_s).toUtf8() << false << false
                                   << u"loaded"_s << 3 << false;
    // The status does not matter, only the body does. A 404 with one line counts as loaded with no
    // streams and brings up the sheet, and the 404 page in the next row even yields one stream
    // from its link line.
    QTest::newRow("404 one-line body") << 404 << QByteArray("<html>Not Found</html>") << false
                                       << false << u"loaded"_s << 0 << true;
    QTest::newRow("404 error page") << 404 << kErrorPage.toUtf8() << false << false
                                    << u"loaded"_s << 1 << false;
    // Small enough to be accepted, unlike the full 256 kB in the next row. How many streams the
    // bytes give is left open, but each one must still pass the address checks in download().
    QTest::newRow("binary garbage") << 200 << garbage.left(32 * 1024) << false << false
                                    << u"loaded"_s << -1 << false;
    // A playlist is small: a bigger answer (a live stream, a huge page) is refused.
    QTest::newRow("256 kB of garbage") << 200 << garbage << false << false << u"failed"_s << 0
                                       << false;
    QTest::newRow("10 MB single line") << 200 << QByteArray(10 * 1024 * 1024, 'x') << false
                                       << false << u"failed"_s << 0 << false;
    // The connection ends before the promised body has been sent. That must count as a failure,
    // not as an empty playlist, which would bring up the sheet.
    QTest::newRow("dropped mid-body") << 200 << pls(2, true).toUtf8() << true << false
                                      << u"failed"_s << 0 << false;
    QTest::newRow("closed port") << 200 << QByteArray() << false << true << u"failed"_s << 0
                                 << false;
}

void TestStation::download()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, dropBody);
    QFETCH(bool, closedPort);
    QFETCH(QString, event);
    QFETCH(int, streamCount);
    QFETCH(bool, sheet);

    LoopbackHttpServer server;
    QVERIFY(server.listen());
    LoopbackHttpServer::Reply reply;
    reply.status = status;
    reply.body = body;
    reply.closeBeforeBody = dropBody;
    const QString path = u"/sbin/shoutcast-playlist.pls?id=1"_s;
    server.setReply(path, reply);

    DirectoryEntry entry;
    // For a closed port the server above still runs, but the entry points to a port where nobody
    // listens.
    entry.urlPlaylist = closedPort
        ? u"http://127.0.0.1:%1%2"_s.arg(LoopbackHttpServer::closedPort()).arg(path)
        : server.baseUrl() + path;
    const auto station = Station::create(entry);
    RecordingDelegate delegate;
    station->setDelegate(&delegate);
    station->initPlaylist();
    QVERIFY(delegate.events.isEmpty()); // never from inside the call
    QTRY_VERIFY_WITH_TIMEOUT(!delegate.events.isEmpty(), 20000);
    // The whole list is compared, so the outcome must be reported once and without a "loading"
    // before it; that one comes from play().
    QCOMPARE(delegate.events, QStringList{event});
    QCOMPARE(delegate.sender, station.get());
    if (event == u"failed"_s)
        QVERIFY(!delegate.reason.isEmpty());
    if (streamCount >= 0)
        QCOMPARE(station->streams().size(), streamCount);
    for (const QString &address : station->streams()) {
        QVERIFY(address.startsWith(u"icy:"_s));
        QVERIFY(!Station::wouldBeReadAsOption(address));
    }
    QCOMPARE(m_dialogs.countTitled(u"Too many connections"_s), sheet ? 1 : 0);
    // Together with the line above this also rules out any other dialog. A failed download is told
    // to the delegate only.
    QCOMPARE(m_dialogs.shown().size(), sheet ? 1 : 0);
}

void TestStation::sampleServiceShapes_data()
{
    using Shape = SampleDirectoryServer::PlaylistShape;
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("streamCount"); // -1: whatever the bytes give
    QTest::addColumn<QString>("suffix");  // of the first address after the stream address
    QTest::addColumn<bool>("sheet");
    QTest::addColumn<QString>("event");

    const QString loaded = u"loaded"_s;
    const QString failed = u"failed"_s;
    QTest::newRow("normal") << int(Shape::Normal) << 2 << QString() << false << loaded;
    QTest::newRow("CRLF") << int(Shape::Crlf) << 2 << u"\r"_s << false << loaded;
    QTest::newRow("no line feed") << int(Shape::NoLineFeed) << 0 << QString() << true << loaded;
    QTest::newRow("two lines") << int(Shape::TwoLines) << 0 << QString() << false << loaded;
    QTest::newRow("three lines") << int(Shape::ThreeLines) << 0 << QString() << false << loaded;
    QTest::newRow("four lines") << int(Shape::FourLines) << 0 << QString() << false << loaded;
    // The sample server's page has no usable address at the positions read, so it gives no stream,
    // unlike kErrorPage in the tests above.
    QTest::newRow("HTML error page") << int(Shape::HtmlError) << 0 << QString() << false << loaded;
    QTest::newRow("10,000 entries") << int(Shape::ManyEntries) << 0 << QString() << false << failed;
    QTest::newRow("10 MB one line") << int(Shape::HugeOneLine) << 0 << QString() << false << failed;
    QTest::newRow("binary") << int(Shape::Binary) << -1 << QString() << false << loaded;
}

void TestStation::sampleServiceShapes()
{
    QFETCH(int, shape);
    QFETCH(int, streamCount);
    QFETCH(QString, suffix);
    QFETCH(bool, sheet);
    QFETCH(QString, event);

    SampleDirectoryServer server;
    QVERIFY(server.listen());
    server.setPlaylistShape(SampleDirectoryServer::PlaylistShape(shape));
    const int id = server.catalogue().stations().constFirst().id;
    DirectoryEntry entry;
    entry.urlPlaylist = server.playlistUrl(id);
    const auto station = Station::create(entry);
    RecordingDelegate delegate;
    station->setDelegate(&delegate);
    station->initPlaylist();
    QTRY_VERIFY_WITH_TIMEOUT(!delegate.events.isEmpty(), 20000);
    QCOMPARE(delegate.events, QStringList{event});
    if (streamCount >= 0)
        QCOMPARE(station->streams().size(), streamCount);
    if (streamCount > 0) {
        QCOMPARE(station->streams().constFirst(),
                 u"icy:"_s + server.streamUrls(id).constFirst().section(u':', 1) + suffix);
    }
    for (const QString &address : station->streams())
        QVERIFY(!Station::wouldBeReadAsOption(address));
    QCOMPARE(m_dialogs.countTitled(u"Too many connections"_s), sheet ? 1 : 0);
    QCOMPARE(m_dialogs.shown().size(), sheet ? 1 : 0);
}

void TestStation::knownAddressesSkipTheDownload()
{
    LoopbackHttpServer server;
    QVERIFY(server.listen());
    server.setReply(u"/a.pls"_s, 200, pls(1, true).toUtf8());
    server.setReply(u"/b.pls"_s, 200, pls(1, true).toUtf8());

    DirectoryEntry entry;
    entry.urlPlaylist = server.baseUrl() + u"/a.pls"_s;
    const auto known = Station::create(entry);
    // Two entries, where /a.pls would give one, so a download made by mistake would also show in
    // the stream list at the end.
    known->setStreamPlaylist(pls(2, true));
    RecordingDelegate knownDelegate;
    known->setDelegate(&knownDelegate);
    known->initPlaylist();

    // A later download to the same server has arrived; the first never asked.
    entry.urlPlaylist = server.baseUrl() + u"/b.pls"_s;
    const auto other = Station::create(entry);
    RecordingDelegate otherDelegate;
    other->setDelegate(&otherDelegate);
    other->initPlaylist();
    QTRY_COMPARE(otherDelegate.events, QStringList{u"loaded"_s});
    QCOMPARE(server.requests(), QStringList{u"/b.pls"_s});
    // Not even a "loaded" is sent when the addresses are already there. Whoever calls
    // initPlaylist() cannot count on a callback in that case.
    QVERIFY(knownDelegate.events.isEmpty());
    QCOMPARE(known->streams(), addresses(1, 2));
}

void TestStation::failedDownloadCanBeRetried()
{
    LoopbackHttpServer server;
    QVERIFY(server.listen());
    LoopbackHttpServer::Reply dropped;
    dropped.body = pls(1, true).toUtf8();
    dropped.closeBeforeBody = true;
    server.setReply(u"/p.pls"_s, dropped);

    DirectoryEntry entry;
    entry.urlPlaylist = server.baseUrl() + u"/p.pls"_s;
    const auto station = Station::create(entry);
    RecordingDelegate delegate;
    station->setDelegate(&delegate);
    station->initPlaylist();
    QTRY_COMPARE(delegate.events, QStringList{u"failed"_s});
    QVERIFY(station->streams().isEmpty());

    server.setReply(u"/p.pls"_s, 200, pls(1, true).toUtf8());
    // The failure left the stream list empty, so the station asks the server again instead of
    // treating its addresses as known. The delegate keeps the earlier "failed", hence two events
    // below.
    station->initPlaylist();
    QTRY_COMPARE(delegate.events, (QStringList{u"failed"_s, u"loaded"_s}));
    QCOMPARE(station->streams(), addresses(1, 1));
}

void TestStation::stationLetGoOfWhileLoadingStaysValid()
{
    LoopbackHttpServer server;
    QVERIFY(server.listen());
    server.setReply(u"/p.pls"_s, 200, pls(2, true).toUtf8());
    DirectoryEntry entry;
    entry.urlPlaylist = server.baseUrl() + u"/p.pls"_s;

    RecordingDelegate delegate;
    // Watches the station without owning it, so it does not itself keep the station alive.
    std::weak_ptr<Station> watch;
    {
        const auto station = Station::create(entry);
        watch = station;
        station->setDelegate(&delegate);
        station->initPlaylist();
    }
    // No event loop has run since the request was made, so the download cannot have finished yet.
    QVERIFY(!watch.expired()); // the pending download holds it
    QTRY_COMPARE(delegate.events, QStringList{u"loaded"_s});
    QCOMPARE(delegate.streamsAtLoad, addresses(1, 2));
    QTRY_VERIFY(watch.expired()); // and lets go once it has reported
}

// A station switched away from while its playlist is still being read does
// nothing more of its own: its connection ends and no player starts.
void TestStation::stationSwitchedAwayFromDoesNothingMore()
{
    usePlayer("exit 1");
    LoopbackHttpServer server;
    QVERIFY(server.listen());
    LoopbackHttpServer::Reply held;
    held.neverAnswer = true;
    server.setReply(u"/first.pls"_s, held);
    server.setReply(u"/second.pls"_s, held);
    PlaybackSession session;
    session.play(Station::entryForAddress(server.url(u"/first.pls"_s), u"First"_s));
    // Waits until the server really holds the first request. Without this the switch could come
    // before there is a connection to end.
    QTRY_COMPARE(server.heldRequests(u"/first.pls"_s), 1);

    session.play(Station::entryForAddress(server.url(u"/second.pls"_s), u"Second"_s));
    QTRY_COMPARE(server.heldRequests(u"/second.pls"_s), 1);
    QTRY_COMPARE(server.heldRequests(u"/first.pls"_s), 0);
    // The first request now has a real answer. Had the server still held it, releaseHeld() would
    // send the playlist and return 1; the 0 shows that nobody is left to receive it.
    server.setReply(u"/first.pls"_s, 200, pls(1, true).toUtf8());
    QCOMPARE(server.releaseHeld(u"/first.pls"_s), 0);
    QCoreApplication::processEvents();
    QCOMPARE(session.state(), PlaybackSession::State::Connecting);
    QCOMPARE(session.stationName(), u"Second"_s);
    QVERIFY(calls().isEmpty());

    session.stop();
    QTRY_COMPARE(server.heldRequests(u"/second.pls"_s), 0);
    // One request for each station: neither the switch nor the stop led to another attempt.
    QCOMPARE(server.requests(), (QStringList{u"/first.pls"_s, u"/second.pls"_s}));
}

void TestStation::playStartsThePlayerOnTheFirstAddressOnly()
{
    usePlayer("exit 1");
    Station station;
    RecordingDelegate delegate;
    station.setDelegate(&delegate);
    station.setStreamPlaylist(pls(2, true));

    station.play();
    QCOMPARE(delegate.events, QStringList{u"loading"_s});
    QVERIFY(station.isPlaying());
    // Connected before the event loop runs again. The exit is reported through that loop, so it
    // cannot be missed even though the script ends at once.
    QSignalSpy exited(station.playerProcess(), &PlayerProcess::exited);
    QVERIFY(exited.wait());
    QCOMPARE(exited.constFirst().constFirst().toInt(), 1);
    QVERIFY(!station.isPlaying());
    // Status 1 is a normal end, so the second address is not tried and no alert appears.
    QCOMPARE(calls(), QStringList{u"3|--volume|100|http://10.0.0.1:80/"_s});
    QVERIFY(m_dialogs.shown().isEmpty());
}

void TestStation::playWithoutAddressesOnlyReportsLoading()
{
    usePlayer("exit 1");
    Station station;
    RecordingDelegate delegate;
    station.setDelegate(&delegate);
    station.play();
    // "loading" is reported even though no player follows, and nothing else comes after it.
    QCOMPARE(delegate.events, QStringList{u"loading"_s});
    QVERIFY(!station.isPlaying());
    QVERIFY(!station.playerProcess());
    QVERIFY(calls().isEmpty());
}

void TestStation::playerExitStatus_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("alert");

    QTest::newRow("exit 1") << QByteArray("exit 1") << 1 << false;
    // The usual meaning is turned round here: status 0 counts as a failure and raises the alert,
    // while 1 is the quiet end.
    QTest::newRow("exit 0") << QByteArray("exit 0") << 0 << true;
    QTest::newRow("exit 2") << QByteArray("exit 2") << 2 << true;
    // A player killed by a signal is reported with the signal's number as its status: 10 for USR1
    // here and 15 for TERM below. TERM is quiet only when it comes from the station's own stop(),
    // which stopEndsThePlayerWithoutAlert expects to report as 1.
    QTest::newRow("killed by a signal") << QByteArray("kill -USR1 $$") << 10 << true;
    QTest::newRow("terminated by someone else") << QByteArray("kill -TERM $$") << 15 << true;
}

void TestStation::playerExitStatus()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(bool, alert);

    usePlayer(body);
    Station station;
    // One address: nothing to give way to, so its player's end is the station's.
    station.setStreamPlaylist(pls(1, true));
    station.play();
    QVERIFY(station.isPlaying());
    QSignalSpy exited(station.playerProcess(), &PlayerProcess::exited);
    QVERIFY(exited.wait());
    QCOMPARE(exited.constFirst().constFirst().toInt(), status);
    QVERIFY(!station.isPlaying());
    QCOMPARE(calls().size(), 1);
    if (alert) {
        // Checked without further waiting: the alert must already be up when wait() returns.
        QCOMPARE(m_dialogs.shown().size(), 1);
        const auto &shown = m_dialogs.shown().constFirst();
        QCOMPARE(shown.kind, ScriptedDialogs::Kind::AlertPanel);
        QCOMPARE(shown.title, u"Player error."_s);
        QCOMPARE(shown.message, u"The selected radio could not be located."_s);
        QVERIFY(shown.alternateButton.isEmpty());
        QVERIFY(shown.otherButton.isEmpty());
    } else {
        QVERIFY(m_dialogs.shown().isEmpty());
    }
}

void TestStation::playerThatCannotStart_data()
{
    QTest::addColumn<bool>("present");
    QTest::newRow("missing") << false;
    QTest::newRow("not executable") << true;
}

void TestStation::playerThatCannotStart()
{
    QFETCH(bool, present);
    if (present) {
        QFile script(m_players->filePath(u"mplayer"_s));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexit 1\n");
        script.close();
        // Written without the execute permission, so the file is found but starting it fails.
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    }
    Station station;
    station.setStreamPlaylist(pls(2, true));
    // A single address reports the failed start by its return value. Going on to the next address
    // is the work of play().
    QVERIFY(!station.playTuneAtAddress(station.streams().constFirst()));
    // Each address is tried in turn; none starts.
    station.play();
    QVERIFY(!station.isPlaying());
    QVERIFY(!station.playerProcess());
    station.stop();
    // A player that never started is passed over in silence, unlike one that started and ended
    // badly.
    QVERIFY(m_dialogs.shown().isEmpty());
}

// A shell runs its trap only once the foreground command has ended, so the first script puts the
// sleep in the background and waits for it, and a signal interrupts that wait. Its trap kills the
// sleep so that none is left behind. In the last script the ignored signal stays ignored across
// exec, so only the kill ends it. exec keeps the pid, so the pid noted at the start is that of the
// sleep.
void TestStation::stopEndsThePlayerWithoutAlert_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("killAfterMs"); // 0: the default bound
    // A player with its own handler, like mplayer once running.
    QTest::newRow("handler exits 1")
        << QByteArray("trap 'kill $p; exit 1' TERM\nsleep 300 &\np=$!\n" + QByteArray(kReady) + "wait $p")
        << 0;
    // mplayer's first moments: the signal's default action ends it.
    QTest::newRow("no handler yet") << QByteArray(QByteArray(kReady) + "exec sleep 300") << 0;
    // Killed after the bound: still our stop, not a failure.
    QTest::newRow("ignores the signal")
        << QByteArray("trap '' TERM\n" + QByteArray(kReady) + "exec sleep 300") << 200;
}

void TestStation::stopEndsThePlayerWithoutAlert()
{
    QFETCH(QByteArray, body);
    QFETCH(int, killAfterMs);
    qint64 pid = 0;
    const auto station = playingStation(body, &pid);
    QVERIFY(station->isPlaying());
    // Checks the default bound before one row shortens it to 200 ms to save waiting.
    QCOMPARE(station->playerProcess()->killAfter(),
             std::chrono::milliseconds(PlayerProcess::kKillAfterMs));
    if (killAfterMs > 0)
        station->playerProcess()->setKillAfter(std::chrono::milliseconds(killAfterMs));
    QTRY_VERIFY(ready()); // the script has set itself up
    QSignalSpy exited(station->playerProcess(), &PlayerProcess::exited);
    station->stop();
    QVERIFY(!station->isPlaying()); // at once
    QVERIFY(exited.wait());
    // The same status for all three rows, though one script exits with 1, one dies of the signal
    // and one is killed. An end that the station asked for is reported as 1, which keeps it from
    // raising the alert.
    QCOMPARE(exited.constFirst().constFirst().toInt(), 1);
    QVERIFY(processGone(pid));
    QVERIFY(m_dialogs.shown().isEmpty());
}

// The alert's own event loop may let go of the station (and so of the
// player): it is never opened from inside the process's finished signal.
void TestStation::playerErrorIsShownOutsideTheProcessCallback()
{
    qint64 pid = 0;
    auto station = playingStation("exit 0", &pid);
    QVERIFY(station->isPlaying());
    // Reaches below PlayerProcess to the signal of the process itself, the very moment at which no
    // alert may be open yet.
    auto *process = station->playerProcess()->findChild<QProcess *>();
    QVERIFY(process);
    // Ties both connections below to this function. m_dialogs outlives it, and without the context
    // a later dialog would run a lambda whose captured locals are gone.
    QObject context;
    // Stays at -1 if the finished handler never runs, so that case is not taken for the expected 0
    // alerts.
    qsizetype alertsAtFinish = -1;
    // Runs after the player's own handler of the signal.
    connect(process, &QProcess::finished, &context, [&] { alertsAtFinish = m_dialogs.shown().size(); });
    // Drops the only reference while the alert is being shown, so the station and its player are
    // destroyed in the middle of their own alert.
    connect(&m_dialogs, &ScriptedDialogs::dialogShown, &context, [&] { station.reset(); });

    QTRY_COMPARE(m_dialogs.countTitled(u"Player error."_s), 1);
    QCOMPARE(alertsAtFinish, 0);
    QVERIFY(!station);
    QVERIFY(processGone(pid));
    QCOMPARE(m_dialogs.shown().size(), 1);
}

void TestStation::stopAfterExitOnlyClearsTheFlag()
{
    qint64 pid = 0;
    const auto station = playingStation("exit 0", &pid);
    QSignalSpy exited(station->playerProcess(), &PlayerProcess::exited);
    QVERIFY(exited.wait());
    // The alert for status 0 has already been shown here. The later check for the same count shows
    // that stop() adds no second one.
    QCOMPARE(m_dialogs.shown().size(), 1);
    station->stop();
    QVERIFY(!station->isPlaying());
    QCOMPARE(m_dialogs.shown().size(), 1);
}

void TestStation::playAgainReplacesTheRunningPlayer()
{
    qint64 first = 0;
    const auto station = playingStation(QByteArray(kReady) + "exec sleep 300", &first);
    station->play();
    // The new player is there as soon as play() returns; the old process may still be ending,
    // which is why its end is polled for below.
    const qint64 second = station->playerProcess()->processId();
    QVERIFY(second != first);
    QTRY_VERIFY(processGone(first));
    QVERIFY(!processGone(second));
    QVERIFY(station->isPlaying());
    QSignalSpy exited(station->playerProcess(), &PlayerProcess::exited);
    station->stop();
    QVERIFY(exited.wait());
    QVERIFY(processGone(second));
    QVERIFY(m_dialogs.shown().isEmpty());
}

void TestStation::destroyedStationEndsItsPlayerSilently_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("honours the signal") << QByteArray(QByteArray(kReady) + "exec sleep 300");
    // Status 3 would raise the alert if the station were still there. Once it is destroyed, nobody
    // is left to show one.
    QTest::newRow("exits with a failure")
        << QByteArray("trap 'kill $p; exit 3' TERM\nsleep 300 &\np=$!\n" + QByteArray(kReady) + "wait $p");
    QTest::newRow("ignores the signal")
        << QByteArray("trap '' TERM\n" + QByteArray(kReady) + "exec sleep 300");
}

void TestStation::destroyedStationEndsItsPlayerSilently()
{
    QFETCH(QByteArray, body);
    qint64 pid = 0;
    auto station = playingStation(body, &pid);
    // With a pid of 0 processGone() would stay false and the test would only fail after the long
    // wait below.
    QVERIFY(pid > 0);
    QTRY_VERIFY(ready());
    // The last reference, so the destructor runs here, with the player still alive.
    station.reset();
    // Never waited for inside the destructor; killed when it ignores the request.
    QTRY_VERIFY_WITH_TIMEOUT(processGone(pid), PlayerProcess::kKillAfterMs + 10000);
    QVERIFY(m_dialogs.shown().isEmpty());
}

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included below it,
// or its meta object would be undefined at link time.
QTEST_MAIN(TestStation)
#include "tst_station.moc"
