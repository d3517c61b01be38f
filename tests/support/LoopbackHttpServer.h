#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QTcpServer>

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
        bool neverAnswer = false;
        bool stallMidBody = false; // headers and half the body, then the connection stays open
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
    int requestCount() const { return m_requests.size(); }
    QStringList requests() const { return m_requests; }

    // A port on which nothing listens.
    static quint16 closedPort();

Q_SIGNALS:
    void requested(const QString &pathAndQuery);

private:
    void onNewConnection();

    QTcpServer m_server;
    QHash<QString, Reply> m_replies;
    QStringList m_requests;
};
