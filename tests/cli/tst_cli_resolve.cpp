// `tunora-cli resolve ADDRESS`, run as a real process against the sample service.
#include "SampleDirectoryServer.h"
#include "TestEnvironment.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using Kind = SampleDirectoryServer::PlaylistKind;

namespace {

constexpr int kStation = 1500;

} // namespace

class TestCliResolve : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void run_data();
    void run();

private:
    SampleDirectoryServer m_server;
};

void TestCliResolve::initTestCase()
{
    // run_data() asks the server for its addresses, so it must be listening before the rows are
    // built.
    QVERIFY(m_server.listen());
}

// Exit code 0 goes with addresses on standard output and nothing on standard error. Codes 1 and 2
// go the other way: 1 for an address that yields no stream, 2 for a wrong command line.
void TestCliResolve::run_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err"); // exactly

    const QStringList streams = m_server.streamUrls(kStation);
    const QString page = m_server.stationPageUrl(kStation);
    const QString missing = m_server.baseUrl() + u"/listen/1500/missing.m3u"_s;
    const QString usage = u"Usage: tunora-cli resolve ADDRESS\n"_s;
    // Every stream address is expected on a line of its own, in the server's order, with a newline
    // after the last one too.
    QTest::newRow("PLS") << QStringList{m_server.playlistUrl(kStation, Kind::Pls)} << 0
                         << streams.join(u'\n') + u'\n' << QString();
    // For the same station this playlist yields only the first stream address, where the PLS one
    // yields the full list.
    QTest::newRow("XSPF naming the stream") << QStringList{m_server.playlistUrl(kStation, Kind::Xspf)} << 0
                                            << streams.constFirst() + u'\n' << QString();
    // The master playlist must come back unchanged, not replaced by an address found inside it.
    QTest::newRow("HLS is its own address") << QStringList{m_server.playlistUrl(kStation, Kind::HlsMaster)} << 0
                                            << m_server.playlistUrl(kStation, Kind::HlsMaster) + u'\n' << QString();
    QTest::newRow("web page") << QStringList{page} << 1 << QString()
                              << u"tunora-cli: "_s + page + u": This address is a web page, not a stream.\n"_s;
    QTest::newRow("error status") << QStringList{missing} << 1 << QString()
                                  << u"tunora-cli: "_s + missing + u": The server answered 404 Not Found.\n"_s;
    QTest::newRow("local file") << QStringList{u"file:///etc/passwd"_s} << 1 << QString()
                                << u"tunora-cli: file:///etc/passwd: Only http and https addresses are opened.\n"_s;
    QTest::newRow("no argument") << QStringList() << 2 << QString() << usage;
    QTest::newRow("two arguments") << QStringList{page, page} << 2 << QString() << usage;
    QTest::newRow("not an address") << QStringList{u"station.pls"_s} << 2 << QString() << usage;
}

// Called once for each row of run_data(). Standard error is compared before standard output and
// the exit code, so that a failing row first shows what the program itself complained about.
void TestCliResolve::run()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    cli.setProcessEnvironment(env);
    cli.setProgram(TestEnvironment::binaryDir() + u"/src/cli/tunora-cli"_s);
    cli.setArguments(QStringList{u"resolve"_s} + args);
    // The spy is connected before start() so that it cannot miss the end, and its wait() keeps
    // this thread's event loop running meanwhile.
    QSignalSpy finished(&cli, &QProcess::finished);
    cli.start();
    QVERIFY(finished.wait(30000));
    // Checked first because the exit code compared below means nothing after a crash.
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(QString::fromUtf8(cli.readAllStandardError()), err);
    QCOMPARE(QString::fromUtf8(cli.readAllStandardOutput()), out);
    QCOMPARE(cli.exitCode(), exitCode);
    // Streams were only looked at.
    QTRY_COMPARE(m_server.openStreams(), 0);
}

QTEST_GUILESS_MAIN(TestCliResolve)
#include "tst_cli_resolve.moc"
