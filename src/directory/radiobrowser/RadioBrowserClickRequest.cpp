/*
 * A request runs from start() to finish() by one of two paths: a queued call when the click
 * address cannot be fetched, or onFetched() once the transfer ends.
 */
#include "RadioBrowserClickRequest.h"

#include "CappedFetch.h"
#include "DirectoryEntry.h"
#include "RadioBrowserClick.h"
#include "WebAddress.h"

RadioBrowserClickRequest::RadioBrowserClickRequest(const QUrl &clickUrl, const QString &listedAddress,
                                                   QObject *parent)
    : QObject(parent), m_clickUrl(clickUrl), m_listedAddress(listedAddress)
{
}

RadioBrowserClickRequest::RadioBrowserClickRequest(const DirectoryEntry &entry, QObject *parent)
    : RadioBrowserClickRequest(QUrl(entry.clickUrl), entry.urlPlaylist, parent)
{
}

// Defined here because unique_ptr needs the complete CappedFetch type, which the header only
// declares.
RadioBrowserClickRequest::~RadioBrowserClickRequest() = default;

void RadioBrowserClickRequest::start()
{
    // One object makes one request; later calls do nothing, even after finished().
    if (m_started)
        return;
    m_started = true;
    if (m_clickUrl.isEmpty() || !WebAddress::isFetchable(m_clickUrl)) {
        // Reported from an event of its own all the same.
        QMetaObject::invokeMethod(this, [this] { finish(m_listedAddress, false); }, Qt::QueuedConnection);
        return;
    }
    m_fetch = std::make_unique<CappedFetch>(m_clickUrl, kAnswerBytes);
    // Read only here, so setTimeout() has to come before start().
    m_fetch->setTransferTimeout(m_timeoutMs);
    connect(m_fetch.get(), &CappedFetch::finished, this, &RadioBrowserClickRequest::onFetched);
    m_fetch->start();
}

void RadioBrowserClickRequest::onFetched()
{
    // Not deleted inside its own signal.
    CappedFetch *fetch = m_fetch.release();
    // Deletion waits for the event loop, so the status and body stay readable below.
    fetch->deleteLater();
    const bool answered = fetch->failure() == CappedFetch::Failure::None && fetch->status() >= 200
        && fetch->status() <= 299;
    const std::optional<RadioBrowserClick::Answer> answer
        = answered ? RadioBrowserClick::read(fetch->body()) : std::nullopt;
    // The answer's ok flag is not consulted: an address counts even with ok false.
    if (answer && !answer->url.isEmpty()) {
        finish(answer->url, true);
        return;
    }
    qInfo("Radio Browser: the click at %s gave no address; playing the listed one",
          qPrintable(m_clickUrl.toString()));
    finish(m_listedAddress, false);
}

void RadioBrowserClickRequest::finish(const QString &address, bool fresh)
{
    // Stored before the signal, so a connected slot can already read address() and isFresh().
    m_address = address;
    m_fresh = fresh;
    Q_EMIT finished(address);
}
