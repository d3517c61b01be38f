/*
 * Takes one HTTP request from a socket and answers it with the faults and delays set in
 * ServerState. Control runs from readRequest() through serve() to answer(); a held request stops
 * before serve() until releaseIfHeld() sends it on, and a latency puts a timer between serve() and
 * answer(). Since the client may leave during either wait, the socket's state is checked again
 * before writing. The object deletes itself through end() when the connection is over, and keeps
 * the counts of open connections and held requests in the shared state balanced.
 */
#include "HttpConnection.h"

#include "Catalogue.h"
#include "ConnectionReset.h"
#include "HttpRequest.h"
#include "IcyStream.h"
#include "OggStream.h"
#include "PacedBody.h"
#include "ServerState.h"
#include "SitePages.h"

#include <QTcpSocket>

namespace {
// Tested while the head is still incomplete, to limit what m_received gathers from a client that
// sends no blank line.
constexpr qsizetype maxHeadSize = 64 * 1024;
constexpr int headTimeoutMs = 30000;
// The filler is topped up while fewer bytes than this wait in the socket; without such a limit the
// loop would go on queueing into memory.
constexpr qint64 endlessQueue = 64 * 1024;
} // namespace

HttpConnection::HttpConnection(QTcpSocket *socket, ServerState &state, const Catalogue &catalogue,
                               const QString &baseUrl, QObject *parent)
    : QObject(parent), m_socket(socket), m_state(state), m_catalogue(catalogue), m_baseUrl(baseUrl)
{
    ++m_state.openConnections;
    // The socket now lives as long as this object and is deleted with it.
    m_socket->setParent(this);
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::readRequest);
    connect(m_socket, &QTcpSocket::disconnected, this, &HttpConnection::end);
    // The client has closed its side: it reads no more, so nothing still
    // queued for it (an endless body, a stream) is worth waiting for.
    connect(m_socket, &QTcpSocket::readChannelFinished, this, [this] {
        m_socket->abort();
        end();
    });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] {
        // An error that leaves the socket connected does not end the connection.
        if (m_socket->state() == QAbstractSocket::UnconnectedState)
            end();
    });
    m_headTimeout.setSingleShot(true);
    connect(&m_headTimeout, &QTimer::timeout, this, [this] { m_socket->abort(); deleteLater(); });
    // Runs from the start of the connection and is not restarted by later bytes: a head sent in
    // small pieces must still be complete within 30 seconds.
    m_headTimeout.start(headTimeoutMs);
    // Bytes that arrived before readyRead was connected raise no new signal, so they are looked
    // for once here.
    readRequest();
}

HttpConnection::~HttpConnection()
{
    forgetHeld();
    --m_state.openConnections;
}

// Goes on at serve(), past the hold test, or the same setting would hold the request again. The
// request is copied first because forgetHeld() destroys the held one. An empty part matches
// whatever is held.
bool HttpConnection::releaseIfHeld(const QString &part)
{
    if (!m_held || !m_target.contains(part))
        return false;
    const HttpRequest request = *m_held;
    forgetHeld();
    serve(request);
    return true;
}

bool HttpConnection::cutStream()
{
    if (!m_stream || m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    resetConnection(m_socket);
    end();
    return true;
}

bool HttpConnection::stallStreamFor(int ms)
{
    if (!m_stream || m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    m_stream->pauseFor(ms);
    return true;
}

// May run more than once for a connection, since abort() can bring on disconnected as well: the
// second time nothing is held and a repeated deleteLater() has no effect.
void HttpConnection::end()
{
    // Gone before deleteLater() takes effect: no longer held, nor released.
    forgetHeld();
    deleteLater();
}

void HttpConnection::forgetHeld()
{
    if (!m_held)
        return;
    m_held.reset();
    --m_state.heldRequests;
}

// Called whenever bytes arrive; gathers them until the head is complete. m_requestTaken is set
// before anything is answered, so later bytes are read and dropped instead of being parsed as a
// second request. disconnectFromHost() still sends what is queued before it closes, so the error
// pages get out.
void HttpConnection::readRequest()
{
    if (m_requestTaken) {
        m_socket->readAll(); // a body or pipelined request: not served
        return;
    }
    m_received += m_socket->readAll();
    const qsizetype end = HttpRequest::headEnd(m_received);
    if (end < 0) {
        if (m_received.size() > maxHeadSize) {
            m_requestTaken = true;
            const QByteArray body = SitePages::errorPage(431, RequestRouter::reasonPhrase(431));
            m_socket->write("HTTP/1.0 431 " + RequestRouter::reasonPhrase(431) + "\r\nConnection: close\r\n\r\n" + body);
            m_socket->disconnectFromHost();
        }
        return;
    }
    m_requestTaken = true;
    m_headTimeout.stop();
    const std::optional<HttpRequest> request = HttpRequest::parse(m_received.left(end));
    if (!request) {
        const QByteArray body = SitePages::errorPage(400, RequestRouter::reasonPhrase(400));
        m_socket->write("HTTP/1.0 400 " + RequestRouter::reasonPhrase(400) + "\r\nConnection: close\r\n\r\n" + body);
        m_socket->disconnectFromHost();
        return;
    }
    m_target = QString::fromUtf8(request->target());
    m_state.logRequest(m_target);
    Q_EMIT requested(m_target);

    // Held after it is logged and announced, so a test can see the request before releasing it. A
    // drop or forced status is not used up until the release.
    if (m_state.settings().holds(m_target)) {
        m_held = *request;
        ++m_state.heldRequests;
        return;
    }
    serve(*request);
}

void HttpConnection::serve(const HttpRequest &request)
{
    // A dropped request closes without a byte of answer and leaves a waiting forced status for the
    // next one.
    if (m_state.takeDrop()) {
        m_socket->disconnectFromHost();
        return;
    }
    // Taken now rather than after the delay, so that it belongs to the request that got here
    // first, not to the one with the shortest latency.
    const int forcedStatus = m_state.takeForcedStatus();
    const ServerState::Settings settings = m_state.settings();
    const int delay = settings.latencyMs + RequestRouter::extraLatency(request, settings);
    if (delay <= 0) {
        answer(request, forcedStatus);
    } else {
        // Precise: a coarse timer may fire a little early, and a latency is a least.
        QTimer::singleShot(delay, Qt::PreciseTimer, this, [this, request, forcedStatus] { answer(request, forcedStatus); });
    }
}

// The settings are read afresh here, so a change made during the latency still shapes the body.
void HttpConnection::answer(const HttpRequest &request, int forcedStatus)
{
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    const ServerState::Settings settings = m_state.settings();
    RequestRouter::Answer a = RequestRouter(m_catalogue, m_baseUrl).route(request, settings);
    // Replaces the status alone; the body, headers and even a live stream stay as routed.
    if (forcedStatus > 0)
        a.status = forcedStatus;
    const bool stream = a.streamStationId > 0;
    const bool endless = !stream && settings.bodyMode == ServerState::BodyMode::Endless;

    QByteArray head = (a.icyStatusLine ? "ICY " : "HTTP/1.0 ") + QByteArray::number(a.status) + ' ' + RequestRouter::reasonPhrase(a.status) + "\r\n";
    head += "Server: tunora-sampledir\r\n";
    head += "Content-Type: " + a.contentType + "\r\n";
    for (const QByteArray &h : std::as_const(a.headers))
        head += h + "\r\n";
    // Without a length the client reads until the connection closes, as an endless body or a
    // stream needs.
    if (!stream && !endless)
        head += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    m_socket->write(head);

    // Comes before the stream branch: a HEAD request for a stream gets its headers but starts and
    // counts no stream.
    if (request.method() == "HEAD") {
        m_socket->disconnectFromHost();
        return;
    }
    if (stream) {
        startStream(a, settings);
        return;
    }
    if (endless) {
        m_socket->write(a.body);
        m_endless = true;
        connect(m_socket, &QTcpSocket::bytesWritten, this, &HttpConnection::writeEndlessFiller);
        writeEndlessFiller();
        return;
    }
    // Content-Length above gives the full size, so the client can tell that bytes are missing: for
    // a body of 1000 it announces 1000 and 500 follow.
    const QByteArray body = settings.bodyMode == ServerState::BodyMode::Truncated ? a.body.left(a.body.size() / 2)
                                                                                   : a.body;
    if (settings.bodyBytesPerSecond > 0) {
        // Has this connection as its parent and works on after the return, so the socket must not
        // be closed here.
        new PacedBody(m_socket, body, settings.bodyBytesPerSecond, this);
        return;
    }
    m_socket->write(body);
    m_socket->disconnectFromHost();
}

void HttpConnection::startStream(const RequestRouter::Answer &a, const ServerState::Settings &settings)
{
    using Kind = SampleDirectoryServer::StreamKind;
    // Titles from the settings replace the station's own.
    const QStringList titles = settings.streamTitles.isEmpty() ? m_catalogue.streamTitles(a.streamStationId)
                                                               : settings.streamTitles;
    m_state.countStream(a.streamKind);
    if (a.streamKind == Kind::Mp3) {
        IcyStream::Options options;
        options.titles = titles;
        options.titleEncoding = settings.titleEncoding;
        options.stallS = settings.streamStallS;
        options.metadata = a.icyMetadata;
        // Without an interval in the answer, the default of IcyStream::Options stays.
        if (a.metaInterval > 0)
            options.metaInterval = a.metaInterval;
        options.titleIntervalS = settings.titleIntervalS;
        options.durationS = settings.streamDurationS;
        m_stream = new IcyStream(m_socket, options, m_state, this);
        return;
    }
    OggStream::Options options;
    // A kind that is neither Mp3 nor OggVorbis is sent as Opus.
    options.codec = a.streamKind == Kind::OggVorbis ? SampleDirectoryServer::OggCodec::Vorbis
                                                    : SampleDirectoryServer::OggCodec::Opus;
    options.stationId = a.streamStationId;
    options.titles = titles;
    options.timing = {settings.streamDurationS, settings.streamStallS};
    m_stream = new OggStream(m_socket, options, m_state, this);
}

// Runs once directly and then on each bytesWritten, as the socket drains. A block is 18 * 512 =
// 9216 bytes, so an empty queue takes eight: 64512 is still under the limit, 73728 is not.
void HttpConnection::writeEndlessFiller()
{
    static const QByteArray filler = QByteArray("<!-- and more -->\n").repeated(512);
    while (m_endless && m_socket->state() == QAbstractSocket::ConnectedState && m_socket->bytesToWrite() < endlessQueue)
        m_socket->write(filler);
}
