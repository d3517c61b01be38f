#pragma once

#include "RequestRouter.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

class Catalogue;
class HttpRequest;
class QTcpSocket;
class ServerState;

// One client connection: reads one request, applies the transport knobs
// (drop, latency, forced status, truncated or endless body), answers and
// closes. A live stream takes the socket over until either side ends it.
class HttpConnection : public QObject
{
    Q_OBJECT
public:
    HttpConnection(QTcpSocket *socket, ServerState &state, const Catalogue &catalogue, const QString &baseUrl,
                   QObject *parent = nullptr);
    ~HttpConnection() override;

Q_SIGNALS:
    void requested(const QString &pathAndQuery);

private:
    void readRequest();
    void answer(const HttpRequest &request, int forcedStatus);
    void writeEndlessFiller();

    QTcpSocket *m_socket;
    ServerState &m_state;
    const Catalogue &m_catalogue;
    QString m_baseUrl;
    QByteArray m_received;
    QTimer m_headTimeout;
    bool m_requestTaken = false;
    bool m_endless = false;
};
