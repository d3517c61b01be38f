#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

// An HTTP proxy on 127.0.0.1 for tests, as users run one: it logs the head
// of every request it is sent, forwards GETs of absolute http addresses to
// their server and tunnels CONNECT. Host names are reached only through its
// own table (mapHost), so a name that resolves nowhere proves that the proxy,
// not the client, made the connection. It can refuse (any status, or 407
// until the right credentials come) and can pass an "ICY 200 OK" status
// line on as "HTTP/1.0 200 OK", as some proxies do.
class LoggingHttpProxy : public QObject
{
    Q_OBJECT
public:
    explicit LoggingHttpProxy(QObject *parent = nullptr);
    ~LoggingHttpProxy() override;

    bool listen();
    quint16 port() const { return m_server.serverPort(); }
    // What http_proxy takes: "http://127.0.0.1:PORT", with credentials when given.
    QString url(const QString &user = QString(), const QString &password = QString()) const;

    // Requests for this host name (any letter case) go to this address.
    void mapHost(const QString &name, const QHostAddress &address);
    // Every request is answered with this status (a page of the proxy's own
    // saying so, and a Proxy-Status header naming the error); 0 forwards again.
    void refuseWith(int status) { m_refusal = status; }
    // Requests without "Proxy-Authorization: Basic" for these are answered 407.
    void requireCredentials(const QByteArray &user, const QByteArray &password);
    // A server's "ICY 200 OK" reaches the client as "HTTP/1.0 200 OK".
    void setRewriteIcyStatus(bool on) { m_rewriteIcy = on; }

    // The request lines ("GET http://host/ HTTP/1.0") and whole heads, in order.
    QByteArrayList requestLines() const;
    QByteArrayList requestHeads() const { return m_heads; }
    // Whether any request head sent to the proxy contains part.
    bool saw(QByteArrayView part) const;
    // Connections clients opened to the proxy, requests sent or not.
    int connectionsAccepted() const { return m_accepted; }

Q_SIGNALS:
    void requested(const QByteArray &requestLine);

private:
    void onNewConnection();
    void onClientHead(QTcpSocket *client, const QByteArray &head);
    void answer(QTcpSocket *client, int status, const QByteArray &extraHeaders = QByteArray());
    void reach(QTcpSocket *client, const QString &host, quint16 port, const QByteArray &firstBytes, bool tunnel);

    QTcpServer m_server;
    QHash<QString, QHostAddress> m_hosts;
    int m_refusal = 0;
    QByteArray m_credentials; // "Basic ..." or empty
    bool m_rewriteIcy = false;
    QByteArrayList m_heads;
    int m_accepted = 0;
};
