/*
 * Walks the server list once for one request, starting at the server that last answered well.
 * tryServer() asks one server and onFinished() judges the answer; a failure leads back to
 * tryServer() until the whole list has had its turn. The reader both checks a body and hands its
 * contents to the caller, so the data is in place before succeeded() is emitted.
 */
#include "RadioBrowserFetch.h"

#include "CappedFetch.h"
#include "Localisation.h"
#include "RadioBrowserServers.h"

#include <QUrl>

RadioBrowserFetch::RadioBrowserFetch(RadioBrowserServers &servers, const QString &pathAndQuery, qint64 maxBytes,
                                     Reader reader, QObject *parent)
    : QObject(parent), m_servers(servers), m_pathAndQuery(pathAndQuery), m_maxBytes(maxBytes),
      m_reader(std::move(reader))
{
}

RadioBrowserFetch::~RadioBrowserFetch() = default;

void RadioBrowserFetch::start()
{
    m_start = m_servers.first();
    m_tried = 0;
    tryServer();
}

void RadioBrowserFetch::tryServer()
{
    const QStringList &servers = m_servers.servers();
    if (m_tried >= servers.size()) {
        const QString reason = L("Radio Browser cannot be reached: none of its servers gave a usable answer.");
        // Queued because start() gets here directly when the list is empty, before its caller has
        // returned.
        QMetaObject::invokeMethod(this, [this, reason] { Q_EMIT failed(reason); }, Qt::QueuedConnection);
        return;
    }
    // Wraps past the end: with 4 servers and a start of 2, the order is 2, 3, 0, 1.
    m_index = (m_start + m_tried) % int(servers.size());
    ++m_tried;
    // Percent-encoded query values stay as they are.
    const QUrl url(servers.at(m_index) + m_pathAndQuery, QUrl::StrictMode);
    m_fetch = std::make_unique<CappedFetch>(url, m_maxBytes);
    m_fetch->setTransferTimeout(m_timeoutMs);
    connect(m_fetch.get(), &CappedFetch::finished, this, &RadioBrowserFetch::onFinished);
    m_fetch->start();
}

void RadioBrowserFetch::onFinished()
{
    // Done with the fetch, which must not be deleted inside its own signal.
    CappedFetch *fetch = m_fetch.release();
    fetch->deleteLater();
    const QString server = m_servers.servers().at(m_index);
    QString why;
    // The reader comes last, after transfer and status have passed, because it may change its
    // owner's state.
    if (fetch->failure() != CappedFetch::Failure::None)
        why = fetch->errorString();
    else if (fetch->status() < 200 || fetch->status() > 299)
        why = QStringLiteral("status %1").arg(fetch->status());
    else if (!m_reader(fetch->body(), server))
        why = QStringLiteral("the answer is not the JSON expected");
    if (why.isEmpty()) {
        m_servers.answeredWell(m_index);
        Q_EMIT succeeded(); // already in an event of its own
        return;
    }
    qInfo("Radio Browser: %s failed (%s)", qPrintable(server + m_pathAndQuery), qPrintable(why));
    tryServer();
}
