/*
 * Gives each connection one canned reply, looked up by the exact path and query in its request
 * line. A readyRead handler on the socket records the path, emits requested() and then writes the
 * reply or leaves the client waiting. The lookup happens as the request arrives, after the signal,
 * so setReply() must have run by then.
 */
#include "LoopbackHttpServer.h"

#include <QTcpSocket>
#include <QUrl>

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

quint16 LoopbackHttpServer::closedPort()
{
    // Port 0 makes the system pick a free port, which closing the probe leaves without a listener.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void LoopbackHttpServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // Headers may arrive in later pieces and fire readyRead again; the property keeps them
            // from being taken for a second request.
            if (!socket->canReadLine() || socket->property("answered").toBool())
                return;
            const QByteArray requestLine = socket->readLine();
            socket->readAll();
            socket->setProperty("answered", true);
            const QString path = QString::fromLatin1(requestLine.split(' ').value(1));
            m_requests.append(path);
            Q_EMIT requested(path);
            const Reply reply = m_replies.value(path, Reply{404, QByteArray("<html>Not Found</html>"), {}, false, false});
            if (reply.neverAnswer)
                return;
            // A cut or stalled reply promises 1000 bytes too many: a 10-byte body is announced as
            // 1010 and only 5 are sent.
            QByteArray head = "HTTP/1.0 " + QByteArray::number(reply.status) + " Status\r\n"
                + "Content-Type: text/html\r\n"
                + "Content-Length: " + QByteArray::number(reply.body.size() + (reply.closeBeforeBody || reply.stallMidBody ? 1000 : 0)) + "\r\n"
                + reply.extraHeaders + "Connection: close\r\n\r\n";
            socket->write(head);
            if (reply.stallMidBody) {
                socket->write(reply.body.left(reply.body.size() / 2));
                return;
            }
            if (!reply.closeBeforeBody)
                socket->write(reply.body);
            else
                socket->write(reply.body.left(reply.body.size() / 2));
            socket->disconnectFromHost();
        });
    }
}
