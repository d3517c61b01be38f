/*
 * Turns one DNS service look-up into a shuffled server list, with a single-shot timer running
 * against it. The look-up's end and the timeout both lead to report(), where the first to arrive
 * wins and a later one is ignored. A look-up error leaves the name list empty and so falls back to
 * the built-in servers, just as an answer without API servers does.
 */
#include "RadioBrowserDiscovery.h"

#include "RadioBrowserServers.h"

#include <QDnsLookup>

RadioBrowserDiscovery::RadioBrowserDiscovery(QObject *parent) : QObject(parent)
{
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(kTimeoutMs);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        if (m_lookup)
            m_lookup->abort();
        report(RadioBrowserServers::builtIn());
    });
}

RadioBrowserDiscovery::~RadioBrowserDiscovery() = default;

void RadioBrowserDiscovery::start()
{
    m_lookup = new QDnsLookup(QDnsLookup::SRV, QString::fromLatin1(RadioBrowserServers::kServiceName), this);
    connect(m_lookup, &QDnsLookup::finished, this, &RadioBrowserDiscovery::onFinished);
    m_timeout.start();
    m_lookup->lookup();
}

void RadioBrowserDiscovery::onFinished()
{
    QStringList names;
    if (m_lookup->error() == QDnsLookup::NoError) {
        const QList<QDnsServiceRecord> records = m_lookup->serviceRecords();
        for (const QDnsServiceRecord &record : records)
            names.append(record.target());
    }
    const QStringList servers = RadioBrowserServers::fromHostNames(names);
    if (servers.isEmpty())
        qInfo("Radio Browser: the server look-up gave nothing usable; trying the known servers");
    report(servers.isEmpty() ? RadioBrowserServers::builtIn() : servers);
}

void RadioBrowserDiscovery::report(const QStringList &servers)
{
    // Aborting the look-up on timeout can itself emit its finished signal, so this may be entered
    // twice.
    if (m_reported)
        return;
    m_reported = true;
    m_timeout.stop();
    const QStringList mixed = RadioBrowserServers::shuffled(servers);
    QMetaObject::invokeMethod(this, [this, mixed] { Q_EMIT found(mixed); }, Qt::QueuedConnection);
}
