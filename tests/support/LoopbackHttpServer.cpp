/*
 * Answers one request per connection from a table of replies keyed by path and query. Once the
 * request line has arrived, it is recorded and announced, and its reply is looked up; headers are
 * read away and ignored. A reply is then either written at once or, if marked never to be
 * answered, its socket is parked in a list until releaseHeld() is called for that path. Both ways
 * end in the same writer, which can also cut a body short or leave it hanging.
 */
#include "LoopbackHttpServer.h"

#include <QTcpSocket>
#include <QUrl>

#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

LoopbackHttpServer::LoopbackHttpServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::onNewConnection);
}

bool LoopbackHttpServer::listen()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString LoopbackHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QUrl LoopbackHttpServer::url(const QString &pathAndQuery) const
{
    return QUrl(baseUrl() + pathAndQuery);
}

// The port is chosen once, on the first call, and later calls return the same one. Binding with
// port 0 lets the kernel pick, and getsockname() reads back its choice.
quint16 LoopbackHttpServer::closedPort()
{
    // Bound but never listening, and never closed: connections are refused,
    // and no other socket of this machine can take the port meanwhile.
    static const quint16 port = [] {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            qFatal("closedPort: no loopback port could be bound");
        return quint16(ntohs(address.sin_port));
    }();
    return port;
}

void LoopbackHttpServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // Waits for a whole line, since a request line may come in pieces, and ignores
            // whatever arrives after the first request.
            if (!socket->canReadLine() || socket->property("answered").toBool())
                return;
            const QByteArray requestLine = socket->readLine();
            socket->readAll();
            socket->setProperty("answered", true);
            // "GET /a?x=1 HTTP/1.1" gives "/a?x=1", the form setReply() must be given; a line
            // without a second word gives an empty path.
            const QString path = QString::fromLatin1(requestLine.split(' ').value(1));
            m_requests.append(path);
            // Emitted before the lookup, so a directly connected slot can still set the reply for
            // this very request.
            Q_EMIT requested(path);
            const Reply reply = m_replies.value(path, Reply{404, QByteArray("<html>Not Found</html>"), {}, false, false});
            if (reply.neverAnswer) {
                m_held.append({path, socket});
                return;
            }
            answer(socket, reply);
        });
    }
}

int LoopbackHttpServer::releaseHeld(const QString &pathAndQuery)
{
    int released = 0;
    // Runs backwards because removing an entry shifts those after it. Entries whose client has
    // gone are removed as well, but not counted.
    for (qsizetype i = m_held.size() - 1; i >= 0; --i) {
        const auto [path, socket] = m_held.at(i);
        if (path != pathAndQuery)
            continue;
        m_held.remove(i);
        if (socket && socket->state() == QAbstractSocket::ConnectedState) {
            // Connected before answering so the closing cannot be missed. With a stalled reply the
            // signal waits until the client leaves.
            connect(socket, &QTcpSocket::disconnected, this, [this, path] { Q_EMIT releasedAnswerSent(path); });
            answer(socket, m_replies.value(path));
            ++released;
        }
    }
    return released;
}

int LoopbackHttpServer::heldRequests(const QString &pathAndQuery) const
{
    return int(std::count_if(m_held.cbegin(), m_held.cend(), [&](const auto &held) {
        // A socket may be disconnected but not yet deleted, so a non-null pointer alone is not
        // enough.
        return held.first == pathAndQuery && held.second && held.second->state() == QAbstractSocket::ConnectedState;
    }));
}

void LoopbackHttpServer::answer(QTcpSocket *socket, const Reply &reply)
{
    // A reply to be cut short promises 1000 bytes more than its body: with 10 bytes the header
    // says 1010 and 5 are sent, so the client can tell it is incomplete.
    QByteArray head = "HTTP/1.0 " + QByteArray::number(reply.status) + " Status\r\n"
        + "Content-Type: " + reply.contentType + "\r\n"
        + (reply.noContentLength ? QByteArray()
                                 : "Content-Length: " + QByteArray::number(reply.body.size() + (reply.closeBeforeBody || reply.stallMidBody ? 1000 : 0)) + "\r\n")
        + reply.extraHeaders + "Connection: close\r\n\r\n";
    socket->write(head);
    if (reply.stallMidBody) {
        socket->write(reply.body.left(reply.body.size() / 2));
        // Returning before disconnectFromHost() is what keeps the connection open.
        return;
    }
    if (!reply.closeBeforeBody)
        socket->write(reply.body);
    else
        socket->write(reply.body.left(reply.body.size() / 2));
    socket->disconnectFromHost();
}
