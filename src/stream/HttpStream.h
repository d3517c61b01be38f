#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "StreamLimits.h"

class QSslSocket;

// One GET of a stream (or of what may be a playlist) over a socket of our
// own. Qt's network access cannot read the "ICY 200 OK" status line that
// many stream servers still send, and the stream tap needs the bytes as they
// come, for as long as the station plays.
//
// Only http and https (and icy, read as http) are fetched; redirects are
// followed up to five times, never from https down to http; certificates are
// verified (TUNORA_EXTRA_CA_CERTS names a file of further ones to trust, for
// tests and private servers); a plain or chunked body is delivered decoded;
// nothing arriving for the stall time ends the fetch, and so does a head
// (status and headers) not complete within its deadline, however slowly its
// bytes trickle in. The request is HTTP/1.0 with a Host header, as stream
// servers expect. Every bound is the StreamLimits' it is given.
//
// The proxy is the environment's (ProxyEnvironment): plain http goes to an
// HTTP proxy as a GET of the whole address, https through a CONNECT tunnel.
//
// Signals come from the socket's own events, never from inside start().
class HttpStream : public QObject
{
    Q_OBJECT
public:
    enum class Failure {
        None,
        InvalidAddress,    // not an absolute address with a host
        UnsupportedScheme, // neither http nor https (nor icy)
        NoAnswer,          // no connection, or closed before any answer
        BadAnswer,         // not an HTTP or ICY answer, or a head too large
        TooManyRedirects,  // more than five, or from https down to http
        TimedOut,          // nothing arrived for the stall time, or no head by its deadline
        Interrupted,       // the body broke off before its announced end
    };

    static constexpr int kMaxRedirects = 5;

    explicit HttpStream(const QUrl &url, QObject *parent = nullptr);
    ~HttpStream() override;

    // Before start(): a further request header ("Icy-MetaData", "1").
    void setRequestHeader(const QByteArray &name, const QByteArray &value);
    // Before start(): the bounds to keep (StreamLimits' defaults unless set).
    void setLimits(const StreamLimits &limits) { m_limits = limits; }

    void start();
    // Ends the transfer; no signal follows.
    void abort();

    QUrl url() const { return m_url; }
    // The address that answered, after redirects.
    QUrl finalUrl() const { return m_current; }
    bool headersDone() const { return m_state == State::Body || m_state == State::Done; }
    int status() const { return m_status; }
    // The answer's status line began with "ICY" (a SHOUTcast-style server).
    bool isIcy() const { return m_icy; }
    // A header of the answer (the first of that name, any letter case).
    QByteArray header(const QByteArray &name) const;
    QList<QPair<QByteArray, QByteArray>> headers() const { return m_headers; }

    // The body bytes that have arrived and not been read yet.
    qint64 bytesAvailable() const { return m_body.size(); }
    QByteArray readAll();
    QByteArray read(qint64 maxBytes);

    Failure failure() const { return m_failure; }
    // A sentence for the user; empty when nothing failed.
    QString errorString() const { return m_errorString; }

Q_SIGNALS:
    // Status and headers are known (redirects already followed).
    void headersReceived();
    // Body bytes are available.
    void readyRead();
    // The body has ended, or the fetch failed: see failure().
    void finished();

private:
    enum class State { Idle, Connecting, Head, Body, Done };

    void connectTo(const QUrl &url);
    void sendRequest();
    void onReadyRead();
    void onDisconnected();
    void onSocketError();
    bool parseHead();
    bool followRedirect();
    void takeBody(const QByteArray &bytes);
    bool takeChunked();
    void restartStallTimer();
    void fail(Failure failure, const QString &why);
    void complete();
    void dropSocket();

    QUrl m_url;
    QUrl m_current;
    QList<QPair<QByteArray, QByteArray>> m_requestHeaders;
    StreamLimits m_limits;
    QPointer<QSslSocket> m_socket;
    // The HTTP proxy the current plain-http request is sent to, else NoProxy.
    QNetworkProxy m_proxyForRequest{QNetworkProxy::NoProxy};
    QTimer m_stallTimer;
    QTimer m_headDeadline;
    State m_state = State::Idle;
    int m_redirects = 0;
    QByteArray m_raw;  // bytes read and not yet taken apart
    QByteArray m_body; // decoded body bytes waiting to be read
    int m_status = 0;
    bool m_icy = false;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    qint64 m_contentLength = -1;
    qint64 m_bodyReceived = 0;
    bool m_chunked = false;
    qint64 m_chunkLeft = 0; // of the current chunk; -1 while its size line is due
    Failure m_failure = Failure::None;
    QString m_errorString;
    bool m_finished = false; // finished() sent, or aborted
};
