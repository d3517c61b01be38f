#pragma once

#include "HttpRequest.h"
#include "RequestRouter.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <optional>

class Catalogue;
class LiveStream;
class QTcpSocket;
class ServerState;

// One client connection: reads one request, applies the transport knobs
// (hold, drop, latency, forced status, truncated or endless body), answers
// and closes. A live stream takes the socket over until either side ends it.
class HttpConnection : public QObject
{
    Q_OBJECT
public:
    HttpConnection(QTcpSocket *socket, ServerState &state, const Catalogue &catalogue, const QString &baseUrl,
                   QObject *parent = nullptr);
    ~HttpConnection() override;

    // A held request whose "path?query" contains part goes on as if it had
    // just arrived; false when this connection holds no such request.
    bool releaseIfHeld(const QString &part);
    // The faults of a live stream; false when this connection sends none.
    bool cutStream();            // resets the connection (RST)
    bool stallStreamFor(int ms); // the stream sends nothing for ms milliseconds

Q_SIGNALS:
    void requested(const QString &pathAndQuery);

private:
    void readRequest();
    void serve(const HttpRequest &request);
    void end();
    void forgetHeld();
    void answer(const HttpRequest &request, int forcedStatus);
    void writeEndlessFiller();
    void startStream(const RequestRouter::Answer &answer, const ServerState::Settings &settings);

    QTcpSocket *m_socket;
    ServerState &m_state;
    const Catalogue &m_catalogue;
    QString m_baseUrl;
    QByteArray m_received;
    QTimer m_headTimeout;
    std::optional<HttpRequest> m_held;
    QString m_target;
    bool m_requestTaken = false;
    bool m_endless = false;
    LiveStream *m_stream = nullptr;
};
