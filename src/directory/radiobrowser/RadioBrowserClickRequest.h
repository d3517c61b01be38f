#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class CappedFetch;
struct DirectoryEntry;

// Asks a Radio Browser station's click address (`/json/url/{stationuuid}`)
// just before the station is played or recorded: the directory counts the
// click there, and its answer carries a fresh stream address (tokens in
// these addresses expire). On any failure (no click address, no answer in
// time, an error status, an answer that is not the JSON expected, no
// address in it) the address the listing had is used instead.
// finished() comes exactly once, from an event of its own.
class RadioBrowserClickRequest : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 10000;
    static constexpr qint64 kAnswerBytes = 64 * 1024;

    // clickUrl and listedAddress as the entry has them (clickUrl,
    // urlPlaylist); an empty clickUrl asks nothing.
    RadioBrowserClickRequest(const QUrl &clickUrl, const QString &listedAddress, QObject *parent = nullptr);
    explicit RadioBrowserClickRequest(const DirectoryEntry &entry, QObject *parent = nullptr);
    ~RadioBrowserClickRequest() override;

    void setTimeout(int ms) { m_timeoutMs = ms; }
    void start();

    // After finished(): what to play, and whether it came from the answer.
    QString address() const { return m_address; }
    bool isFresh() const { return m_fresh; }

Q_SIGNALS:
    void finished(const QString &address);

private:
    void onFetched();
    void finish(const QString &address, bool fresh);

    QUrl m_clickUrl;
    QString m_listedAddress;
    QString m_address;
    bool m_fresh = false;
    bool m_started = false;
    int m_timeoutMs = kTimeoutMs;
    std::unique_ptr<CappedFetch> m_fetch;
};
