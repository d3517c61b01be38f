// The sample service's faults of live streams: cut, refused for a time,
// stalled for a time, and a server that restarts on its port.
#include "Catalogue.h"
#include "HttpProbe.h"
#include "LiveStream.h"
#include "OggReader.h"
#include "SampleDirectoryServer.h"
#include "ToneAudio.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <memory>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using Kind = SampleDirectoryServer::StreamKind;

Q_DECLARE_METATYPE(SampleDirectoryServer::StreamKind)

namespace {

constexpr int kWaitMs = 20000;

// A connection over a socket of the C library, which tells a reset (RST)
// from a plain close and never reconnects behind the caller's back.
class RawConnection
{
public:
    RawConnection(quint16 port, const QByteArray &target)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = m_fd >= 0 && ::connect(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        refused = !connected && errno == ECONNREFUSED;
        const QByteArray request = "GET " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        if (connected && ::send(m_fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) < 0)
            reset = errno == ECONNRESET || errno == EPIPE;
    }
    ~RawConnection()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    // Takes what has arrived; true once the connection has ended.
    bool poll()
    {
        while (connected && !reset && !closed) {
            char buffer[16384];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0)
                received.append(buffer, n);
            else if (n == 0)
                closed = true;
            else if (errno == ECONNRESET)
                reset = true;
            else
                break; // nothing more for now
        }
        return !connected || reset || closed;
    }
    // Waits for the end (a blocking read; the server has its own thread).
    void finish()
    {
        const timeval timeout = {10, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        while (connected && !reset && !closed) {
            char buffer[16384];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n > 0)
                received.append(buffer, n);
            else if (n == 0)
                closed = true;
            else if (errno == ECONNRESET)
                reset = true;
            else
                break;
        }
    }
    qsizetype bodySize()
    {
        poll();
        const qsizetype head = received.indexOf("\r\n\r\n");
        return head < 0 ? 0 : received.size() - head - 4;
    }

    bool connected = false;
    bool refused = false;
    bool reset = false;
    bool closed = false;
    QByteArray received;

private:
    int m_fd = -1;
};

QByteArray target(const QString &url)
{
    return QUrl(url).toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
}

} // namespace

class TestStreamFaults : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void cutResetsOpenStreams_data();
    void cutResetsOpenStreams();
    void refusedForATimeThenServed();
    void stalledForATimeThenGoesOn_data();
    void stalledForATimeThenGoesOn();
    void restartsOnTheSamePort();
    void countsStreamsByKind();

private:
    QByteArray streamTarget(Kind kind) const;

    std::unique_ptr<SampleDirectoryServer> m_server;
    int m_station = 0;
};

void TestStreamFaults::init()
{
    m_server = std::make_unique<SampleDirectoryServer>();
    QVERIFY(m_server->listen());
    m_station = m_server->catalogue().stations().constFirst().id;
}

void TestStreamFaults::cleanup()
{
    m_server.reset();
}

QByteArray TestStreamFaults::streamTarget(Kind kind) const
{
    switch (kind) {
    case Kind::Mp3: return target(m_server->streamUrls(m_station).constFirst());
    case Kind::OggVorbis: return target(m_server->oggUrl(m_station, SampleDirectoryServer::OggCodec::Vorbis));
    case Kind::OggOpus: return target(m_server->oggUrl(m_station, SampleDirectoryServer::OggCodec::Opus));
    }
    return {};
}

void TestStreamFaults::cutResetsOpenStreams_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("MP3") << Kind::Mp3;
    QTest::newRow("Ogg Vorbis") << Kind::OggVorbis;
    QTest::newRow("Ogg Opus") << Kind::OggOpus;
}

// The open streams are reset, as by a server that dies; an ordinary
// request in the middle of its answer is not a stream and stays; the next
// stream is served as usual.
void TestStreamFaults::cutResetsOpenStreams()
{
    QFETCH(Kind, kind);
    m_server->holdRequests(u"/tunora/"_s);
    HttpProbe page(m_server->port(), "/tunora/");
    QTRY_COMPARE(m_server->heldRequests(), 1);
    RawConnection first(m_server->port(), streamTarget(kind));
    RawConnection second(m_server->port(), streamTarget(kind));
    QTRY_VERIFY(first.bodySize() > 0 && second.bodySize() > 0);
    QCOMPARE(m_server->openStreams(), 2);

    QCOMPARE(m_server->cutStreams(), 2);
    QTRY_VERIFY(first.poll() && second.poll());
    QVERIFY(first.reset);
    QVERIFY(second.reset);
    QTRY_COMPARE(m_server->openStreams(), 0);
    QCOMPARE(m_server->heldRequests(), 1);
    QCOMPARE(m_server->releaseHeld(), 1);
    QTRY_VERIFY(page.isFinished());
    QCOMPARE(page.status(), 200);

    RawConnection next(m_server->port(), streamTarget(kind));
    QTRY_VERIFY(next.bodySize() > 0);
    QVERIFY(next.received.startsWith("HTTP/1.0 200 OK\r\n"));
    QVERIFY(!next.poll());
    QCOMPARE(m_server->streamsServed(kind), 3);
    QCOMPARE(m_server->cutStreams(), 1);
    QTRY_VERIFY(next.poll());
    QVERIFY(next.reset);
}

// For a time every new connection is reset before anything is read; a
// stream already open goes on; then, without another call, connections are
// served again, and not before the time is over.
void TestStreamFaults::refusedForATimeThenServed()
{
    RawConnection open(m_server->port(), streamTarget(Kind::Mp3));
    QTRY_VERIFY(open.bodySize() > 0);
    const int refuseMs = 3000;
    const QDeadlineTimer notBefore(refuseMs);
    m_server->refuseFor(refuseMs);
    const qsizetype before = open.bodySize();

    for (const QByteArray &path : {"/"_ba, streamTarget(Kind::OggVorbis)}) {
        // Only while well within the time: a machine slow enough may be past it.
        const bool early = notBefore.remainingTime() > refuseMs / 2;
        RawConnection refused(m_server->port(), path);
        QVERIFY(refused.connected);
        refused.finish();
        if (early) {
            QVERIFY(refused.reset);
            QVERIFY(refused.received.isEmpty());
        }
    }
    QTRY_VERIFY(open.bodySize() > before);

    const auto served = [this] {
        RawConnection c(m_server->port(), "/");
        c.finish();
        return c.received.startsWith("HTTP/1.0 200 OK\r\n");
    };
    QTRY_VERIFY_WITH_TIMEOUT(served(), kWaitMs);
    QVERIFY(notBefore.hasExpired());
    QVERIFY(!open.poll());
    // Refused connections were never read (QTRY_VERIFY asks for a page more than once).
    QCOMPARE(m_server->requests().constFirst(), QString::fromLatin1(streamTarget(Kind::Mp3)));
    QCOMPARE(m_server->distinctRequests(), (QStringList{QString::fromLatin1(streamTarget(Kind::Mp3)), u"/"_s}));
    QCOMPARE(m_server->streamsServed(Kind::Mp3), 1);
    QCOMPARE(m_server->streamsServed(Kind::OggVorbis), 0);
}

void TestStreamFaults::stalledForATimeThenGoesOn_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("MP3") << Kind::Mp3;
    QTest::newRow("Ogg Vorbis") << Kind::OggVorbis;
    QTest::newRow("Ogg Opus") << Kind::OggOpus;
}

// The streams being sent send nothing for a while on their connection,
// then go on where they were; a stream begun meanwhile is not stalled.
void TestStreamFaults::stalledForATimeThenGoesOn()
{
    QFETCH(Kind, kind);
    HttpProbe stream(m_server->port(), streamTarget(kind));
    // Past the start burst, into the paced part.
    QTRY_VERIFY(stream.body().size() > 0);
    const qint64 burst = m_server->streamBytesSent();
    QTRY_VERIFY_WITH_TIMEOUT(m_server->streamBytesSent() > burst, kWaitMs);

    const int stallMs = 2500;
    const QDeadlineTimer notBefore(stallMs);
    QCOMPARE(m_server->stallStreamsFor(stallMs), 1);
    const qint64 sentBefore = m_server->streamBytesSent(); // all of it this stream's

    HttpProbe later(m_server->port(), streamTarget(kind));
    QTRY_VERIFY(later.body().size() > 0);
    QCOMPARE(m_server->openStreams(), 2);
    // While the other is served, this one has had nothing beyond what it was sent before.
    QVERIFY(stream.body().size() <= sentBefore || notBefore.hasExpired());

    QTRY_VERIFY_WITH_TIMEOUT(stream.body().size() > sentBefore, kWaitMs);
    QVERIFY(notBefore.hasExpired());
    QVERIFY(!stream.isFinished());
    QCOMPARE(m_server->streamsServed(kind), 2); // the same connection went on

    // Nothing was lost: the audio, or the Ogg pages, follow on.
    QTRY_VERIFY(stream.body().size() > sentBefore + 4000);
    if (kind == Kind::Mp3) {
        const QByteArray &tone = ToneAudio::instance().bytes();
        QCOMPARE(stream.body(), tone.repeated(4).left(stream.body().size()));
    } else {
        QList<OggReader::Link> links;
        QVERIFY(OggReader::read(stream.body(), &links));
        for (const OggReader::Link &link : std::as_const(links)) {
            for (qsizetype i = 0; i < link.sequences.size(); ++i)
                QCOMPARE(link.sequences.at(i), quint32(i));
        }
    }
}

// Closed, the server refuses connections and has closed its own; listening
// again on the same port, it serves as before, its log kept.
void TestStreamFaults::restartsOnTheSamePort()
{
    const quint16 port = m_server->port();
    RawConnection stream(port, streamTarget(Kind::OggOpus));
    QTRY_VERIFY(stream.bodySize() > 0);
    HttpProbe page(port, "/");
    QTRY_VERIFY(page.isFinished());

    m_server->close();
    QTRY_VERIFY(stream.poll());
    QVERIFY(stream.closed); // a plain close, as when the process ends
    QTRY_COMPARE(m_server->openStreams(), 0);
    QCOMPARE(m_server->openConnections(), 0);
    RawConnection closed(port, "/");
    QVERIFY(closed.refused);
    QCOMPARE(m_server->port(), port);

    QVERIFY(m_server->listen(m_server->port()));
    QVERIFY(!m_server->listen(port)); // already listening
    QCOMPARE(m_server->port(), port);
    HttpProbe again(port, "/");
    QTRY_VERIFY(again.isFinished());
    QCOMPARE(again.status(), 200);
    RawConnection streamAgain(port, streamTarget(Kind::OggOpus));
    QTRY_VERIFY(streamAgain.bodySize() > 0);
    QCOMPARE(m_server->streamsServed(Kind::OggOpus), 2);
    QCOMPARE(m_server->timesRequested(u"/"_s), 2);

    // And again, twice over.
    m_server->close();
    m_server->close();
    QVERIFY(m_server->listen(port));
    HttpProbe third(port, "/tunora/");
    QTRY_VERIFY(third.isFinished());
    QCOMPARE(third.status(), 200);
}

void TestStreamFaults::countsStreamsByKind()
{
    const QByteArrayList targets = {streamTarget(Kind::Mp3), streamTarget(Kind::OggVorbis),
                                    target(m_server->icyStatusStreamUrl(m_station)), streamTarget(Kind::OggOpus),
                                    streamTarget(Kind::OggVorbis)};
    std::vector<std::unique_ptr<RawConnection>> streams;
    for (const QByteArray &t : targets) {
        streams.push_back(std::make_unique<RawConnection>(m_server->port(), t));
        QTRY_VERIFY(streams.back()->bodySize() > 0);
    }
    // An HLS segment is an ordinary answer.
    HttpProbe playlist(m_server->port(), target(m_server->hlsUrl(m_station)));
    QTRY_VERIFY(playlist.isFinished());
    QCOMPARE(m_server->streamsServed(Kind::Mp3), 2);
    QCOMPARE(m_server->streamsServed(Kind::OggVorbis), 2);
    QCOMPARE(m_server->streamsServed(Kind::OggOpus), 1);
    QCOMPARE(m_server->openStreams(), 5);
    streams.clear();
    QTRY_COMPARE(m_server->openStreams(), 0);
    QCOMPARE(m_server->streamsServed(Kind::Mp3), 2); // served so far, not open
    m_server->resetKnobs();
    QCOMPARE(m_server->streamsServed(Kind::OggVorbis), 2);
}

QTEST_GUILESS_MAIN(TestStreamFaults)
#include "tst_streamfaults.moc"
