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

    // All three are called in the worker's thread.
    bool listen(quint16 port);
    void shutdown();
    int releaseHeld(const QString &part); // in connection order; how many went on

    quint16 port() const { return m_port; }

Q_SIGNALS:
    void requested(const QString &pathAndQuery);

private:
    void acceptConnections();

    ServerState &m_state;
    const Catalogue &m_catalogue;
    QTcpServer *m_server = nullptr;
    quint16 m_port = 0;
    QString m_baseUrl;
};
