#pragma once

#include <QObject>
#include <QString>

class Catalogue;
class QTcpServer;
class ServerState;

// The listening socket and its connections; lives in the server's own
// thread so that a client blocking its thread never stalls the service.
class ServerWorker : public QObject
{
    Q_OBJECT
public:
    ServerWorker(ServerState &state, const Catalogue &catalogue);
    ~ServerWorker() override;

    // All of these are called in the worker's thread.
    bool listen(quint16 port); // again after shutdown(): a restart
    // A second listener that speaks TLS, on a free port; see SampleDirectoryServer.
    bool listenTls(const QString &certificateFile, const QString &keyFile);
    void shutdown();
    int releaseHeld(const QString &part); // in connection order; how many went on
    int cutStreams();                     // live streams reset; how many
    int stallStreamsFor(int ms);          // live streams paused; how many

    quint16 port() const { return m_port; }
    quint16 tlsPort() const { return m_tlsPort; }

Q_SIGNALS:
    void requested(const QString &pathAndQuery);

private:
    void acceptConnections(QTcpServer *server, const QString &baseUrl);

    ServerState &m_state;
    const Catalogue &m_catalogue;
    QTcpServer *m_server = nullptr;
    quint16 m_port = 0;
    QString m_baseUrl;
    QTcpServer *m_tlsServer = nullptr;
    quint16 m_tlsPort = 0;
    QString m_tlsBaseUrl;
};
