#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// A tiny HTTP/1.0 server on 127.0.0.1 for tests that need exact answers.
// Each path answers with a fixed status and body; unknown paths get 404.
class LoopbackHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray extraHeaders; // "Name: value\r\n" lines
        bool closeBeforeBody = false; // headers promise the body, then the connection drops
        bool neverAnswer = false; // held until releaseHeld()
        bool stallMidBody = false; // headers and half the body, then the connection stays open
        QByteArray contentType = "text/html";
        bool noContentLength = false; // the body runs until the connection closes
    };

    explicit LoopbackHttpServer(QObject *parent = nullptr);

    bool listen();
    quint16 port() const { return m_server.serverPort(); }
    QString baseUrl() const;
    QUrl url(const QString &pathAndQuery) const;

    void setReply(const QString &pathAndQuery, const Reply &reply) { m_replies.insert(pathAndQuery, reply); }
    void setReply(const QString &pathAndQuery, int status, const QByteArray &body)
    {
        Reply r;
        r.status = status;
        r.body = body;
        setReply(pathAndQuery, r);
    }
    // Answers the held requests for this path, still connected, with the
    // reply set for it now; returns how many.
    int releaseHeld(const QString &pathAndQuery);
    // Held requests for this path whose client is still connected.
    int heldRequests(const QString &pathAndQuery) const;
    int requestCount() const { return m_requests.size(); }
    QStringList requests() const { return m_requests; }

    // A loopback port that refuses connections for the whole test run.
    static quint16 closedPort();

Q_SIGNALS:
    void requested(const QString &pathAndQuery);
    // A held request, released, has had its whole answer and the server has
    // closed the connection.
    void releasedAnswerSent(const QString &pathAndQuery);

private:
    void onNewConnection();
    void answer(QTcpSocket *socket, const Reply &reply);

    QTcpServer m_server;
    QHash<QString, Reply> m_replies;
    QStringList m_requests;
    QList<std::pair<QString, QPointer<QTcpSocket>>> m_held;
};
