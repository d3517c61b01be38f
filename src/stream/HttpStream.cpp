/*
 * Fetches one http or https address over a raw socket, speaking HTTP/1.0 itself so that ICY
 * answers can be read too. connectTo() opens a connection, sendRequest() writes the request, and
 * onReadyRead() passes bytes to parseHead() and then takeBody(), which fills m_body and emits
 * readyRead(). A redirect leads back to connectTo() with a new socket. m_state says which step is
 * due, and m_finished lets just one of fail(), complete() or abort() end the fetch. Signal
 * handlers may abort or delete the stream, so the code checks for both after emitting.
 */
#include "HttpStream.h"

#include "HttpHead.h"
#include "Localisation.h"
#include "ProxyEnvironment.h"
#include "Settings.h"
#include "WebAddress.h"

#include <QFile>
#include <QSslConfiguration>
#include <QSslSocket>

namespace {

// Body bytes are handed on at most this many at a time (65536), which gives a listener the chance
// to stop between pieces.
constexpr qint64 kReadChunk = 64 * 1024;
// Chunk states besides "bytes left in this chunk".
constexpr qint64 kChunkSizeDue = -1;
// Both marks are negative, so they cannot be mistaken for a count of bytes left.
constexpr qint64 kChunkEndDue = -2;

// Other 3xx codes, such as 300 and 304, are not followed and reach the listener as ordinary
// answers.
bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The system's certificates and, for tests and private servers, those of
// the file TUNORA_EXTRA_CA_CERTS names.
QSslConfiguration tlsConfiguration()
{
    // A copy: certificates added below apply to the connection being set up and leave the
    // process-wide default alone.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    const QString extra = qEnvironmentVariable("TUNORA_EXTRA_CA_CERTS");
    if (!extra.isEmpty())
        configuration.addCaCertificates(extra);
    return configuration;
}

} // namespace

HttpStream::HttpStream(const QUrl &url, QObject *parent) : QObject(parent), m_url(url)
{
    m_stallTimer.setSingleShot(true);
    // The two timers guard different things. The stall timer restarts whenever bytes arrive; the
    // head deadline is started once in start() and runs on through all redirects, so a server that
    // trickles its head or keeps redirecting still runs out of time.
    m_headDeadline.setSingleShot(true);
    const auto timedOut = [this] { fail(Failure::TimedOut, L("The server did not answer in time.")); };
    connect(&m_stallTimer, &QTimer::timeout, this, timedOut);
    connect(&m_headDeadline, &QTimer::timeout, this, timedOut);
}

HttpStream::~HttpStream()
{
    dropSocket();
}

void HttpStream::setRequestHeader(const QByteArray &name, const QByteArray &value)
{
    // Appended, not replaced: a name set twice is sent twice.
    m_requestHeaders.append({name, value});
}

QByteArray HttpStream::header(const QByteArray &name) const
{
    return HttpHead::value(m_headers, name);
}

QByteArray HttpStream::readAll()
{
    // Leaves m_body empty, which is also how takeBody() knows whether there is anything unread to
    // announce.
    return std::exchange(m_body, {});
}

QByteArray HttpStream::read(qint64 maxBytes)
{
    const QByteArray part = m_body.left(maxBytes);
    m_body.remove(0, part.size());
    return part;
}

void HttpStream::start()
{
    if (m_state != State::Idle)
        return;
    if (!m_url.isValid() || m_url.isRelative()) {
        // Done blocks a second start(), while m_finished stays false so that the queued fail()
        // still reports. An abort() made before that event sets m_finished and silences it.
        m_state = State::Done;
        QMetaObject::invokeMethod(this, [this] {
            fail(Failure::InvalidAddress, L("This is not a valid address."));
        }, Qt::QueuedConnection);
        return;
    }
    if (!WebAddress::isFetchable(m_url)) {
        m_state = State::Done;
        QMetaObject::invokeMethod(this, [this] {
            fail(Failure::UnsupportedScheme, L("Only http and https addresses are opened."));
        }, Qt::QueuedConnection);
        return;
    }
    if (m_limits.headDeadlineMs > 0)
        m_headDeadline.start(m_limits.headDeadlineMs);
    connectTo(WebAddress::asHttp(m_url));
}

void HttpStream::abort()
{
    // Set without emitting finished(): after an abort the caller hears nothing more. Body bytes
    // already taken stay readable.
    m_finished = true;
    m_stallTimer.stop();
    m_headDeadline.stop();
    m_state = State::Done;
    dropSocket();
}

void HttpStream::connectTo(const QUrl &url)
{
    // Serves the first connection and each redirect alike, so everything that belongs to one
    // answer is reset here. The redirect count and the request headers carry over.
    dropSocket();
    m_current = url;
    m_state = State::Connecting;
    m_raw.clear();
    m_headers.clear();
    m_status = 0;
    m_icy = false;
    m_socket = new QSslSocket(this);
    connect(m_socket, &QSslSocket::readyRead, this, &HttpStream::onReadyRead);
    connect(m_socket, &QSslSocket::disconnected, this, &HttpStream::onDisconnected);
    connect(m_socket, &QSslSocket::errorOccurred, this, &HttpStream::onSocketError);
    const bool tls = url.scheme().compare(QLatin1StringView("https"), Qt::CaseInsensitive) == 0;
    const quint16 port = quint16(url.port(tls ? 443 : 80));
    // Every connection, redirected ones too, asks the environment anew.
    const QNetworkProxy proxy = ProxyEnvironment().proxyFor(url);
    // Plain http through an HTTP proxy is a request to the proxy itself,
    // naming the whole address; a tunnel (CONNECT) to port 80 is what most
    // proxies refuse. https and SOCKS go through the socket's proxy.
    const bool toHttpProxy = !tls && proxy.type() == QNetworkProxy::HttpProxy;
    // Remembered for sendRequest(), which needs the absolute address form and the proxy's
    // credentials in this one case. Otherwise it is NoProxy, and the socket deals with any proxy
    // by itself.
    m_proxyForRequest = toHttpProxy ? proxy : QNetworkProxy(QNetworkProxy::NoProxy);
    restartStallTimer();
    if (tls) {
        // Waits for encrypted, not connected: the request must not be written before the TLS
        // handshake is done.
        connect(m_socket, &QSslSocket::encrypted, this, &HttpStream::sendRequest);
        m_socket->setProxy(proxy);
        m_socket->setSslConfiguration(tlsConfiguration());
        m_socket->connectToHostEncrypted(url.host(), port);
    } else if (toHttpProxy) {
        connect(m_socket, &QSslSocket::connected, this, &HttpStream::sendRequest);
        // The proxy is the host connected to here, so the socket must not use a proxy of its own,
        // such as an application-wide default.
        m_socket->setProxy(QNetworkProxy::NoProxy);
        m_socket->connectToHost(proxy.hostName(), proxy.port());
    } else {
        connect(m_socket, &QSslSocket::connected, this, &HttpStream::sendRequest);
        m_socket->setProxy(proxy);
        m_socket->connectToHost(url.host(), port);
    }
}

void HttpStream::sendRequest()
{
    const QUrl &url = m_current;
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // QUrl gives an IPv6 host without its brackets. They are put back so that the colons of "::1"
    // are not taken for a port: "[::1]:8000".
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() != -1)
        host += ':' + QByteArray::number(url.port());
    const bool viaProxy = m_proxyForRequest.type() == QNetworkProxy::HttpProxy;
    if (viaProxy)
        target = "http://" + host + target; // the absolute form a proxy takes
    // Version 1.0 asks for an answer that ends when the connection closes. Servers may still send
    // chunks or a length, and both are handled.
    QByteArray request = "GET " + target + " HTTP/1.0\r\nHost: " + host
        + "\r\nUser-Agent: Tunora/" + Settings::applicationVersion().toLatin1()
        + "\r\nAccept: */*\r\n";
    if (viaProxy && !m_proxyForRequest.user().isEmpty()) {
        const QByteArray credentials = m_proxyForRequest.user().toUtf8() + ':' + m_proxyForRequest.password().toUtf8();
        request += "Proxy-Authorization: Basic " + credentials.toBase64() + "\r\n";
    }
    for (const auto &[name, value] : std::as_const(m_requestHeaders))
        request += name + ": " + value + "\r\n";
    request += "\r\n";
    // From here on a closed connection counts as a missing or broken answer; while Connecting,
    // onDisconnected() ignores it.
    m_state = State::Head;
    m_socket->write(request);
}

void HttpStream::restartStallTimer()
{
    if (m_limits.stallMs > 0)
        m_stallTimer.start(m_limits.stallMs);
}

void HttpStream::onReadyRead()
{
    if (!m_socket || m_state == State::Done)
        return;
    // Any arrival counts as progress, however small.
    restartStallTimer();
    if (m_state == State::Head) {
        m_raw += m_socket->readAll();
        // False covers an incomplete head, a failure, a redirect and a stream deleted by a
        // listener, so no member may be touched after it.
        if (!parseHead())
            return;
    }
    // takeBody() emits signals whose handlers may delete this object. The guard is tested before
    // the loop condition reads any member again; an abort shows as a null m_socket.
    const QPointer<HttpStream> alive(this);
    while (m_socket && m_state == State::Body && m_socket->bytesAvailable() > 0) {
        takeBody(m_socket->read(kReadChunk));
        if (!alive)
            return;
    }
}

// Returns whether the body follows now.
bool HttpStream::parseHead()
{
    const qsizetype end = HttpHead::length(m_raw);
    if (end < 0) {
        // Bounds a head that never reaches its end; a shorter one just waits for more bytes.
        if (m_raw.size() > m_limits.headBytes)
            fail(Failure::BadAnswer, L("The server's answer cannot be read."));
        return false;
    }
    const QList<QByteArray> lines = HttpHead::lines(QByteArrayView(m_raw).first(end));
    // "HTTP/1.1 200 OK" gives protocol "HTTP/1.1" and code 200; "ICY 200 OK" passes as well.
    // value() returns an empty item for a missing part, so a blank or one-word line fails the
    // number test instead of reading out of range.
    const QList<QByteArray> status = lines.value(0).split(' ');
    const QByteArray protocol = status.value(0);
    bool ok = false;
    const int code = status.value(1).toInt(&ok);
    if (!ok || code < 100 || code > 999 || !(protocol.startsWith("HTTP/") || protocol == "ICY")) {
        fail(Failure::BadAnswer, L("The server's answer cannot be read."));
        return false;
    }
    m_status = code;
    m_icy = protocol == "ICY";
    m_headers = HttpHead::fields(lines);
    // What came in the same read behind the head is the start of the body. m_raw must be emptied
    // because takeChunked() uses it again as its buffer.
    const QByteArray rest = m_raw.mid(end);
    m_raw.clear();

    // Redirects are handled before headersReceived(), so listeners see the final answer's head.
    // Without a Location there is nowhere to go, and the answer is passed on as it is.
    if (isRedirect(m_status) && !header("Location").isEmpty())
        return followRedirect();

    bool lengthOk = false;
    const qint64 length = header("Content-Length").toLongLong(&lengthOk);
    // -1 stands for no usable length, whether absent, malformed or negative; an unchunked body
    // then runs until the server closes.
    m_contentLength = lengthOk && length >= 0 ? length : -1;
    m_chunked = header("Transfer-Encoding").toLower().contains("chunked");
    m_chunkLeft = kChunkSizeDue;
    m_bodyReceived = 0;
    // Set before the signal, so that an abort() in a handler shows as a changed state just after
    // it.
    m_state = State::Body;
    m_headDeadline.stop();
    const QPointer<HttpStream> alive(this);
    Q_EMIT headersReceived();
    if (!alive || m_state != State::Body)
        return false;
    if (!rest.isEmpty())
        takeBody(rest);
    return alive && m_state == State::Body;
}

bool HttpStream::followRedirect()
{
    const QUrl next = m_current.resolved(QUrl::fromEncoded(header("Location")));
    // Going from https to plain http is refused, and reported below under the same failure as too
    // many redirects. The other direction is allowed.
    const bool downgrade = m_current.scheme() == QLatin1StringView("https")
        && next.scheme() != QLatin1StringView("https");
    if (!WebAddress::isFetchable(next)) {
        fail(Failure::UnsupportedScheme, L("Only http and https addresses are opened."));
        return false;
    }
    if (++m_redirects > kMaxRedirects || downgrade) {
        fail(Failure::TooManyRedirects, L("The server sends the request elsewhere too often."));
        return false;
    }
    // A fresh connection from the next event: this one is inside its own signal.
    QMetaObject::invokeMethod(this, [this, next] { connectTo(WebAddress::asHttp(next)); }, Qt::QueuedConnection);
    m_state = State::Connecting;
    dropSocket();
    return false;
}

void HttpStream::takeBody(const QByteArray &bytes)
{
    if (m_chunked) {
        m_raw += bytes;
        if (!takeChunked())
            return;
    } else {
        // Bytes beyond the promised length are dropped: with a length of 100, 90 received and 20
        // arriving, 10 are kept and the body is complete.
        qint64 usable = bytes.size();
        if (m_contentLength >= 0)
            usable = std::min<qint64>(usable, m_contentLength - m_bodyReceived);
        m_bodyReceived += usable;
        m_body += bytes.left(usable);
    }
    // The guard must exist before readyRead(), whose handler may delete this object; m_state then
    // tells whether it aborted.
    const QPointer<HttpStream> alive(this);
    if (!m_body.isEmpty())
        Q_EMIT readyRead();
    if (alive && m_state == State::Body && m_contentLength >= 0 && m_bodyReceived >= m_contentLength)
        complete();
}

// Takes whole chunks out of m_raw; returns false once the fetch has ended.
// The bytes taken are cut off m_raw once, at the end: linear in what came.
bool HttpStream::takeChunked()
{
    // Offset of the first byte not yet consumed. For "5\r\nhello\r\n0\r\n" it moves to 3 after the
    // size line, 8 after the data and 10 after the break, and the zero size then ends the fetch.
    // Input cut at any point resumes by m_chunkLeft on the next call.
    qsizetype at = 0;
    const auto keepRest = [this, &at] { m_raw.remove(0, at); };
    for (;;) {
        const QByteArrayView rest = QByteArrayView(m_raw).sliced(at);
        if (m_chunkLeft == kChunkSizeDue) {
            // Only the bytes a size line may take are looked at.
            const qsizetype lineEnd = rest.first(std::min(rest.size(), m_limits.chunkLineBytes + 1)).indexOf('\n');
            if (lineEnd < 0) {
                // No line break within the allowed length is an error; fewer bytes than that may
                // be a size line still arriving.
                if (rest.size() > m_limits.chunkLineBytes) {
                    fail(Failure::BadAnswer, L("The server's answer cannot be read."));
                    return false;
                }
                keepRest();
                return true;
            }
            bool ok = false;
            // Sizes are hexadecimal and may carry an extension: "1a;x=y" is 26. trimmed() removes
            // the "\r" before the line break, and a number too large for qint64 clears ok and is
            // refused below.
            const qint64 size = rest.first(lineEnd).toByteArray().split(';').constFirst().trimmed().toLongLong(&ok, 16);
            at += lineEnd + 1;
            if (!ok || size < 0) {
                fail(Failure::BadAnswer, L("The server's answer cannot be read."));
                return false;
            }
            if (size == 0) {
                // The last chunk: trailers are of no interest.
                if (!m_body.isEmpty()) {
                    // The last data is announced here because returning false makes takeBody()
                    // skip its own signal, and finished() must come after it. If the handler
                    // aborted, complete() does nothing.
                    const QPointer<HttpStream> alive(this);
                    Q_EMIT readyRead();
                    if (!alive)
                        return false;
                }
                complete();
                return false;
            }
            m_chunkLeft = size;
        } else if (m_chunkLeft == kChunkEndDue) {
            // A chunk's data ends with its line break and nothing else.
            const qsizetype breakLength = rest.startsWith("\r\n") ? 2 : rest.startsWith('\n') ? 1 : 0;
            if (breakLength == 0) {
                // A lone "\r" may be the first half of a break split between two reads, so it is
                // kept until more comes.
                if (rest.isEmpty() || rest == "\r") {
                    keepRest();
                    return true;
                }
                fail(Failure::BadAnswer, L("The server's answer cannot be read."));
                return false;
            }
            at += breakLength;
            m_chunkLeft = kChunkSizeDue;
        } else {
            if (rest.isEmpty()) {
                keepRest();
                return true;
            }
            // Takes no more than the chunk still holds: with 5 left and "hello\r\n" at hand, 5
            // bytes go to the body and the break is left for the next turn of the loop.
            const qsizetype n = std::min<qint64>(m_chunkLeft, rest.size());
            m_body += rest.first(n);
            at += n;
            m_bodyReceived += n;
            m_chunkLeft -= n;
            if (m_chunkLeft == 0)
                m_chunkLeft = kChunkEndDue;
        }
    }
}

void HttpStream::onDisconnected()
{
    if (m_state == State::Done || m_state == State::Connecting)
        return;
    // Whatever is still buffered belongs to the answer.
    if (m_socket && m_socket->bytesAvailable() > 0)
        onReadyRead();
    if (m_state == State::Head) {
        // No byte at all is told apart from a head that broke off partway.
        fail(m_raw.isEmpty() ? Failure::NoAnswer : Failure::BadAnswer,
             m_raw.isEmpty() ? L("The server closed the connection without an answer.")
                             : L("The server's answer cannot be read."));
        return;
    }
    if (m_state != State::Body)
        return;
    // A chunked body that is still open here has not had its zero chunk, and one with a length may
    // be short, say 60 of 100 bytes. Without either, closing is the regular end of the body and
    // leads to complete().
    if (m_chunked || (m_contentLength >= 0 && m_bodyReceived < m_contentLength)) {
        fail(Failure::Interrupted, L("The answer broke off."));
        return;
    }
    complete();
}

void HttpStream::onSocketError()
{
    if (!m_socket || m_state == State::Done)
        return;
    // The server closing is not an error as such, since it may be how the body ends;
    // onDisconnected() decides that from the state and the bytes received.
    if (m_socket->error() == QAbstractSocket::RemoteHostClosedError) {
        onDisconnected();
        return;
    }
    if (m_state == State::Body) {
        // Bytes already taken stand; the end is a broken transfer.
        fail(Failure::Interrupted, m_socket->errorString());
        return;
    }
    fail(Failure::NoAnswer, m_socket->errorString());
}

void HttpStream::fail(Failure failure, const QString &why)
{
    // The first end wins: a timer or socket error arriving after it changes nothing.
    if (m_finished)
        return;
    m_finished = true;
    m_failure = failure;
    m_errorString = why;
    m_state = State::Done;
    m_stallTimer.stop();
    m_headDeadline.stop();
    dropSocket();
    // Emitted last, with all state settled and the socket let go, because a handler may delete
    // this object.
    Q_EMIT finished();
}

// The good end: the same steps as fail(), but m_failure is left as it was, by which listeners tell
// the two apart.
void HttpStream::complete()
{
    if (m_finished)
        return;
    m_finished = true;
    m_state = State::Done;
    m_stallTimer.stop();
    m_headDeadline.stop();
    dropSocket();
    Q_EMIT finished();
}

void HttpStream::dropSocket()
{
    if (!m_socket)
        return;
    QSslSocket *socket = m_socket;
    // Cleared and disconnected first, because abort() can make the socket emit signals.
    // deleteLater() is needed as this often runs inside one of the socket's own signals.
    m_socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}
