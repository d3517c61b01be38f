#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

class QDnsLookup;

// Finds Radio Browser's servers: the names of the DNS service record
// _api._tcp.radio-browser.info that are API servers, shuffled; the built-in
// list, shuffled, when the look-up fails or takes too long. found() comes
// once, from an event of its own.
class RadioBrowserDiscovery : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 10000;

    explicit RadioBrowserDiscovery(QObject *parent = nullptr);
    ~RadioBrowserDiscovery() override;

    void start();

Q_SIGNALS:
    void found(const QStringList &servers);

private:
    void onFinished();
    void report(const QStringList &servers);

    QDnsLookup *m_lookup = nullptr;
    QTimer m_timeout;
    bool m_reported = false;
};
