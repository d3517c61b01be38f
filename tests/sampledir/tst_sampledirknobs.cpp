/*
 * Checks the fault-injection settings of a local test HTTP server by changing them and watching
 * what real clients receive. A test sets a knob on m_server, sends requests through start() or
 * exchange(), then compares the answers with the server's own log and counters. HttpProbe clients
 * share the test's event loop, so their progress is awaited with the QTRY macros, while exchange()
 * blocks until its connection ends. Tests that change a knob while a request is under way first
 * wait for the server to report that request, since otherwise the change could overtake it.
 */
#include "Catalogue.h"
#include "HttpProbe.h"
#include "SampleDirectoryServer.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Outcome of one raw connection. A failed socket() or connect() leaves all three fields at their
// defaults, so reset == false means something only once connected is true.
struct Exchange
{
    bool connected = false;
    bool reset = false;
    QByteArray received;
};

// One request over a blocking socket of the C library, which never retries
// behind the caller's back. Blocking is fine: the server has its own thread.
Exchange exchange(quint16 port, const QByteArray &request)
{
    Exchange e;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return e;
    // Bounds each recv() to ten seconds, so a silent server cannot hang the test. A timeout ends
    // the read loop with reset still false and keeps the bytes that came before it.
    const timeval timeout = {10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The kernel completes the handshake for a listening socket, so connect() can succeed on a
    // connection the server then resets. That is why connected and reset can both be true.
    e.connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    // The reset may arrive before the request is sent, in which case send() fails and the read
    // loop is skipped. MSG_NOSIGNAL turns the broken pipe into an EPIPE error instead of a SIGPIPE
    // that would end the test process.
    if (e.connected && ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) < 0)
        e.reset = errno == ECONNRESET || errno == EPIPE;
    while (e.connected && !e.reset) {
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            e.received.append(buffer, n);
            continue;
        }
        // Here n is 0 after an orderly close or negative after an error. errno is meaningful only
        // in the second case, hence the test on n first.
        e.reset = n < 0 && errno == ECONNRESET;
        break;
    }
    ::close(fd);
    return e;
}

} // namespace

// Qt Test runs the private slots as tests in the order declared, except for init(), cleanup() and
// the _data() slots. A _data() slot supplies the rows for the test that shares its name.
class TestSampleDirectoryKnobs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void latencyDelaysEveryAnswer();
    void pageLatencyReordersPages();
    void refusedConnectionsAreReset();
    void droppedRequestsGetNoAnswer();
    void forcedStatusKeepsTheBody();
    void truncatedBodyFallsShortOfItsLength();
    void endlessBodyNeverEnds();
    void resetKnobsRestoresNormalAnswers();
    void heldRequestsWaitForTheirRelease_data();
    void heldRequestsWaitForTheirRelease();
    void releasedRequestsMeetTheOtherKnobs_data();
    void releasedRequestsMeetTheOtherKnobs();
    void heldRequestsEndWithTheirConnection();
    void countsDistinctRequests_data();
    void countsDistinctRequests();
    void servesFiftyConnectionsAtOnce();
    void listensOnLoopbackOnly();

private:
    // Starts a request to the current server and returns a borrowed pointer. m_probes owns the
    // probe until cleanup(), so callers must not delete it.
    HttpProbe *start(const QByteArray &target);

    std::unique_ptr<SampleDirectoryServer> m_server;
    // In the order of the start() calls. Holding the probes by unique_ptr keeps pointers from
    // start() valid when the vector grows.
    std::vector<std::unique_ptr<HttpProbe>> m_probes;
};

void TestSampleDirectoryKnobs::init()
{
    // Runs before each test function and again before each data row, so knobs, log and counters
    // never carry over. If listen() fails, Qt Test skips the test itself.
    m_server = std::make_unique<SampleDirectoryServer>();
    QVERIFY(m_server->listen());
}

void TestSampleDirectoryKnobs::cleanup()
{
    // Clients go before the server they talk to. One test has already destroyed the server by now,
    // and resetting an empty unique_ptr does nothing.
    m_probes.clear();
    m_server.reset();
}

HttpProbe *TestSampleDirectoryKnobs::start(const QByteArray &target)
{
    m_probes.push_back(std::make_unique<HttpProbe>(m_server->port(), target));
    return m_probes.back().get();
}

void TestSampleDirectoryKnobs::latencyDelaysEveryAnswer()
{
    // A delayed answer comes after an answer that was not delayed, asked
    // later, and never sooner than the latency: a bound that holds on a
    // machine of any speed. The latency leaves the other answer seconds.
    const int latencyMs = 3000;
    m_server->setLatency(latencyMs);
    // Started before the request is sent, so it cannot expire later than an answer delayed by the
    // full latency. If the request arrives 20 ms from now, its answer is due at 3020 ms at the
    // earliest, and this timer expires at 3000 ms.
    const QDeadlineTimer notBefore(latencyMs);
    HttpProbe *slow = start("/tunora/");
    // The first request must have reached the server before the latency goes back to 0, or it
    // might be answered without delay.
    QTRY_COMPARE(m_server->requests().size(), 1);
    m_server->setLatency(0);
    HttpProbe *fast = start("/tunora/");
    QTRY_VERIFY(fast->isFinished());
    QVERIFY(!slow->isFinished());
    // The default QTRY timeout of five seconds would leave little room after a three-second delay.
    QTRY_VERIFY_WITH_TIMEOUT(slow->isFinished(), 30000);
    QVERIFY(notBefore.hasExpired());
    QCOMPARE(slow->status(), 200);
}

void TestSampleDirectoryKnobs::pageLatencyReordersPages()
{
    // Seconds: the other pages come well before, on a machine of any speed.
    m_server->setPageLatency(100, 3000);
    QStringList arrival;
    // The delayed page is the middle one, so its arriving last cannot be explained by the order in
    // which the pages were requested.
    const QList<QByteArray> startats = {"0", "100", "200"};
    for (const QByteArray &startat : startats) {
        HttpProbe *p = start("/directory/index.phtml?sgenre=Pop&startat=" + startat + "&numresult=100");
        connect(p, &HttpProbe::finished, this, [&arrival, startat] { arrival.append(QString::fromLatin1(startat)); });
    }
    QTRY_COMPARE_WITH_TIMEOUT(arrival.size(), 3, 30000);
    // Only the last place is checked, because pages 0 and 200 race each other and may arrive in
    // either order.
    QCOMPARE(arrival.last(), u"100"_s);
    for (const auto &p : m_probes) {
        QCOMPARE(p->status(), 200);
        QCOMPARE(p->header("content-length").toLongLong(), p->body().size());
    }
}

void TestSampleDirectoryKnobs::refusedConnectionsAreReset()
{
    // Plain sockets: QTcpSocket quietly reconnects after some resets, and
    // this must see every single connection.
    m_server->refuseNext(2);
    for (int i = 0; i < 2; ++i) {
        const Exchange refused = exchange(m_server->port(), "GET / HTTP/1.0\r\n\r\n");
        QVERIFY(refused.connected);
        QVERIFY(refused.reset);
        QVERIFY(refused.received.isEmpty());
    }
    // The count of 2 is used up by the loop, so the third connection must get a normal answer.
    const Exchange served = exchange(m_server->port(), "GET / HTTP/1.0\r\n\r\n");
    QVERIFY(!served.reset);
    QVERIFY(served.received.startsWith("HTTP/1.0 200 OK\r\n"));
    QCOMPARE(m_server->requests(), QStringList{u"/"_s}); // refused ones were never read
}

void TestSampleDirectoryKnobs::droppedRequestsGetNoAnswer()
{
    m_server->dropNext(1);
    HttpProbe *dropped = start("/directory/index.phtml?sgenre=Jazz&numresult=100");
    QTRY_VERIFY(dropped->isFinished());
    QVERIFY(dropped->received().isEmpty());
    HttpProbe *next = start("/");
    QTRY_VERIFY(next->isFinished());
    QCOMPARE(next->status(), 200);
    // Unlike a refused connection, a dropped request has been read, so it appears in the log.
    // Waiting for each probe before starting the next fixes the order. The parentheses keep the
    // preprocessor from splitting the braced list at its comma.
    QCOMPARE(m_server->requests(), (QStringList{u"/directory/index.phtml?sgenre=Jazz&numresult=100"_s, u"/"_s}));
}

void TestSampleDirectoryKnobs::forcedStatusKeepsTheBody()
{
    // Fetched before the status is forced, as the reference body for the two 503 answers.
    HttpProbe *normal = start("/");
    QTRY_VERIFY(normal->isFinished());
    m_server->setStatusForNext(503, 2);
    for (int i = 0; i < 2; ++i) {
        HttpProbe *forced = start("/");
        QTRY_VERIFY(forced->isFinished());
        QVERIFY(forced->received().startsWith("HTTP/1.0 503 Service Unavailable\r\n"));
        QCOMPARE(forced->body(), normal->body());
    }
    HttpProbe *after = start("/");
    QTRY_VERIFY(after->isFinished());
    QCOMPARE(after->status(), 200);
}

void TestSampleDirectoryKnobs::truncatedBodyFallsShortOfItsLength()
{
    m_server->setBodyMode(SampleDirectoryServer::BodyMode::Truncated);
    HttpProbe *page = start("/directory/index.phtml?sgenre=Rock&numresult=100");
    QTRY_VERIFY(page->isFinished());
    QCOMPARE(page->status(), 200);
    // The header still announces the full length, so a client can tell that the body was cut: 0 <
    // body size < announced.
    const qint64 announced = page->header("content-length").toLongLong();
    QVERIFY(announced > 0);
    QVERIFY(page->body().size() > 0);
    QVERIFY(page->body().size() < announced);
}

void TestSampleDirectoryKnobs::endlessBodyNeverEnds()
{
    m_server->setBodyMode(SampleDirectoryServer::BodyMode::Endless);
    HttpProbe *page = start("/");
    // 4,194,304 bytes, counted over everything received, headers included. The answer must pass
    // this mark and still be unfinished.
    constexpr qsizetype enough = 4 * 1024 * 1024;
    QTRY_VERIFY(page->received().size() > enough);
    QVERIFY(!page->isFinished());
    // A body without an end has no length to announce. The ordinary page markup must still be
    // found within the stream.
    QVERIFY(page->header("content-length").isEmpty());
    QVERIFY(page->body().contains("</SELECT><br>"));
    // The answer does not end by itself, so the client hangs up, and the server must then notice
    // and let go of the connection.
    page->close();
    QTRY_COMPARE(m_server->openConnections(), 0);
}

void TestSampleDirectoryKnobs::resetKnobsRestoresNormalAnswers()
{
    m_server->holdRequests(QString());
    HttpProbe *held = start("/tunora/");
    // The request has to be held before resetKnobs() runs, since the test also expects the reset
    // to release it.
    QTRY_COMPARE(m_server->heldRequests(), 1);
    m_server->setLatency(5000);
    // The counts of 3 exceed the two requests in this test, so a counter that survived the reset
    // would still affect the playlist request.
    m_server->refuseNext(3);
    m_server->dropNext(3);
    m_server->setStatusForNext(500, 3);
    m_server->setBodyMode(SampleDirectoryServer::BodyMode::Truncated);
    m_server->setPlaylistShape(SampleDirectoryServer::PlaylistShape::Binary);
    m_server->resetKnobs();
    const int id = m_server->catalogue().stations().first().id;
    HttpProbe *playlist = start("/sbin/shoutcast-playlist.pls?rn=" + QByteArray::number(id) + "&file=filename.pls");
    QTRY_VERIFY(playlist->isFinished());
    QCOMPARE(playlist->status(), 200);
    QVERIFY(playlist->body().startsWith("[playlist]\nnumberofentries=2\n"));
    QCOMPARE(playlist->header("content-length").toLongLong(), playlist->body().size());
    QTRY_VERIFY(held->isFinished()); // released, and answered as normal
    QCOMPARE(held->status(), 200);
    QCOMPARE(m_server->heldRequests(), 0);
}

void TestSampleDirectoryKnobs::heldRequestsWaitForTheirRelease_data()
{
    const QByteArray page = "/directory/index.phtml?sgenre=Jazz&numresult=100&startat=";
    // Requests matching hold are kept back, which must leave exactly those in held. Then release
    // is applied to these, and released lists the ones that must be answered. Every released
    // target must also be in held, because the test subtracts the two sizes.
    QTest::addColumn<QString>("hold");
    QTest::addColumn<QByteArrayList>("targets");
    QTest::addColumn<QByteArrayList>("held");
    QTest::addColumn<QString>("release");
    QTest::addColumn<QByteArrayList>("released");
    QTest::newRow("one path") << u"/tunora/"_s << QByteArrayList{"/tunora/", "/"} << QByteArrayList{"/tunora/"}
                              << u"/tunora/"_s << QByteArrayList{"/tunora/"};
    QTest::newRow("every request, all released") << QString() << QByteArrayList{"/", "/tunora/"}
                                                 << QByteArrayList{"/", "/tunora/"} << QString()
                                                 << QByteArrayList{"/", "/tunora/"};
    // The two filters need not be equal. "&startat=" holds two of the three requests and
    // "startat=200" frees one of them, so releaseHeld() returns 1 and 2 - 1 = 1 stays held.
    QTest::newRow("part of a query, some released")
        << u"&startat="_s << QByteArrayList{page + "100", page + "200", "/"}
        << QByteArrayList{page + "100", page + "200"} << u"startat=200"_s << QByteArrayList{page + "200"};
    QTest::newRow("nothing matches the release")
        << u"/tunora/"_s << QByteArrayList{"/tunora/"} << QByteArrayList{"/tunora/"} << u"/directory/"_s
        << QByteArrayList{};
}

void TestSampleDirectoryKnobs::heldRequestsWaitForTheirRelease()
{
    QFETCH(QString, hold);
    QFETCH(QByteArrayList, targets);
    QFETCH(QByteArrayList, held);
    QFETCH(QString, release);
    QFETCH(QByteArrayList, released);
    m_server->holdRequests(hold);
    for (const QByteArray &target : std::as_const(targets))
        start(target);
    QTRY_COMPARE(m_server->heldRequests(), held.size());
    for (const auto &p : m_probes) {
        // Requests outside the filter must be answered while the others are still waiting.
        if (!held.contains(p->target()))
            QTRY_COMPARE(p->status(), 200);
    }
    // Held requests are read and logged all the same.
    QStringList logged = m_server->requests();
    // The probes run side by side, so the order of arrival is not fixed. Both lists are sorted to
    // compare content only.
    logged.sort();
    QStringList sent;
    for (const QByteArray &target : std::as_const(targets))
        sent.append(QString::fromLatin1(target));
    sent.sort();
    QCOMPARE(logged, sent);

    // Compared without waiting: the return value and the held count must be right as soon as the
    // call returns.
    QCOMPARE(m_server->releaseHeld(release), released.size());
    QCOMPARE(m_server->heldRequests(), held.size() - released.size());
    for (const auto &p : m_probes) {
        // Probes are told apart by target, so a row cannot have one copy of a target released and
        // another still held. Released targets are in held too, so this branch has to come first.
        if (released.contains(p->target())) {
            QTRY_VERIFY(p->isFinished());
            QCOMPARE(p->status(), 200);
            QCOMPARE(p->header("content-length").toLongLong(), p->body().size());
        } else if (held.contains(p->target())) {
            QVERIFY(!p->isFinished());
            QVERIFY(p->received().isEmpty());
        }
    }
}

void TestSampleDirectoryKnobs::releasedRequestsMeetTheOtherKnobs_data()
{
    // A 0 or false leaves that knob at its normal setting, so each row tries one knob alone.
    QTest::addColumn<int>("dropped");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("truncated");
    QTest::newRow("dropped") << 1 << 0 << false;
    QTest::newRow("forced status") << 0 << 503 << false;
    QTest::newRow("truncated body") << 0 << 0 << true;
}

void TestSampleDirectoryKnobs::releasedRequestsMeetTheOtherKnobs()
{
    // The knobs are set after the request came: they apply when it goes on.
    QFETCH(int, dropped);
    QFETCH(int, status);
    QFETCH(bool, truncated);
    // Targets begin with a slash, so this filter catches the page request below.
    m_server->holdRequests(u"/"_s);
    HttpProbe *page = start("/directory/index.phtml?sgenre=Rock&numresult=100");
    QTRY_COMPARE(m_server->heldRequests(), 1);
    m_server->dropNext(dropped);
    if (status > 0)
        m_server->setStatusForNext(status);
    if (truncated)
        m_server->setBodyMode(SampleDirectoryServer::BodyMode::Truncated);
    QCOMPARE(m_server->releaseHeld(), 1);
    QTRY_VERIFY(page->isFinished());
    // A dropped request yields no bytes at all, hence no status or length to check further down.
    if (dropped > 0) {
        QVERIFY(page->received().isEmpty());
        return;
    }
    // A status of 0 in the row means none was forced, so 200 is expected.
    QCOMPARE(page->status(), status > 0 ? status : 200);
    const qint64 announced = page->header("content-length").toLongLong();
    QVERIFY(announced > 0);
    if (truncated)
        QVERIFY(page->body().size() < announced);
    else
        QCOMPARE(page->body().size(), announced);
}

void TestSampleDirectoryKnobs::heldRequestsEndWithTheirConnection()
{
    m_server->holdRequests(QString());
    HttpProbe *leaving = start("/");
    HttpProbe *staying = start("/tunora/");
    QTRY_COMPARE(m_server->heldRequests(), 2);
    // Holding stops for new requests only.
    m_server->stopHolding();
    HttpProbe *after = start("/tunora/updates.xml");
    QTRY_VERIFY(after->isFinished());
    QCOMPARE(after->status(), 200);
    // The third request was answered, yet the two earlier ones are still held: stopHolding() does
    // not release them.
    QCOMPARE(m_server->heldRequests(), 2);
    // A client that gives up takes its request away.
    leaving->close();
    QTRY_COMPARE(m_server->heldRequests(), 1);
    // The one connection left belongs to the staying probe, as the finished and the closed ones
    // are gone.
    QTRY_COMPARE(m_server->openConnections(), 1);
    // The server closes what it still holds when it goes.
    m_server.reset();
    QTRY_VERIFY(staying->isFinished());
    QVERIFY(staying->received().isEmpty());
}

void TestSampleDirectoryKnobs::countsDistinctRequests_data()
{
    QTest::addColumn<bool>("logging");
    QTest::addColumn<QStringList>("distinct");
    QTest::addColumn<QList<int>>("times");
    const QStringList sent = {u"/"_s, u"/tunora/"_s};
    // The requests below are "/", "/tunora/", "/", "/", which makes two distinct addresses in
    // order of first arrival, seen 3 and 1 times. The entries in times follow the same order as
    // sent.
    QTest::newRow("logging") << true << sent << QList<int>{3, 1};
    QTest::newRow("no logging keeps nothing") << false << QStringList() << QList<int>{0, 0};
}

void TestSampleDirectoryKnobs::countsDistinctRequests()
{
    // The same address again, as the network layer re-sends it after a
    // dropped connection: one distinct request, however often it came.
    QFETCH(bool, logging);
    QFETCH(QStringList, distinct);
    QFETCH(QList<int>, times);
    m_server->setRequestLogging(logging);
    // Hits the first "/", which must still be counted: the expected total is 3, not 2.
    m_server->dropNext(1);
    for (const QByteArray &target : QByteArrayList{"/", "/tunora/", "/", "/"}) {
        HttpProbe *p = start(target);
        QTRY_VERIFY(p->isFinished());
    }
    QCOMPARE(m_server->distinctRequests(), distinct);
    QCOMPARE(m_server->timesRequested(u"/"_s), times.at(0));
    QCOMPARE(m_server->timesRequested(u"/tunora/"_s), times.at(1));
    // The plain log keeps repeats, so it holds 4 entries where the distinct list holds 2.
    QCOMPARE(m_server->requests().size(), logging ? 4 : 0);
    QCOMPARE(m_probes.back()->status(), 200); // served all the same
}

void TestSampleDirectoryKnobs::servesFiftyConnectionsAtOnce()
{
    // Held, every connection stays open until all of them are.
    m_server->holdRequests(QString());
    constexpr int clients = 50;
    // The offsets run from 0 to 490 in steps of 10, so all fifty targets differ.
    for (int i = 0; i < clients; ++i)
        start("/directory/index.phtml?sgenre=Rock&startat=" + QByteArray::number(i * 10) + "&numresult=10");
    QTRY_COMPARE_WITH_TIMEOUT(m_server->heldRequests(), clients, 15000);
    QCOMPARE(m_server->openConnections(), clients);
    // No probe may have finished yet, which shows that the later completions come from the
    // release.
    QCOMPARE(std::count_if(m_probes.cbegin(), m_probes.cend(), [](const auto &p) { return p->isFinished(); }), 0);
    QCOMPARE(m_server->releaseHeld(), clients);
    QTRY_COMPARE_WITH_TIMEOUT(
        std::count_if(m_probes.cbegin(), m_probes.cend(), [](const auto &p) { return p->isFinished(); }), clients,
        15000);
    for (const auto &p : m_probes) {
        QCOMPARE(p->status(), 200);
        QCOMPARE(p->header("content-length").toLongLong(), p->body().size());
    }
}

void TestSampleDirectoryKnobs::listensOnLoopbackOnly()
{
    // 127.0.0.2 reaches this machine too, but not a socket bound to 127.0.0.1.
    QTcpSocket other;
    // Created before connecting, so that an early error signal is not missed.
    QSignalSpy failed(&other, &QTcpSocket::errorOccurred);
    other.connectToHost(QHostAddress(u"127.0.0.2"_s), m_server->port());
    QVERIFY(failed.wait());
    // The error must be a refusal, not a timeout: the address was reached, but nothing listens
    // there on that port.
    QCOMPARE(other.error(), QAbstractSocket::ConnectionRefusedError);

    SampleDirectoryServer second;
    QVERIFY(!second.listen(m_server->port())); // the port is taken
}

// Provides a main() with a QCoreApplication, which supplies the event loop without needing a
// display. The class is declared in a .cpp file, so its moc output has to be included here.
QTEST_GUILESS_MAIN(TestSampleDirectoryKnobs)
#include "tst_sampledirknobs.moc"
