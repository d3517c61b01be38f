/*
 * Runs one station list as a chain of page requests, one at a time: fetchPage() asks, the reader
 * adds the parsed stations to the listing, and onPage() moves the offset and either asks for the
 * next page or ends. The listing drops duplicates, so it can hold fewer entries than the offset
 * has counted. A page that no server answers ends the chain with failed().
 */
#include "RadioBrowserPager.h"

#include "RadioBrowserFetch.h"
#include "RadioBrowserQuery.h"
#include "RadioBrowserServers.h"
#include "RadioBrowserStations.h"

RadioBrowserPager::RadioBrowserPager(RadioBrowserServers &servers, const QString &search, int maxStations,
                                     QObject *parent)
    : QObject(parent), m_servers(servers), m_search(search), m_maxStations(maxStations),
      m_pageSize(RadioBrowserQuery::kPageSize), m_timeoutMs(RadioBrowserFetch::kTimeoutMs)
{
}

RadioBrowserPager::~RadioBrowserPager() = default;

void RadioBrowserPager::start()
{
    QMetaObject::invokeMethod(this, &RadioBrowserPager::fetchPage, Qt::QueuedConnection);
}

void RadioBrowserPager::fetchPage()
{
    // The last page asks only for what is left: with a maximum of 2500 and pages of 1000, the
    // limits are 1000, 1000 and 500.
    m_lastLimit = m_maxStations > 0 ? std::min(m_pageSize, m_maxStations - m_offset) : m_pageSize;
    const QString query = RadioBrowserQuery::page(m_search, m_lastLimit, m_offset);
    auto read = [this](const QByteArray &body, const QString &server) {
        std::optional<RadioBrowserStations::Page> page =
            RadioBrowserStations::read(body, server + RadioBrowserQuery::clickPath());
        if (!page)
            return false;
        // Reached only once the body has parsed, so a server whose answer is refused adds nothing
        // to the list.
        m_lastRows = page->rows;
        m_listing.add(page->entries);
        return true;
    };
    m_fetch = std::make_unique<RadioBrowserFetch>(m_servers, query, RadioBrowserFetch::kStationPageBytes, read);
    m_fetch->setTimeout(m_timeoutMs);
    connect(m_fetch.get(), &RadioBrowserFetch::succeeded, this, &RadioBrowserPager::onPage);
    connect(m_fetch.get(), &RadioBrowserFetch::failed, this, &RadioBrowserPager::failed);
    ++m_pages;
    Q_EMIT pageStarted(m_pages);
    m_fetch->start();
}

void RadioBrowserPager::onPage()
{
    m_fetch.release()->deleteLater(); // not inside its own signal
    m_offset += int(m_lastRows);
    const bool shortPage = m_lastRows < m_lastLimit;
    const bool full = m_maxStations > 0 && m_offset >= m_maxStations;
    if (shortPage || full || m_lastRows == 0) {
        Q_EMIT finished();
        return;
    }
    fetchPage();
}
