#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class CappedFetch;
class RadioBrowserServers;

// One request to Radio Browser, tried on each server in turn, starting with
// the one that last answered well, until one answers in time with a 2xx
// status and a body its reader takes. A refused connection, no answer
// within the timeout, a 5xx status or a body that is not JSON (proxies
// answer HTML, sometimes with status 200) sends it on to the next server.
// The server that answers becomes the one later requests start with.
// Exactly one of succeeded() and failed() comes, from an event of its own.
class RadioBrowserFetch : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 10000;
    // Answers other than station pages are small.
    static constexpr qint64 kSmallAnswerBytes = 1024 * 1024;
    // A page of 1,000 stations of about 1.2 kB each, with room to spare.
    static constexpr qint64 kStationPageBytes = 8 * 1024 * 1024;

    // Takes a body and the server that sent it; false when it is not the
    // JSON expected.
    using Reader = std::function<bool(const QByteArray &body, const QString &server)>;

    RadioBrowserFetch(RadioBrowserServers &servers, const QString &pathAndQuery, qint64 maxBytes,
                      Reader reader, QObject *parent = nullptr);
    ~RadioBrowserFetch() override;

    void setTimeout(int ms) { m_timeoutMs = ms; }
    void start();

Q_SIGNALS:
    void succeeded();
    void failed(const QString &reason);

private:
    void tryServer();
    void onFinished();

    RadioBrowserServers &m_servers;
    QString m_pathAndQuery;
    qint64 m_maxBytes;
    Reader m_reader;
    int m_timeoutMs = kTimeoutMs;
    int m_start = 0;
    int m_tried = 0;
    int m_index = 0;
    std::unique_ptr<CappedFetch> m_fetch;
};
