#include "ServerWorker.h"

#include "HttpConnection.h"
#include "ServerState.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <sys/socket.h>

namespace {

// Closing with a zero linger time makes the kernel answer with a reset.
void resetConnection(QTcpSocket *socket)
{
    const struct linger now = {1, 0};
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
    socket->abort();
    socket->deleteLater();
}

} // namespace

ServerWorker::ServerWorker(ServerState &state, const Catalogue &catalogue)
    : m_state(state), m_catalogue(catalogue)
{
}

ServerWorker::~ServerWorker() = default;

bool ServerWorker::listen(quint16 port)
{
    if (m_server)
        return false;
    m_server = new QTcpServer(this);
    m_server->setMaxPendingConnections(256);
    m_server->setListenBacklogSize(256);
    connect(m_server, &QTcpServer::newConnection, this, &ServerWorker::acceptConnections);
    if (!m_server->listen(QHostAddress::LocalHost, port)) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    m_port = m_server->serverPort();
    m_baseUrl = QStringLiteral("http://127.0.0.1:") + QString::number(m_port);
    return true;
}

void ServerWorker::shutdown()
{
    // Children go now, in this thread: connections, their sockets, streams.
    const QObjectList children = this->children();
    for (QObject *child : children)
        delete child;
    m_server = nullptr;
}

int ServerWorker::releaseHeld(const QString &part)
{
    int released = 0;
    // Children keep the order they were made in: that of the connections.
    const QList<HttpConnection *> connections = findChildren<HttpConnection *>(Qt::FindDirectChildrenOnly);
    for (HttpConnection *connection : connections) {
        if (connection->releaseIfHeld(part))
            ++released;
    }
    return released;
}

void ServerWorker::acceptConnections()
{
    while (m_server && m_server->hasPendingConnections()) {
        QTcpSocket *socket = m_server->nextPendingConnection();
        if (m_state.takeRefusal() || m_state.settings().radioBrowser.fault == RadioBrowserKnobs::Fault::Refused) {
            resetConnection(socket);
            continue;
        }
        auto *connection = new HttpConnection(socket, m_state, m_catalogue, m_baseUrl, this);
        connect(connection, &HttpConnection::requested, this, &ServerWorker::requested);
    }
}
