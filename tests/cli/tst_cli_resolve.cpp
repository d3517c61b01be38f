// `tunora-cli resolve ADDRESS` and `tunora-cli song ADDRESS`, run as a real
// process against the sample service.
#include "Catalogue.h"
#include "SampleDirectoryServer.h"
#include "TestEnvironment.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <tuple>

using namespace Qt::StringLiterals;
using Kind = SampleDirectoryServer::PlaylistKind;

namespace {

constexpr int kStation = 1500;

} // namespace

// Runs the two commands that look at an address without playing it. The data functions build their
// expected texts from the running server's own addresses, so initTestCase() must have made it
// listen first.
class TestCliResolve : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void run_data();
    void run();
    void song_data();
    void song();

private:
    // Runs tunora-cli with these arguments: exit code, output, errors.
    std::tuple<int, QString, QString> runCli(const QStringList &args);
    SampleDirectoryServer m_server;
};

void TestCliResolve::initTestCase()
{
    QVERIFY(m_server.listen());
}

void TestCliResolve::run_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err"); // exactly

    // The playlist kinds differ in what they yield: PLS gives all of the station's streams, one
    // per line and in order, while XSPF gives just the first.
    const QStringList streams = m_server.streamUrls(kStation);
    const QString page = m_server.stationPageUrl(kStation);
    // No such playlist is served under this path, so the server's own 404 answer has to come
    // through in the error text.
    const QString missing = m_server.baseUrl() + u"/listen/1500/missing.m3u"_s;
    const QString usage = u"Usage: tunora-cli resolve ADDRESS\n"_s;
    QTest::newRow("PLS") << QStringList{m_server.playlistUrl(kStation, Kind::Pls)} << 0
                         << streams.join(u'\n') + u'\n' << QString();
    QTest::newRow("XSPF naming the stream") << QStringList{m_server.playlistUrl(kStation, Kind::Xspf)} << 0
                                            << streams.constFirst() + u'\n' << QString();
    // An HLS playlist is itself what a player opens, so it is printed unchanged and not followed.
    QTest::newRow("HLS is its own address") << QStringList{m_server.playlistUrl(kStation, Kind::HlsMaster)} << 0
                                            << m_server.playlistUrl(kStation, Kind::HlsMaster) + u'\n' << QString();
    QTest::newRow("web page") << QStringList{page} << 1 << QString()
                              << u"tunora-cli: "_s + page + u": This address is a web page, not a stream.\n"_s;
    QTest::newRow("error status") << QStringList{missing} << 1 << QString()
                                  << u"tunora-cli: "_s + missing + u": The server answered 404 Not Found.\n"_s;
    QTest::newRow("local file") << QStringList{u"file:///etc/passwd"_s} << 1 << QString()
                                << u"tunora-cli: file:///etc/passwd: Only http and https addresses are opened.\n"_s;
    // The last three rows never get as far as a request: a wrong number of arguments or a text
    // without a scheme gives the usage and exit code 2.
    QTest::newRow("no argument") << QStringList() << 2 << QString() << usage;
    QTest::newRow("two arguments") << QStringList{page, page} << 2 << QString() << usage;
    QTest::newRow("not an address") << QStringList{u"station.pls"_s} << 2 << QString() << usage;
}

// A child that fails to start, crashes or runs past 30 seconds gives -1 and "did not end", which
// match no row, so the test fails with that text. A child still running is killed when the
// QProcess is destroyed.
std::tuple<int, QString, QString> TestCliResolve::runCli(const QStringList &args)
{
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Fixes the child's locale so that its output can be decoded as UTF-8 below.
    env.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    cli.setProcessEnvironment(env);
    cli.setProgram(TestEnvironment::binaryDir() + u"/src/cli/tunora-cli"_s);
    cli.setArguments(args);
    cli.start();
    if (!cli.waitForFinished(30000) || cli.exitStatus() != QProcess::NormalExit)
        return {-1, QString(), u"did not end"_s};
    return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput()),
            QString::fromUtf8(cli.readAllStandardError())};
}

void TestCliResolve::run()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const auto [code, output, errors] = runCli(QStringList{u"resolve"_s} + args);
    // The errors are compared first, because on failure they say more than a differing exit code.
    QCOMPARE(errors, err);
    QCOMPARE(output, out);
    QCOMPARE(code, exitCode);
    // Streams were only looked at.
    QTRY_COMPARE(m_server.openStreams(), 0);
}

void TestCliResolve::song_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("err"); // empty: a song of the station's is printed

    const QString hls = m_server.playlistUrl(kStation, Kind::HlsMaster);
    const QString page = m_server.stationPageUrl(kStation);
    // The command has to follow the playlist to a stream before it can read a title from it.
    QTest::newRow("playlist") << m_server.playlistUrl(kStation, Kind::Pls) << QString();
    QTest::newRow("HLS") << hls << u"tunora-cli: "_s + hls + u": HLS stations send no song titles.\n"_s;
    QTest::newRow("web page") << page << u"tunora-cli: "_s + page + u": This address is a web page, not a stream.\n"_s;
}

void TestCliResolve::song()
{
    QFETCH(QString, address);
    QFETCH(QString, err);
    const auto [code, output, errors] = runCli({u"song"_s, address});
    QCOMPARE(errors, err);
    // The row's empty error text decides which outcome is checked; there is no column for the exit
    // code.
    if (err.isEmpty()) {
        QCOMPARE(code, 0);
        // The title depends on the moment of the look, so any title of the station will do.
        // chopped(1) takes off the newline: "A - B\n" is looked up as "A - B".
        QVERIFY2(m_server.catalogue().streamTitles(kStation).contains(output.chopped(1)), qPrintable(output));
    } else {
        QCOMPARE(code, 1);
        // A failed look prints nothing on standard output, so a script reading it gets no half
        // result.
        QCOMPARE(output, QString());
    }
    // The probe closed its connection.
    QTRY_COMPARE(m_server.openStreams(), 0);
}

QTEST_GUILESS_MAIN(TestCliResolve)
#include "tst_cli_resolve.moc"
