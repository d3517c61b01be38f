/*
 * Accepts plain and TLS connections on loopback and turns each into an HttpConnection, unless a
 * refusal knob says to reset it. Both listeners feed acceptConnections(), each with its own base
 * address for the connection to use. Listeners and connections are children of the worker:
 * shutdown() ends them by deleting the children, and the stream and hold functions find the
 * connections the same way. After shutdown() the worker can listen again.
 */
#include "ServerWorker.h"

#include "ConnectionReset.h"
#include "HttpConnection.h"
#include "ServerState.h"

#include <QFile>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// A key object stays null when the PEM does not parse for the algorithm given, so RSA is tried
// first and then EC. An unreadable file also ends in a null key, which listenTls() turns into a
// failure.
QSslKey readKey(const QString &keyFile)
{
    QFile file(keyFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pem = file.readAll();
    for (const QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec}) {
        const QSslKey key(pem, algorithm);
        if (!key.isNull())
            return key;
    }
    return {};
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
    connect(m_server, &QTcpServer::newConnection, this, [this] { acceptConnections(m_server, m_baseUrl); });
    // A failed listener is removed and the pointer cleared, or the check at the top would turn
    // down every later attempt.
    if (!m_server->listen(QHostAddress::LocalHost, port)) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    m_port = m_server->serverPort();
    m_baseUrl = QStringLiteral("http://127.0.0.1:") + QString::number(m_port);
    return true;
}

bool ServerWorker::listenTls(const QString &certificateFile, const QString &keyFile)
{
    const QList<QSslCertificate> chain = QSslCertificate::fromPath(certificateFile);
    const QSslKey key = readKey(keyFile);
    if (m_tlsServer || chain.isEmpty() || key.isNull())
        return false;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(chain);
    configuration.setPrivateKey(key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone); // clients show no certificate
    auto *server = new QSslServer(this);
    server->setSslConfiguration(configuration);
    server->setMaxPendingConnections(256);
    server->setListenBacklogSize(256);
    // Connections come out once their handshake is done; failed ones never do.
    connect(server, &QTcpServer::pendingConnectionAvailable, this,
            [this] { acceptConnections(m_tlsServer, m_tlsBaseUrl); });
    if (!server->listen(QHostAddress::LocalHost, 0)) {
        delete server;
        return false;
    }
    // The member is set only once listening has succeeded, so a failed call can be repeated. The
    // lambda above reads the member when a connection arrives, not when it is connected.
    m_tlsServer = server;
    m_tlsPort = server->serverPort();
    m_tlsBaseUrl = QStringLiteral("https://127.0.0.1:") + QString::number(m_tlsPort);
    return true;
}

void ServerWorker::shutdown()
{
    // Children go now, in this thread: listeners, connections, their
    // sockets (closed plainly as they go), streams.
    const QObjectList children = this->children();
    // The loop walks a copy, because deleting a child takes it out of the parent's own list.
    for (QObject *child : children)
        delete child;
    // The deleted listeners must not stay referenced: a pointer left set would make the next
    // listen() or listenTls() return false. Ports and base addresses are kept.
    m_server = nullptr;
    m_tlsServer = nullptr;
}

int ServerWorker::cutStreams()
{
    int cut = 0;
    const QList<HttpConnection *> connections = findChildren<HttpConnection *>(Qt::FindDirectChildrenOnly);
    // Connections without a live stream to cut report false and are not counted.
    for (HttpConnection *connection : connections) {
        if (connection->cutStream())
            ++cut;
    }
    return cut;
}

int ServerWorker::stallStreamsFor(int ms)
{
    int stalled = 0;
    const QList<HttpConnection *> connections = findChildren<HttpConnection *>(Qt::FindDirectChildrenOnly);
    for (HttpConnection *connection : connections) {
        if (connection->stallStreamFor(ms))
            ++stalled;
    }
    return stalled;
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

void ServerWorker::acceptConnections(QTcpServer *server, const QString &baseUrl)
{
    // Takes everything that is pending, so one signal may serve several connections and a later
    // one may find none left.
    while (server && server->hasPendingConnections()) {
        QTcpSocket *socket = server->nextPendingConnection();
        // takeRefusal() is asked first, so a counted refusal is used up even while the Refused
        // fault would turn the connection away anyway.
        if (m_state.takeRefusal() || m_state.settings().radioBrowser.fault == RadioBrowserKnobs::Fault::Refused) {
            resetConnection(socket);
            socket->deleteLater();
            continue;
        }
        // The worker as parent is what lets shutdown(), cutStreams(), stallStreamsFor() and
        // releaseHeld() reach the connection.
        auto *connection = new HttpConnection(socket, m_state, m_catalogue, baseUrl, this);
        connect(connection, &HttpConnection::requested, this, &ServerWorker::requested);
    }
}
