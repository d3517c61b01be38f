#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkReply;

// One GET through the network gateway, read as the bytes arrive and cut off
// at a size that fits its use, so a live stream or an endless answer can
// never fill memory or the disk. Only http and https addresses are fetched
// ("icy:" is read as http); anything else fails without a request. An
// answer with an error status is still an answer: only a failed connection,
// a broken transfer or a body past the cap count as failures.
//
// finished() comes once, always from an event of its own, never from inside
// start() or the network's own callbacks.
class CappedFetch : public QObject
{
    Q_OBJECT
public:
    // Caps for the kinds of answers the program reads.
    static constexpr qint64 kPageBytes = 4 * 1024 * 1024;
    static constexpr qint64 kFeedBytes = 1024 * 1024;

    enum class Failure {
        None,
        InvalidAddress,    // not an absolute address
        UnsupportedScheme, // neither http nor https
        NoAnswer,          // no connection, or no answer before the timeout
        Interrupted,       // the answer broke off
        TooLarge,          // the body outgrew the cap
    };

    CappedFetch(const QUrl &url, qint64 maxBytes, QObject *parent = nullptr);
    ~CappedFetch() override;

    // Before start(): the gateway's transfer timeout unless set.
    void setTransferTimeout(int ms) { m_transferTimeoutMs = ms; }
    // Before start(): without it the body is only handed out through received().
    void setKeepBody(bool keep) { m_keepBody = keep; }
    // Before start(): which of the gateway's pooled managers carries the
    // request (the first unless set), so transfers can run side by side.
    void setManagerSlot(int slot) { m_managerSlot = slot; }
    // Before start(): a header of the request (a conditional one, say).
    void setRequestHeader(const QByteArray &name, const QByteArray &value) { m_requestHeaders.append({name, value}); }

    void start();
    // Ends the transfer now and reports it as finished with what has arrived
    // (for a caller that knows enough from the headers).
    void finishNow();

    QUrl url() const { return m_url; }
    // The address that answered, after redirects.
    QUrl finalUrl() const { return m_finalUrl; }
    bool answered() const { return m_status > 0; }
    int status() const { return m_status; }
    QByteArray contentType() const { return m_contentType; }
    QByteArray header(const QByteArray &name) const;
    const QByteArray &body() const { return m_body; }
    qint64 bytesReceived() const { return m_received; }
    qint64 maxBytes() const { return m_maxBytes; }
    Failure failure() const { return m_failure; }
    // A sentence for the user; empty when nothing failed.
    QString errorString() const { return m_errorString; }

Q_SIGNALS:
    // Status and headers are known (redirects already followed).
    void headersReceived();
    void received(const QByteArray &chunk);
    void finished();

private:
    void onMetaDataChanged();
    void onReadyRead();
    void onFinished();
    bool readAvailable();
    void fail(Failure failure, const QString &why);
    void report();
    void dropReply();

    QUrl m_url;
    QUrl m_finalUrl;
    qint64 m_maxBytes;
    int m_transferTimeoutMs;
    bool m_keepBody = true;
    int m_managerSlot = 0;
    QPointer<QNetworkReply> m_reply;
    int m_status = 0;
    QByteArray m_contentType;
    QList<QPair<QByteArray, QByteArray>> m_requestHeaders;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QByteArray m_body;
    qint64 m_received = 0;
    Failure m_failure = Failure::None;
    QString m_errorString;
    bool m_reported = false;
};
