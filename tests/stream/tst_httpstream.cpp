/*
 * Fetches addresses with HttpStream from small servers in the same process and checks the failure,
 * status, headers and body bytes that come out. RawServer plays back exact bytes for a path, so a
 * row can hold an answer no proper server would send, and TricklingServer sends a head that never
 * ends. Most tests collect the body through readyRead, wait for finished() and then read the
 * results, all under limits short enough to run out before the test's own wait. The proxy tests
 * add a logging proxy and set the environment variables before the stream is made, then compare
 * what the proxy and the station each heard.
 */
#include "Catalogue.h"
#include "HttpStream.h"
#include "LoggingHttpProxy.h"
#include "LoopbackHttpServer.h"
#include "SampleDirectoryServer.h"
#include "ScopedProxyEnvironment.h"
#include "TestCertificate.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using Failure = HttpStream::Failure;

namespace {

// Answers each path with exact bytes, then closes (or, for an empty answer,
// stays silent). Keeps the request heads it saw.
class RawServer : public QObject
{
public:
    // Each connection gathers its request until the blank line, is recorded in heads, and gets the
    // bytes stored for its path. Everything runs on the test's event loop, so the server answers
    // only while the test waits.
    RawServer()
    {
        // Port 0 lets the system pick a free one, which url() then reads back, so tests running
        // side by side do not collide.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    // TCP may deliver a request in pieces, so they are joined per socket until the
                    // empty line that ends the head has come.
                    QByteArray &head = m_partial[socket];
                    head += socket->readAll();
                    if (!head.contains("\r\n\r\n"))
                        return;
                    heads.append(head);
                    // The second word of "GET /live?x=1 HTTP/1.0" is "/live?x=1", so the query is
                    // part of the key. A path that is not in answers gives an empty array and is
                    // met with silence, just like one stored as empty.
                    const QByteArray path = head.split(' ').value(1);
                    const QByteArray answer = answers.value(path);
                    if (answer.isEmpty())
                        return; // silent
                    socket->write(answer);
                    // disconnectFromHost() first sends what is still waiting to be written, so the
                    // whole answer goes out before the close. For an answer without a length that
                    // close marks the end of the body.
                    if (!keepOpen)
                        socket->disconnectFromHost();
                });
            }
        });
    }
    QString url(const QString &path) const
    {
        return u"http://127.0.0.1:%1%2"_s.arg(m_server.serverPort()).arg(path);
    }

    // Filled by the test before it starts the stream, with the path and query as key.
    QHash<QByteArray, QByteArray> answers;
    QByteArrayList heads;
    bool keepOpen = false;

private:
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_partial;
};

// Sends an answer's head one byte at a time, one every 50 ms, for ever:
// each byte comes long before any stall time.
class TricklingServer : public QObject
{
public:
    TricklingServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                // The timer is a child of the socket, and so is the context of its connection, so
                // neither outlives the socket it writes to.
                auto *timer = new QTimer(socket);
                // The counter lives in the lambda, so each connection starts at the first byte.
                // The status line and "X-Slow: " are 25 bytes; at one byte in 50 ms, a deadline of
                // 2000 ms is reached after about 40 bytes, some way into the run of a's.
                connect(timer, &QTimer::timeout, socket, [socket, sent = qsizetype(0)]() mutable {
                    static const QByteArray head = "HTTP/1.0 200 OK\r\nX-Slow: " + QByteArray(1 << 20, 'a');
                    socket->write(head.mid(sent++ % head.size(), 1));
                });
                timer->start(50);
            }
        });
    }
    QString url() const { return u"http://127.0.0.1:%1/"_s.arg(m_server.serverPort()); }

private:
    QTcpServer m_server;
};

// The stall time is the shorter of the two: a silent server is ended by it after one second, while
// a server that keeps sending gets as far as the head deadline of two. Both fall well within the
// 10 seconds the tests wait for finished().
StreamLimits shortLimits()
{
    StreamLimits limits;
    limits.stallMs = 1000;
    limits.headDeadlineMs = 2000;
    return limits;
}

} // namespace

// Each test builds its own servers, so there is no shared state to reset between rows. Failures
// travel through the data tables as int, which needs no metatype declaration, and are cast back
// only in the comparison.
class TestHttpStream : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void answers_data();
    void answers();
    void hostileAnswersEndWithinBounds_data();
    void hostileAnswersEndWithinBounds();
    void trickledHeadEndsAtItsDeadline();
    void requestNamesItsHostAndExtraHeaders();
    void plainHttpThroughTheProxy_data();
    void plainHttpThroughTheProxy();
    void httpsThroughTheProxyIsATunnel();
};

void TestHttpStream::answers_data()
{
    QTest::addColumn<QByteArray>("answer"); // to "/"; empty: never answers
    QTest::addColumn<QString>("address");   // "" for the server's "/"
    QTest::addColumn<int>("failure");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("icy");
    QTest::addColumn<QByteArray>("body");

    const int none = int(Failure::None);
    // Content-Length is 5, so reading stops after "hello" and the EXTRA behind it must not reach
    // the body.
    QTest::newRow("plain, with length") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhelloEXTRA")
                                        << QString() << none << 200 << false << QByteArray("hello");
    // There is no length, so the close of the connection is a proper end here and not an
    // interruption. The ICY status line counts as status 200 and sets isIcy().
    QTest::newRow("ICY status, body until close")
        << QByteArray("ICY 200 OK\r\nicy-name: Radio\r\ncontent-type: audio/mpeg\r\n\r\n\xff\xfb\x90")
        << QString() << none << 200 << true << QByteArray("\xff\xfb\x90");
    // Sizes are hexadecimal and end at the semicolon: "6;x=y" announces the six bytes " world".
    // The chunk of size 0 ends the body, and no size line or line break shows up in it.
    QTest::newRow("chunked") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                           "5\r\nhello\r\n6;x=y\r\n world\r\n0\r\n\r\n")
                             << QString() << none << 200 << false << QByteArray("hello world");
    QTest::newRow("line feeds only") << QByteArray("HTTP/1.0 200 OK\nContent-Length: 2\n\nok")
                                     << QString() << none << 200 << false << QByteArray("ok");
    // Failure speaks of the transfer, not of the status: a 404 that arrives whole has failure
    // None, and its body is delivered.
    QTest::newRow("error status is an answer") << QByteArray("HTTP/1.0 404 Not Found\r\n\r\nnope")
                                               << QString() << none << 404 << false << QByteArray("nope");
    // The second request goes to /target, which the test always answers with "arrived". Status and
    // body are those of the last answer, not of the redirect.
    QTest::newRow("relative redirect") << QByteArray("HTTP/1.0 302 Found\r\nLocation: /target\r\n\r\n")
                                       << QString() << none << 200 << false << QByteArray("arrived");
    // The redirect is refused before anything is opened, so the status stays that of the answer
    // which named the file.
    QTest::newRow("redirect to a local file")
        << QByteArray("HTTP/1.0 302 Found\r\nLocation: file:///etc/passwd\r\n\r\n") << QString()
        << int(Failure::UnsupportedScheme) << 302 << false << QByteArray();
    // The answer points back to its own path, so each fetch leads to the next until the limit on
    // redirects ends it, with the last 301 as status.
    QTest::newRow("redirect loop") << QByteArray("HTTP/1.0 301 Moved\r\nLocation: /\r\n\r\n") << QString()
                                   << int(Failure::TooManyRedirects) << 301 << false << QByteArray();
    // Three of the ten announced bytes arrive before the close. They are still delivered, and
    // Interrupted tells this end apart from a complete body.
    QTest::newRow("body shorter than announced")
        << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc") << QString()
        << int(Failure::Interrupted) << 200 << false << QByteArray("abc");
    QTest::newRow("not an answer") << QByteArray("SSH-2.0-OpenSSH\r\n\r\n") << QString()
                                   << int(Failure::BadAnswer) << 0 << false << QByteArray();
    QTest::newRow("silent") << QByteArray() << QString() << int(Failure::TimedOut) << 0 << false
                            << QByteArray();
    QTest::newRow("closed port") << QByteArray()
                                 << u"http://127.0.0.1:%1/"_s.arg(LoopbackHttpServer::closedPort())
                                 << int(Failure::NoAnswer) << 0 << false << QByteArray();
    QTest::newRow("local file") << QByteArray() << u"file:///etc/passwd"_s
                                << int(Failure::UnsupportedScheme) << 0 << false << QByteArray();
    // Without a scheme this is no address at all, so it gives InvalidAddress, where the file:
    // address above has a scheme and gives UnsupportedScheme.
    QTest::newRow("option-like") << QByteArray() << u"-ao"_s << int(Failure::InvalidAddress) << 0
                                 << false << QByteArray();
}

void TestHttpStream::answers()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, address);
    QFETCH(int, failure);
    QFETCH(int, status);
    QFETCH(bool, icy);
    QFETCH(QByteArray, body);

    RawServer server;
    server.answers.insert("/", answer);
    server.answers.insert("/target", "HTTP/1.0 200 OK\r\n\r\narrived");
    HttpStream stream(QUrl(address.isEmpty() ? server.url(u"/"_s) : address));
    stream.setLimits(shortLimits());
    QByteArray received;
    // Connected before start(), and nothing is read after finished(). The comparison of the body
    // therefore also checks that readyRead announced all the bytes before the end was signalled.
    connect(&stream, &HttpStream::readyRead, &stream, [&] { received += stream.readAll(); });
    QSignalSpy finished(&stream, &HttpStream::finished);
    stream.start();
    QCOMPARE(finished.size(), 0); // never from inside start()
    QVERIFY(finished.wait(10000));
    QCOMPARE(int(stream.failure()), failure);
    // The message is empty exactly when there is no failure, so a 404, which counts as an answer,
    // has none.
    QCOMPARE(stream.errorString().isEmpty(), failure == int(Failure::None));
    QCOMPARE(stream.status(), status);
    QCOMPARE(stream.isIcy(), icy);
    QCOMPARE(received, body);
    QCOMPARE(finished.size(), 1);
}

// Answers that would make memory grow, or the work, without the bounds:
// each ends as soon as it breaks one, not when the server lets go.
void TestHttpStream::hostileAnswersEndWithinBounds_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("body");
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Four MiB, far more than a size line or a head needs. The failure expected of all four rows
    // is BadAnswer, so a stream that just kept reading until a time limit would not pass.
    const QByteArray plenty(4 << 20, 'x');
    // After the five announced bytes a line break is due, but an x follows. The "hello" before it
    // was a valid chunk and stays in the body.
    QTest::newRow("chunk without its line break") << chunked + "5\r\nhello" + plenty << QByteArray("hello");
    // Each f is a valid hexadecimal digit, so no single byte is wrong; it is the length of the
    // line that has to be bounded.
    QTest::newRow("endless chunk size line") << chunked + QByteArray(4 << 20, 'f') << QByteArray();
    // The size 5 is complete and valid at the semicolon, but the line never ends, so no chunk data
    // has begun and the body stays empty.
    QTest::newRow("chunk size line with endless extensions") << chunked + "5;" + plenty << QByteArray();
    QTest::newRow("endless head") << "HTTP/1.0 200 OK\r\nX-Long: " + plenty << QByteArray();
}

void TestHttpStream::hostileAnswersEndWithinBounds()
{
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, body);
    RawServer server;
    server.keepOpen = true; // the server never lets go by itself
    server.answers.insert("/", answer);
    HttpStream stream(QUrl(server.url(u"/"_s)));
    stream.setLimits(shortLimits());
    QByteArray received;
    connect(&stream, &HttpStream::readyRead, &stream, [&] { received += stream.readAll(); });
    QSignalSpy finished(&stream, &HttpStream::finished);
    stream.start();
    QVERIFY(finished.wait(10000));
    QCOMPARE(stream.failure(), Failure::BadAnswer);
    received += stream.readAll(); // what came before the fault stands
    QCOMPARE(received, body);
}

// However slowly the bytes come, a head that does not end within its
// deadline ends the fetch.
void TestHttpStream::trickledHeadEndsAtItsDeadline()
{
    TricklingServer server;
    HttpStream stream{QUrl(server.url())};
    stream.setLimits(shortLimits());
    QSignalSpy finished(&stream, &HttpStream::finished);
    stream.start();
    QVERIFY(finished.wait(10000));
    QCOMPARE(stream.failure(), Failure::TimedOut);
    // The 17 bytes of the status line have all arrived after about 850 ms, yet the status stays 0,
    // because it is not taken over until the head is complete.
    QCOMPARE(stream.status(), 0);
}

void TestHttpStream::requestNamesItsHostAndExtraHeaders()
{
    RawServer server;
    // The key holds the query as well; if the stream dropped "?x=1" from its request, the server
    // would stay silent and the test would fail on the waiting time.
    server.answers.insert("/stream?x=1", "ICY 200 OK\r\n\r\n");
    HttpStream stream(QUrl(server.url(u"/stream?x=1"_s)));
    stream.setRequestHeader("Icy-MetaData", "1");
    QSignalSpy finished(&stream, &HttpStream::finished);
    stream.start();
    QVERIFY(finished.wait(10000));
    QCOMPARE(server.heads.size(), 1);
    const QByteArray head = server.heads.constFirst();
    QVERIFY(head.startsWith("GET /stream?x=1 HTTP/1.0\r\n"));
    // The leading line break ties the text to the start of a header line, and the colon at the end
    // shows that the port, not the default one, is named as well.
    QVERIFY(head.contains("\r\nHost: 127.0.0.1:"));
    QVERIFY(head.contains("\r\nIcy-MetaData: 1\r\n"));
    QVERIFY(head.contains("\r\nUser-Agent: Tunora/"));
}

// A station named station.test, which only the proxy can reach: the
// proxy's table maps it to the test server on 127.0.0.1.
void TestHttpStream::plainHttpThroughTheProxy_data()
{
    QTest::addColumn<QByteArrayList>("environment"); // {proxy} is the proxy's address
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("askCredentials");     // the proxy wants dj:s:cret
    QTest::addColumn<QByteArray>("answer");       // the station's, to /live; empty: never answers
    QTest::addColumn<bool>("proxied");            // the proxy was asked for it (and for nothing else)
    QTest::addColumn<int>("failure");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("icy");
    QTest::addColumn<QByteArray>("body");

    // The space after \x90 also ends the escape; an "a" directly behind it would be read as a
    // further hexadecimal digit.
    const QByteArray plain = "HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n\xff\xfb\x90 audio";
    // The nine bytes of the body end long before byte 8192, where the first metadata block would
    // be due, so the body is expected unchanged.
    const QByteArray icy = "ICY 200 OK\r\nicy-name: Radio\r\nicy-metaint: 8192\r\n\r\n\xff\xfb\x90 audio";
    const int none = int(Failure::None);
    const QString station = u"station.test"_s;
    QTest::newRow("http_proxy") << QByteArrayList{"http_proxy={proxy}"} << station << false << plain << true
                                << none << 200 << false << QByteArray("\xff\xfb\x90 audio");
    QTest::newRow("ICY station") << QByteArrayList{"http_proxy={proxy}"} << station << false << icy << true << none
                                 << 200 << true << QByteArray("\xff\xfb\x90 audio");
    QTest::newRow("all_proxy") << QByteArrayList{"all_proxy={proxy}"} << station << false << plain << true << none
                               << 200 << false << QByteArray("\xff\xfb\x90 audio");
    // %3A stands for the colon inside the password s:cret. It is written that way because a bare
    // colon separates user and password in a URL, and it has to be decoded before it goes into the
    // header.
    QTest::newRow("credentials") << QByteArrayList{"http_proxy=http://dj:s%3Acret@{proxy-authority}"} << station
                                 << true << plain << true << none << 200 << false << QByteArray("\xff\xfb\x90 audio");
    // A refusal by the proxy is an answer like any other: failure None, status 407 and the proxy's
    // own page as body. The station's stored answer is not used, as the request never gets there.
    QTest::newRow("credentials missing: the proxy's answer")
        << QByteArrayList{"http_proxy={proxy}"} << station << true << plain << true << none << 407 << false
        << QByteArray("<html><body>The test proxy answers 407.</body></html>");
    QTest::newRow("silent station: the stall time still ends it")
        << QByteArrayList{"http_proxy={proxy}"} << station << false << QByteArray() << true
        << int(Failure::TimedOut) << 0 << false << QByteArray();
    // localhost is a name like any other for the proxy rule (only loopback
    // addresses are always direct), and one that resolves without a network.
    QTest::newRow("no_proxy names the host") << QByteArrayList{"http_proxy={proxy}", "no_proxy=.test,localhost"}
                                             << u"localhost"_s << false << plain << false << none << 200 << false
                                             << QByteArray("\xff\xfb\x90 audio");
}

void TestHttpStream::plainHttpThroughTheProxy()
{
    QFETCH(QByteArrayList, environment);
    QFETCH(QString, host);
    QFETCH(bool, askCredentials);
    QFETCH(QByteArray, answer);
    QFETCH(bool, proxied);
    QFETCH(int, failure);
    QFETCH(int, status);
    QFETCH(bool, icy);
    QFETCH(QByteArray, body);

    RawServer server;
    server.answers.insert("/live?x=1", answer);
    LoggingHttpProxy proxy;
    QVERIFY(proxy.listen());
    proxy.mapHost(u"station.test"_s, QHostAddress::LocalHost);
    if (askCredentials)
        proxy.requireCredentials("dj", "s:cret");
    const QByteArray authority = "127.0.0.1:" + QByteArray::number(proxy.port());
    // {proxy} becomes the proxy's full URL and {proxy-authority} just its host and port, for the
    // row that writes its own scheme and credentials. The closing brace keeps the first pattern
    // from matching inside the second.
    for (QByteArray &assignment : environment)
        assignment.replace("{proxy}", proxy.url().toUtf8()).replace("{proxy-authority}", authority);
    // Stays in scope until the function returns and is made before the stream, so the variables
    // hold for the whole fetch.
    const ScopedProxyEnvironment proxyVariables(environment);

    QUrl address(server.url(u"/live?x=1"_s));
    // The port and path of the local server stay and only the name changes. For station.test the
    // proxy's table supplies the address, while localhost is reached directly.
    address.setHost(host);
    HttpStream stream(address);
    stream.setLimits(shortLimits());
    QByteArray received;
    connect(&stream, &HttpStream::readyRead, &stream, [&] { received += stream.readAll(); });
    QSignalSpy finished(&stream, &HttpStream::finished);
    stream.start();
    QVERIFY(finished.wait(10000));
    QCOMPARE(int(stream.failure()), failure);
    QCOMPARE(stream.status(), status);
    QCOMPARE(stream.isIcy(), icy);
    QCOMPARE(received, body);
    // The direct case is shown from both sides: the proxy saw no connection at all and the server
    // saw one request.
    if (!proxied) {
        QCOMPARE(proxy.connectionsAccepted(), 0);
        QCOMPARE(server.heads.size(), 1);
        return;
    }
    // One request, for the whole address, with the Host header it names.
    const QByteArray target = address.toEncoded();
    QCOMPARE(proxy.requestLines(), QByteArrayList{"GET " + target + " HTTP/1.0"});
    const QByteArray head = proxy.requestHeads().constFirst();
    const QByteArray hostLine = "\r\nHost: station.test:" + QByteArray::number(address.port()) + "\r\n";
    QVERIFY(head.contains(hostLine));
    const QByteArray authorization = "\r\nProxy-Authorization: Basic " + QByteArray("dj:s:cret").toBase64() + "\r\n";
    // The header must be there when the variable carries credentials, which the @ shows, and must
    // be absent otherwise. The row answered with 407 therefore also checks that none were sent.
    QCOMPARE(head.contains(authorization), environment.constFirst().contains('@'));
    // The station heard an ordinary request, from the proxy.
    QCOMPARE(server.heads.size(), status == 407 ? 0 : 1);
}

// https goes through a CONNECT tunnel, and the certificate is checked for
// the station's name, not the proxy's.
void TestHttpStream::httpsThroughTheProxyIsATunnel()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QString error;
    const TestCertificate certificate = TestCertificate::make(folder.path(), u"station"_s, &error, u"station.test"_s);
    QVERIFY2(!certificate.certificateFile.isEmpty(), qPrintable(error));
    // Kept so that the guard below can put it back. The guard runs on every way out of the
    // function, including the early return of a failed QVERIFY.
    const QByteArray extraCertificates = qgetenv("TUNORA_EXTRA_CA_CERTS");
    qputenv("TUNORA_EXTRA_CA_CERTS", QFile::encodeName(certificate.certificateFile));
    const auto restore = qScopeGuard([&] { qputenv("TUNORA_EXTRA_CA_CERTS", extraCertificates); });

    SampleDirectoryServer server;
    QVERIFY(server.listen());
    QVERIFY(server.listenTls(certificate.certificateFile, certificate.keyFile));
    LoggingHttpProxy proxy;
    QVERIFY(proxy.listen());
    proxy.mapHost(u"station.test"_s, QHostAddress::LocalHost);
    // A wrong http_proxy shows that https takes its own.
    const QByteArray closedPort = QByteArray::number(LoopbackHttpServer::closedPort());
    // Plain http would be sent to a port where nothing listens, so the fetch can succeed only if
    // the https variable is the one used.
    const ScopedProxyEnvironment proxyVariables(
        {"https_proxy=" + proxy.url().toUtf8(), "http_proxy=http://127.0.0.1:" + closedPort});

    QUrl address(server.tlsStreamUrl(server.catalogue().stations().constFirst().id));
    // The name has to match the one the certificate was made for, and it is also the name the
    // proxy's table knows.
    address.setHost(u"station.test"_s);
    HttpStream stream(address);
    stream.setLimits(shortLimits());
    QSignalSpy finished(&stream, &HttpStream::finished);
    QByteArray received;
    // The test ends the stream itself once 4096 bytes have come, instead of waiting for the stream
    // to end.
    connect(&stream, &HttpStream::readyRead, &stream, [&] {
        received += stream.readAll();
        if (received.size() >= 4096)
            stream.abort();
    });
    stream.start();
    // Stops waiting on enough bytes or on an early end, so a failed handshake shows its error text
    // in the next check at once instead of after 10 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(received.size() >= 4096 || !finished.isEmpty(), 10000);
    QVERIFY2(finished.isEmpty(), qPrintable(stream.errorString()));
    QCOMPARE(stream.status(), 200);
    QCOMPARE(stream.header("Content-Type"), QByteArray("audio/mpeg"));
    // The request inside the tunnel is encrypted, so CONNECT is the one line the proxy can log.
    // Its target is the station's name and port, and the prefix leaves the minor HTTP version
    // open.
    QCOMPARE(proxy.requestLines().size(), 1);
    const QByteArray tunnel = "CONNECT station.test:" + QByteArray::number(address.port()) + " HTTP/1.";
    QVERIFY2(proxy.requestLines().constFirst().startsWith(tunnel), proxy.requestLines().constFirst().constData());
}

QTEST_GUILESS_MAIN(TestHttpStream)
#include "tst_httpstream.moc"
