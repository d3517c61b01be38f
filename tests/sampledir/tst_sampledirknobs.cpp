#include "Catalogue.h"
#include "HttpProbe.h"
#include "SampleDirectoryServer.h"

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
    const timeval timeout = {10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    e.connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    if (e.connected && ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) < 0)
        e.reset = errno == ECONNRESET || errno == EPIPE;
    while (e.connected && !e.reset) {
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            e.received.append(buffer, n);
            continue;
        }
        e.reset = n < 0 && errno == ECONNRESET;
        break;
    }
    ::close(fd);
    return e;
}

} // namespace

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
    void servesFiftyConnectionsAtOnce();
    void listensOnLoopbackOnly();

private:
    HttpProbe *start(const QByteArray &target);

    std::unique_ptr<SampleDirectoryServer> m_server;
    std::vector<std::unique_ptr<HttpProbe>> m_probes;
};

void TestSampleDirectoryKnobs::init()
{
    m_server = std::make_unique<SampleDirectoryServer>();
    QVERIFY(m_server->listen());
}

void TestSampleDirectoryKnobs::cleanup()
{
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
    // A delayed answer comes after an answer that was not delayed, asked later.
    m_server->setLatency(300);
    HttpProbe *slow = start("/tunora/");
    QTRY_COMPARE(m_server->requests().size(), 1);
    m_server->setLatency(0);
    HttpProbe *fast = start("/tunora/");
    QTRY_VERIFY(fast->isFinished());
    QVERIFY(!slow->isFinished());
    QTRY_VERIFY(slow->isFinished());
    QCOMPARE(slow->status(), 200);
}

void TestSampleDirectoryKnobs::pageLatencyReordersPages()
{
    m_server->setPageLatency(100, 600);
    QStringList arrival;
    const QList<QByteArray> startats = {"0", "100", "200"};
    for (const QByteArray &startat : startats) {
        HttpProbe *p = start("/directory/index.phtml?sgenre=Pop&startat=" + startat + "&numresult=100");
        connect(p, &HttpProbe::finished, this, [&arrival, startat] { arrival.append(QString::fromLatin1(startat)); });
    }
    QTRY_COMPARE(arrival.size(), 3);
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
    QCOMPARE(m_server->requests(), (QStringList{u"/directory/index.phtml?sgenre=Jazz&numresult=100"_s, u"/"_s}));
}

void TestSampleDirectoryKnobs::forcedStatusKeepsTheBody()
{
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
    const qint64 announced = page->header("content-length").toLongLong();
    QVERIFY(announced > 0);
    QVERIFY(page->body().size() > 0);
    QVERIFY(page->body().size() < announced);
}

void TestSampleDirectoryKnobs::endlessBodyNeverEnds()
{
    m_server->setBodyMode(SampleDirectoryServer::BodyMode::Endless);
    HttpProbe *page = start("/");
    constexpr qsizetype enough = 4 * 1024 * 1024;
    QTRY_VERIFY(page->received().size() > enough);
    QVERIFY(!page->isFinished());
    QVERIFY(page->header("content-length").isEmpty());
    QVERIFY(page->body().contains("</SELECT><br>"));
    page->close();
    QTRY_COMPARE(m_server->openConnections(), 0);
}

void TestSampleDirectoryKnobs::resetKnobsRestoresNormalAnswers()
{
    m_server->setLatency(5000);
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
}

void TestSampleDirectoryKnobs::servesFiftyConnectionsAtOnce()
{
    // The latency keeps every connection open until all of them are.
    m_server->setLatency(1500);
    constexpr int clients = 50;
    for (int i = 0; i < clients; ++i)
        start("/directory/index.phtml?sgenre=Rock&startat=" + QByteArray::number(i * 10) + "&numresult=10");
    QTRY_COMPARE(m_server->openConnections(), clients);
    QCOMPARE(std::count_if(m_probes.cbegin(), m_probes.cend(), [](const auto &p) { return p->isFinished(); }), 0);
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
    QSignalSpy failed(&other, &QTcpSocket::errorOccurred);
    other.connectToHost(QHostAddress(u"127.0.0.2"_s), m_server->port());
    QVERIFY(failed.wait());
    QCOMPARE(other.error(), QAbstractSocket::ConnectionRefusedError);

    SampleDirectoryServer second;
    QVERIFY(!second.listen(m_server->port())); // the port is taken
}

QTEST_GUILESS_MAIN(TestSampleDirectoryKnobs)
#include "tst_sampledirknobs.moc"
