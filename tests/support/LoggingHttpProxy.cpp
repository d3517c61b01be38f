/*
 * Accepts loopback connections, gathers each client's bytes until a blank line ends the request
 * head, then logs the head and decides its fate. A request is either answered with a small page of
 * the proxy's own or handed to a second socket that connects to the target. From then on the two
 * sockets are wired to each other, so bytes and closing pass from one side to the other.
 * Per-connection state lives in dynamic properties on the sockets; the log, host table, refusal
 * and credentials are shared by all connections.
 */
#include "LoggingHttpProxy.h"

#include <QPointer>
#include <QTcpSocket>
#include <QUrl>

namespace {

const char *reason(int status)
{
    switch (status) {
    case 200: return "Connection established";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 407: return "Proxy Authentication Required";
    case 502: return "Bad Gateway";
    default: return "Refused";
    }
}

// Returns the offset just past the blank line, or -1 while none has come. Whichever of the two
// line-ending styles ends first wins: "GET / HTTP/1.0\n\n" has its "\n\n" at 14, giving 16.
qsizetype headEnd(const QByteArray &bytes)
{
    const qsizetype crlf = bytes.indexOf("\r\n\r\n");
    const qsizetype lf = bytes.indexOf("\n\n");
    if (lf >= 0 && (crlf < 0 || lf < crlf))
        return lf + 2;
    return crlf >= 0 ? crlf + 4 : -1;
}

QByteArray headerValue(const QByteArray &head, QByteArrayView name)
{
    for (const QByteArray &line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // Only the first colon splits the line, so a value may itself hold colons; trimming also
        // removes the '\r' that splitting at '\n' leaves.
        if (colon > 0 && line.first(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.sliced(colon + 1).trimmed();
    }
    return {};
}

} // namespace

LoggingHttpProxy::LoggingHttpProxy(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &LoggingHttpProxy::onNewConnection);
}

LoggingHttpProxy::~LoggingHttpProxy() = default;

bool LoggingHttpProxy::listen()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

// The port is known only after listen() has succeeded. Full encoding keeps a password such as
// "p@ss" from breaking the authority: it becomes "p%40ss".
QString LoggingHttpProxy::url(const QString &user, const QString &password) const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port());
    url.setUserName(user);
    url.setPassword(password);
    return url.toString(QUrl::FullyEncoded);
}

void LoggingHttpProxy::mapHost(const QString &name, const QHostAddress &address)
{
    m_hosts.insert(name.toLower(), address);
}

// Stores the complete header value, which onClientHead compares byte for byte: user "u" with
// password "p" gives "Basic dTpw".
void LoggingHttpProxy::requireCredentials(const QByteArray &user, const QByteArray &password)
{
    m_credentials = "Basic " + QByteArray(user + ':' + password).toBase64();
}

QByteArrayList LoggingHttpProxy::requestLines() const
{
    QByteArrayList lines;
    for (const QByteArray &head : m_heads)
        lines.append(head.left(head.indexOf('\n')).trimmed());
    return lines;
}

bool LoggingHttpProxy::saw(QByteArrayView part) const
{
    for (const QByteArray &head : m_heads) {
        if (head.contains(part))
            return true;
    }
    return false;
}

void LoggingHttpProxy::onNewConnection()
{
    while (QTcpSocket *client = m_server.nextPendingConnection()) {
        ++m_accepted;
        client->setParent(this);
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QTcpSocket::readyRead, this, [this, client] {
            // Until its head is complete, a request is gathered here; later
            // bytes belong to the tunnel.
            if (client->property("handled").toBool())
                return;
            // Earlier pieces are joined before searching, so a blank line split across two reads
            // is still found.
            QByteArray bytes = client->property("partial").toByteArray() + client->readAll();
            const qsizetype end = headEnd(bytes);
            if (end < 0) {
                client->setProperty("partial", bytes);
                return;
            }
            // Set before the head is processed: from here this handler leaves new bytes unread in
            // the socket, where the relay set up by reach() picks them up.
            client->setProperty("handled", true);
            onClientHead(client, bytes.left(end));
        });
    }
}

// Logging and the signal come first, so refused and malformed requests are recorded too. The
// checks then run in a fixed order: a request line without three words gets 400, a set refusal
// beats the credentials check, and only then is the target looked at.
void LoggingHttpProxy::onClientHead(QTcpSocket *client, const QByteArray &head)
{
    m_heads.append(head);
    const QByteArray requestLine = head.left(head.indexOf('\n')).trimmed();
    Q_EMIT requested(requestLine);
    const QByteArrayList words = requestLine.split(' ');
    if (words.size() != 3) {
        answer(client, 400);
        return;
    }
    if (m_refusal != 0) {
        answer(client, m_refusal);
        return;
    }
    if (!m_credentials.isEmpty() && headerValue(head, "Proxy-Authorization") != m_credentials) {
        answer(client, 407, "Proxy-Authenticate: Basic realm=\"tunora test proxy\"\r\n");
        return;
    }
    const QByteArray &method = words.at(0);
    const QByteArray &target = words.at(1);
    if (method == "CONNECT") {
        // The leading "//" makes QUrl read "example.test:443" as host and port. Without an
        // explicit port, port() is -1 and the client gets 400.
        const QUrl authority(QStringLiteral("//") + QString::fromLatin1(target));
        if (authority.host().isEmpty() || authority.port() <= 0) {
            answer(client, 400);
            return;
        }
        reach(client, authority.host(), quint16(authority.port()), QByteArray(), true);
        return;
    }
    const QUrl url = QUrl::fromEncoded(target);
    if (url.scheme() != QLatin1StringView("http") || url.host().isEmpty()) {
        answer(client, 400);
        return;
    }
    // The server gets an origin-form request, without what was the proxy's.
    QByteArray path = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (path.isEmpty() || path.startsWith('?'))
        path.prepend('/');
    QByteArray forwarded = method + ' ' + path + " HTTP/1.0\r\n";
    const QByteArrayList lines = head.split('\n');
    // Starts at 1 because the request line has been rebuilt above. The client's Connection header
    // is dropped in favour of the "close" added below, which lets the server's closing mark the
    // end of the reply.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const QByteArray name = line.left(line.indexOf(':')).trimmed().toLower();
        if (line.isEmpty() || name.startsWith("proxy-") || name == "connection")
            continue;
        forwarded += line + "\r\n";
    }
    forwarded += "Connection: close\r\n\r\n";
    reach(client, url.host(), quint16(url.port(80)), forwarded, false);
}

void LoggingHttpProxy::answer(QTcpSocket *client, int status, const QByteArray &extraHeaders)
{
    const QByteArray body = "<html><body>The test proxy answers " + QByteArray::number(status) + ".</body></html>";
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n"
        + "Content-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + extraHeaders;
    if (status != 407 && status >= 400)
        head += "Proxy-Status: tunora-test-proxy; error=http_request_denied\r\n";
    client->write(head + "Connection: close\r\n\r\n" + body);
    // Closes only after the pending bytes are written, so the page above still goes out whole.
    client->disconnectFromHost();
}

void LoggingHttpProxy::reach(QTcpSocket *client, const QString &host, quint16 port, const QByteArray &firstBytes,
                             bool tunnel)
{
    QHostAddress address = m_hosts.value(host.toLower());
    if (address.isNull())
        address.setAddress(host); // an address as it stands; names outside the table are not looked up
    if (address.isNull()) {
        answer(client, 502);
        return;
    }
    // Being a child of the client socket, the server socket is deleted along with it.
    auto *server = new QTcpSocket(client);
    const QPointer<QTcpSocket> guardedClient(client);
    connect(server, &QTcpSocket::connected, this, [=, this] {
        if (!guardedClient)
            return;
        // The 200 is written on connecting, ahead of anything the server sends. A failed
        // connection can therefore still be reported as 502 in its place.
        if (tunnel)
            client->write(QByteArray("HTTP/1.1 200 ") + reason(200) + "\r\n\r\n");
        else
            server->write(firstBytes);
        connect(client, &QTcpSocket::readyRead, server, [client, server] { server->write(client->readAll()); });
    });
    connect(server, &QTcpSocket::readyRead, this, [this, client, server, tunnel] {
        QByteArray bytes = server->readAll();
        // Only the first bytes of a forwarded reply can hold the status line, so "answered" stops
        // later audio or text starting with "ICY " from being altered. Tunnelled bytes pass
        // unchanged.
        if (!tunnel && m_rewriteIcy && !server->property("answered").toBool() && bytes.startsWith("ICY "))
            bytes.replace(0, 4, "HTTP/1.0 ");
        server->setProperty("answered", true);
        client->write(bytes);
    });
    connect(server, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
    connect(server, &QTcpSocket::errorOccurred, client, [=, this] {
        // A 502 makes sense only while the client has had nothing from the server; after that it
        // would land in the middle of a reply. A server that simply closes is handled by the
        // disconnected connection above.
        if (server->state() != QAbstractSocket::ConnectedState && !server->property("answered").toBool()
            && server->error() != QAbstractSocket::RemoteHostClosedError) {
            answer(client, 502);
        }
    });
    connect(client, &QTcpSocket::disconnected, server, [server] { server->abort(); });
    server->connectToHost(address, port);
}
