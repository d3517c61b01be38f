// `tunora-cli play ADDRESS [--seconds N]`, run as a real process with the
// real mplayer (null audio) against the sample service.
#include "Catalogue.h"
#include "SampleDirectoryServer.h"
#include "TestCertificate.h"
#include "TestEnvironment.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using Kind = SampleDirectoryServer::PlaylistKind;

namespace {

// Has to name a station in the sample catalogue, because playsAndPrintsNameAndTitles()
// dereferences what station() returns for it.
constexpr int kStation = 1500;

} // namespace

// One sample server serves all the tests here. Each test sets the server up, starts the command
// through run(), and then checks the exit code, output and time that run() left in the members.
class TestCliPlay : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void playsAndPrintsNameAndTitles_data();
    void playsAndPrintsNameAndTitles();
    void ridesOutADropAndEndsWhenTheStationIsGone();
    void nothingToPlay_data();
    void nothingToPlay();

private:
    // Runs tunora-cli play with these arguments until it ends.
    bool run(const QStringList &args, int timeoutMs = 60000);

    // Declared first, so it is constructed before the directory, certificate and server and
    // destroyed after them.
    TestEnvironment m_environment;
    // Holds the certificate and key files, and deletes them when the test object goes. The server
    // and the child process are both given paths into it.
    QTemporaryDir m_certificates;
    TestCertificate m_certificate;
    SampleDirectoryServer m_server;
    // These four describe the last run() that returned true. A run that timed out leaves the old
    // values in place, so check the return value before reading them.
    int m_exitCode = -1;
    QString m_out;
    QString m_err;
    qint64 m_elapsedMs = 0;
};

void TestCliPlay::initTestCase()
{
    QVERIFY(m_certificates.isValid());
    QString error;
    m_certificate = TestCertificate::make(m_certificates.path(), u"station"_s, &error);
    // An empty certificate path is taken as failure, with the reason in error.
    QVERIFY2(!m_certificate.certificateFile.isEmpty(), qPrintable(error));
    QVERIFY(m_server.listen());
    QVERIFY(m_server.listenTls(m_certificate.certificateFile, m_certificate.keyFile));
}

void TestCliPlay::init()
{
    // The server outlives each test, so settings such as the Windows-1252 titles would otherwise
    // carry over into the next one.
    m_server.resetKnobs();
    m_server.setTitleEncoding(SampleDirectoryServer::TitleEncoding::Utf8);
    m_server.setStreamTitles({});
    m_server.setStreamStall(0);
}

bool TestCliPlay::run(const QStringList &args, int timeoutMs)
{
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The output is decoded as UTF-8 below, and the titles hold characters beyond ASCII, so the
    // child must not inherit some other locale.
    env.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    // No system store knows the certificate made for this test, so the child is pointed at it for
    // the https row.
    env.insert(u"TUNORA_EXTRA_CA_CERTS"_s, m_certificate.certificateFile);
    cli.setProcessEnvironment(env);
    cli.setProgram(TestEnvironment::binaryDir() + u"/src/cli/tunora-cli"_s);
    cli.setArguments(QStringList{u"play"_s} + args);
    // The spy is in place before start(), so even a very quick exit is caught. Its wait() runs
    // this thread's event loop, which the polling timer in
    // ridesOutADropAndEndsWhenTheStationIsGone() needs in order to fire during a run. A program
    // that cannot be started emits no finished signal and uses up the whole timeout.
    QSignalSpy finished(&cli, &QProcess::finished);
    QElapsedTimer clock;
    clock.start();
    cli.start();
    if (!finished.wait(timeoutMs)) {
        cli.kill();
        cli.waitForFinished();
        return false;
    }
    m_elapsedMs = clock.elapsed();
    // After a crash exitCode() means nothing, so -1 stands in and matches no expected code.
    m_exitCode = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    m_out = QString::fromUtf8(cli.readAllStandardOutput());
    m_err = QString::fromUtf8(cli.readAllStandardError());
    return true;
}

void TestCliPlay::playsAndPrintsNameAndTitles_data()
{
    QTest::addColumn<QString>("address");
    // Three ways to the same station, which must all print the same lines; the playlist has to be
    // resolved to a stream first.
    QTest::newRow("a PLS playlist") << m_server.playlistUrl(kStation, Kind::Pls);
    QTest::newRow("an http stream") << m_server.streamUrls(kStation).constFirst();
    QTest::newRow("an https stream") << m_server.tlsStreamUrl(kStation);
}

void TestCliPlay::playsAndPrintsNameAndTitles()
{
    QFETCH(QString, address);
    // Windows-1252 titles arrive as UTF-8 lines, one per change.
    const QStringList titles = {u"Café Noir - Señorita €"_s, u"Zoë's “Ça va” ™"_s};
    m_server.setTitleEncoding(SampleDirectoryServer::TitleEncoding::Windows1252);
    m_server.setStreamTitles(titles);
    m_server.setTitleInterval(1);

    QVERIFY(run({address, u"--seconds"_s, u"5"_s}));
    QVERIFY2(m_exitCode == 0, qPrintable(m_err));
    // The clock also covers starting the process, so a time under 5000 ms can only mean that it
    // ended before the 5 seconds were up.
    QVERIFY2(m_elapsedMs >= 5000, qPrintable(QString::number(m_elapsedMs)));
    QStringList lines = m_out.split(u'\n', Qt::SkipEmptyParts);
    // The state once it plays; nothing else happened to it.
    QCOMPARE(lines.filter(QRegularExpression(u"^state\t"_s)), QStringList{u"state\tplaying"_s});
    // Where the state line falls among the others is not part of the test, so it is taken out
    // before the rest is checked by position.
    lines.removeAll(u"state\tplaying"_s);
    // Guards the indexes 0 to 2 below: one station line and two titles. More titles may follow.
    QVERIFY2(lines.size() >= 3, qPrintable(m_out));
    const QString name = m_server.catalogue().station(kStation)->name;
    QCOMPARE(lines.at(0), u"station\t"_s + name);
    QCOMPARE(lines.at(1), u"title\t"_s + titles.at(0));
    QCOMPARE(lines.at(2), u"title\t"_s + titles.at(1));
    // The name is printed once, not again with each title.
    QCOMPARE(lines.count(u"station\t"_s + name), 1);
    QCOMPARE(m_err, QString());
    // The server may notice the closed connection a little after the process has ended, so this is
    // polled.
    QTRY_COMPARE(m_server.openStreams(), 0);
}

// A station that drops is reached again and plays on to the end asked
// for; one that is gone for good ends the command with its reason.
void TestCliPlay::ridesOutADropAndEndsWhenTheStationIsGone()
{
    // The streams are cut short so that a run of 7 seconds meets at least one drop. Further drops
    // only add more state lines, so just the first three are compared.
    m_server.setStreamDuration(2);
    QVERIFY(run({m_server.streamUrls(kStation).constFirst(), u"--seconds"_s, u"7"_s}));
    QVERIFY2(m_exitCode == 0, qPrintable(m_err));
    const QStringList states = m_out.split(u'\n').filter(QRegularExpression(u"^state\t"_s));
    QVERIFY2(states.size() >= 3 && states.at(0) == u"state\tplaying"_s && states.at(1) == u"state\treconnecting"_s
                 && states.at(2) == u"state\tplaying"_s,
             qPrintable(m_out));
    QVERIFY(m_server.timesRequested(u"/stream/"_s + QString::number(kStation)) >= 2);
    QTRY_COMPARE(m_server.openStreams(), 0);

    // Gone once it plays: the answers after the stream the tap reads (the
    // resolution's look at it was the first) are 404.
    const int before = m_server.streamsServed(SampleDirectoryServer::StreamKind::Mp3);
    QTimer gone;
    connect(&gone, &QTimer::timeout, this, [&] {
        if (m_server.streamsServed(SampleDirectoryServer::StreamKind::Mp3) >= before + 2) {
            // A count this large keeps the 404 answers coming for as long as the command retries.
            m_server.setStatusForNext(404, 1000);
            gone.stop();
        }
    });
    gone.start(20);
    // Reaching the time limit would exit with 0, as above, so the 1 expected below shows that the
    // command gave up earlier by itself.
    QVERIFY(run({m_server.streamUrls(kStation).constFirst(), u"--seconds"_s, u"30"_s}));
    QCOMPARE(m_exitCode, 1);
    QVERIFY2(m_err.endsWith(u": The station answered with status 404 instead of its stream.\n"_s), qPrintable(m_err));
    QVERIFY(m_out.contains(u"state\treconnecting\n"_s));
    QTRY_COMPARE(m_server.openStreams(), 0);
}

// Exit code 1 goes with an address that was understood but cannot be played, and 2 with a wrong
// command line, which gets the usage text.
void TestCliPlay::nothingToPlay_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err"); // the start of it

    const QString page = m_server.stationPageUrl(kStation);
    const QString usage = u"Usage: tunora-cli play ADDRESS [--seconds N]\n"_s;
    QTest::newRow("web page") << QStringList{page} << 1
                              << u"tunora-cli: "_s + page + u": This address is a web page, not a stream."_s;
    QTest::newRow("local file") << QStringList{u"file:///etc/passwd"_s} << 1
                                << u"tunora-cli: file:///etc/passwd: Only http and https addresses are opened."_s;
    QTest::newRow("no argument") << QStringList() << 2 << usage;
    // The same page gives 1 in the first row, so the 2 here comes from the zero seconds alone.
    QTest::newRow("bad seconds") << QStringList{page, u"--seconds"_s, u"0"_s} << 2 << usage;
    // Without a scheme this is no address at all, unlike the file: one above, which is understood
    // and refused.
    QTest::newRow("not an address") << QStringList{u"station.pls"_s} << 2 << usage;
}

void TestCliPlay::nothingToPlay()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    QVERIFY(run(args));
    QVERIFY2(m_err.startsWith(err), qPrintable(m_err));
    QCOMPARE(m_out, QString());
    QCOMPARE(m_exitCode, exitCode);
}

QTEST_GUILESS_MAIN(TestCliPlay)
#include "tst_cli_play.moc"
