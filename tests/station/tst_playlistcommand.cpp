// `tunora-cli playlist URL`, run as a real process against a loopback server.

#include "LoopbackHttpServer.h"
#include "TestEnvironment.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The server lives in the test process and the command in a child process. initTestCase() sets the
// replies, run_data() pairs command arguments with the expected exit code and output, and run()
// starts the command once per row.
class TestPlaylistCommand : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void run_data();
    void run();

private:
    LoopbackHttpServer m_server;
};

void TestPlaylistCommand::initTestCase()
{
    // Listening comes first because the replies and rows below build addresses from the server's
    // base URL.
    QVERIFY(m_server.listen());
    m_server.setReply(u"/two.pls"_s, 200,
                      "[playlist]\nnumberofentries=2\n"
                      "File1=http://10.0.0.1:8000\nTitle1=One\nLength1=-1\n"
                      "File2=http://10.0.0.2:8000/live\nTitle2=Two\nLength2=-1\n");
    // The CR before each line end is meant to survive: the expected output for this list ends in
    // "\r\n".
    m_server.setReply(u"/crlf.pls"_s, 200,
                      "[playlist]\r\nnumberofentries=1\r\n"
                      "File1=http://10.0.0.1:8000\r\nTitle1=One\r\nLength1=-1\r\n");
    m_server.setReply(u"/busy.pls"_s, 200, "<html>Server full</html>");
    m_server.setReply(u"/empty.pls"_s, 200, "[playlist]\nnumberofentries=0\n");
    // Its line breaks set this page apart from the one-line /busy.pls, which is HTML too but is
    // reported as too many connections.
    m_server.setReply(u"/page.html"_s, 200,
                      "<!DOCTYPE html>\n<html><head><title>Radio</title></head>\n<body>\n<h1>Radio</h1>\n"
                      "<p>Listen with the player.</p>\n</body></html>\n");
    m_server.setReply(u"/list.m3u"_s, 200, "#EXTM3U\n#EXTINF:-1,Live\n" + m_server.baseUrl().toUtf8() + "/live\n");
    // Two MPEG audio frames: a stream, whatever its type says.
    QByteArray frame(417, '\x55');
    // Overwrites four bytes with four, so the frame stays 417 bytes long and the second header
    // starts at offset 417.
    frame.replace(0, 4, "\xff\xfb\x90\x64");
    m_server.setReply(u"/live"_s, 200, frame + frame);
    // The first entry begins with a dash, so a program given it as an argument could take it for
    // an option. The command drops it and still succeeds with the second.
    m_server.setReply(u"/option.pls"_s, 200,
                      "[playlist]\nnumberofentries=2\n"
                      "File1=-dumpstream\nTitle1=x\nLength1=-1\n"
                      "File2=http://10.0.0.2:8000\nTitle2=y\nLength2=-1\n");
}

void TestPlaylistCommand::run_data()
{
    QTest::addColumn<QStringList>("args");
    // 0 when addresses were printed, 1 when the address gave no stream to print, 2 when the
    // arguments themselves were wrong.
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("errContains"); // empty: nothing on stderr

    // Qt Test calls data functions after initTestCase(), so the server's port is already known
    // here.
    const QString base = m_server.baseUrl();
    const QString closed = u"http://127.0.0.1:%1/p.pls"_s.arg(LoopbackHttpServer::closedPort());
    QTest::newRow("two entries") << QStringList{base + u"/two.pls"_s} << 0
                                 << QByteArray("icy://10.0.0.1:8000\nicy://10.0.0.2:8000/live\n")
                                 << QByteArray();
    QTest::newRow("CRLF kept") << QStringList{base + u"/crlf.pls"_s} << 0
                               << QByteArray("icy://10.0.0.1:8000\r\n") << QByteArray();
    QTest::newRow("no entries") << QStringList{base + u"/empty.pls"_s} << 1 << QByteArray()
                                << QByteArray("/empty.pls: The playlist names no stream.");
    QTest::newRow("web page") << QStringList{base + u"/page.html"_s} << 1 << QByteArray()
                              << QByteArray("/page.html: This address is a web page, not a stream.");
    QTest::newRow("playlist of another form") << QStringList{base + u"/list.m3u"_s} << 1 << QByteArray()
                                              << QByteArray("/list.m3u: This is not a playlist of the directory's form; "
                                                            "\"tunora-cli resolve\" reads it.");
    QTest::newRow("option-like left out") << QStringList{base + u"/option.pls"_s} << 0
                                          << QByteArray("icy://10.0.0.2:8000\n") << QByteArray();
    QTest::newRow("one-line answer") << QStringList{base + u"/busy.pls"_s} << 1 << QByteArray()
                                     << QByteArray("Too many connections: Try again later :-(");
    // No reply is set for this path. The server's 404 page is a single line and gets the same
    // message as /busy.pls.
    QTest::newRow("404 one-line page") << QStringList{base + u"/missing.pls"_s} << 1
                                       << QByteArray() << QByteArray("Too many connections");
    // Only the address and the colon are compared, which leaves the wording of the network error
    // open.
    QTest::newRow("unreachable") << QStringList{closed} << 1 << QByteArray()
                                 << QByteArray(closed.toUtf8() + ": ");
    QTest::newRow("no argument") << QStringList() << 2 << QByteArray() << QByteArray("Usage: tunora-cli playlist");
    QTest::newRow("two arguments") << QStringList{base + u"/two.pls"_s, u"x"_s} << 2
                                   << QByteArray() << QByteArray("Usage: tunora-cli playlist");
    // A bare file name is a usage error and is not looked up on disk.
    QTest::newRow("not an address") << QStringList{u"two.pls"_s} << 2 << QByteArray()
                                    << QByteArray("Usage: tunora-cli playlist");
}

void TestPlaylistCommand::run()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, errContains);

    // Started, not waited for: the server answers from this event loop.
    QProcess cli;
    cli.setProgram(TestEnvironment::binaryDir() + u"/src/cli/tunora-cli"_s);
    cli.setArguments(QStringList{u"playlist"_s} + args);
    // Created before the start so that the finished signal cannot be missed. Its wait() runs the
    // event loop in which the server answers.
    QSignalSpy finished(&cli, &QProcess::finished);
    cli.start();
    QVERIFY(finished.wait(30000));
    // Checked before the exit code, which has no meaning after a crash.
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), exitCode);
    // The whole output is compared, so the failing rows also prove that nothing went to stdout.
    QCOMPARE(cli.readAllStandardOutput(), out);
    const QByteArray err = cli.readAllStandardError();
    if (errContains.isEmpty()) {
        QVERIFY2(err.isEmpty(), err.constData());
    } else {
        QVERIFY2(err.contains(errContains), err.constData());
        // Exactly one line end: an error must not spread over several lines or be followed by a
        // second message.
        QCOMPARE(err.count('\n'), 1); // one line
    }
}

QTEST_GUILESS_MAIN(TestPlaylistCommand)
#include "tst_playlistcommand.moc"
