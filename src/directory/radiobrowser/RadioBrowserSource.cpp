/*
 * Serves the front page, station lists and searches as chains of asynchronous steps: find the
 * servers if none are known, fetch, store the result, emit a signal. Requests that have been
 * replaced are silenced in two ways: dispose() disconnects them, and generation numbers turn
 * callbacks already queued into no-ops. Front page answers wait in pending members until both are
 * in, so a failed reload leaves the previous data untouched. The most played list can be fetched
 * ahead, and list() then takes it over, finished or not.
 */
#include "RadioBrowserSource.h"

#include "Format.h"
#include "Localisation.h"
#include "RadioBrowserDiscovery.h"
#include "RadioBrowserFetch.h"
#include "RadioBrowserGenres.h"
#include "RadioBrowserPager.h"
#include "RadioBrowserQuery.h"
#include "RadioBrowserStats.h"
#include "RadioBrowserTags.h"

#include <QLocale>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// Hands an object that may be inside one of its own signals to the event
// loop, deaf to it from now on.
template <typename T>
void dispose(std::unique_ptr<T> &object, QObject *listener)
{
    if (!object)
        return;
    // The object lives on until the event loop deletes it and could still emit, so it is
    // disconnected first.
    object->disconnect(listener);
    object.release()->deleteLater();
}

} // namespace

RadioBrowserSource::RadioBrowserSource(QObject *parent)
    : DirectorySource(parent), m_timeoutMs(RadioBrowserFetch::kTimeoutMs)
{
    // Servers named in the environment are tried as given: no look-up.
    m_servers.setServers(RadioBrowserServers::fromEnvironment());
}

RadioBrowserSource::~RadioBrowserSource() = default;

QString RadioBrowserSource::displayName() const
{
    return L("Radio Browser");
}

QString RadioBrowserSource::audienceTitle() const
{
    return L("Clicks");
}

QString RadioBrowserSource::mostPlayed()
{
    return L("Most Played");
}

QString RadioBrowserSource::mostVoted()
{
    return L("Most Voted");
}

QString RadioBrowserSource::currentServer() const
{
    return m_servers.isEmpty() ? QString() : m_servers.servers().at(m_servers.first());
}

// Runs a step once servers are known: queued at once if they are, otherwise kept until the look-up
// reports. Steps that arrive during one look-up share it and run in the order they came.
void RadioBrowserSource::whenServersKnown(std::function<void()> then)
{
    if (!m_servers.isEmpty()) {
        // Reports still come from an event of their own.
        QMetaObject::invokeMethod(this, then, Qt::QueuedConnection);
        return;
    }
    m_waitingForServers.append(std::move(then));
    if (m_discovery)
        return;
    m_discovery = std::make_unique<RadioBrowserDiscovery>();
    connect(m_discovery.get(), &RadioBrowserDiscovery::found, this, [this](const QStringList &servers) {
        dispose(m_discovery, this);
        m_servers.setServers(servers);
        const QList<std::function<void()>> waiting = std::exchange(m_waitingForServers, {});
        for (const auto &then : waiting)
            then();
    });
    m_discovery->start();
}

void RadioBrowserSource::loadFrontPage()
{
    // A new front page supersedes one under way.
    const int generation = ++m_frontGeneration;
    dropFrontFetches();
    whenServersKnown([this, generation] { fetchFrontPage(generation); });
}

void RadioBrowserSource::fetchFrontPage(int generation)
{
    // A later loadFrontPage() raised the number while this call waited for servers; that one's own
    // call does the fetching.
    if (generation != m_frontGeneration)
        return;
    // The tags and the figures are asked at once: the window waits for one
    // round trip, not two.
    auto readTags = [this](const QByteArray &body, const QString &) {
        const std::optional<QList<RadioBrowserTags::Tag>> tags = RadioBrowserTags::read(body);
        if (!tags)
            return false;
        m_pendingGenres = RadioBrowserGenres::tree(*tags);
        // The two order titles lead the quick genres, and listGenre() recognises them again by
        // their text.
        m_pendingQuick = QStringList{mostPlayed(), mostVoted()} + RadioBrowserGenres::largest(*tags);
        return true;
    };
    auto readStats = [this](const QByteArray &body, const QString &) {
        const std::optional<RadioBrowserStats::Stats> figures = RadioBrowserStats::read(body);
        if (figures)
            m_pendingStats = *figures;
        return figures.has_value();
    };
    m_tagsFetch = std::make_unique<RadioBrowserFetch>(m_servers, RadioBrowserQuery::tags(RadioBrowserGenres::kTreeTags),
                                                      RadioBrowserFetch::kSmallAnswerBytes, readTags);
    m_statsFetch = std::make_unique<RadioBrowserFetch>(m_servers, RadioBrowserQuery::stats(),
                                                       RadioBrowserFetch::kSmallAnswerBytes, readStats);
    // The loop walks pointers to the two members, so a success handler can empty the very member
    // its fetch came from; frontPageAnswered() goes by which are still set.
    for (std::unique_ptr<RadioBrowserFetch> *fetch : {&m_tagsFetch, &m_statsFetch}) {
        (*fetch)->setTimeout(m_timeoutMs);
        connect(fetch->get(), &RadioBrowserFetch::succeeded, this, [this, fetch] {
            dispose(*fetch, this);
            frontPageAnswered();
        });
        connect(fetch->get(), &RadioBrowserFetch::failed, this, &RadioBrowserSource::failFrontPage);
    }
    m_tagsFetch->start();
    m_statsFetch->start();
}

void RadioBrowserSource::frontPageAnswered()
{
    if (m_tagsFetch || m_statsFetch)
        return; // the other answer is still on its way
    m_genres = m_pendingGenres;
    m_quickGenres = m_pendingQuick;
    const QLocale locale;
    m_audience = Format::format(L("Stations: %@ — Clicks today: %@"), locale.toString(m_pendingStats.stations),
                                locale.toString(m_pendingStats.clicksLastDay));
    m_audienceFigures = {{u"stations"_s, QString::number(m_pendingStats.stations)},
                         {u"clicks"_s, QString::number(m_pendingStats.clicksLastDay)}};
    Q_EMIT frontPageReady();
}

void RadioBrowserSource::failFrontPage(const QString &reason)
{
    // The other request, if still under way, reports nothing.
    dropFrontFetches();
    Q_EMIT frontPageFailed(reason);
}

void RadioBrowserSource::dropFrontFetches()
{
    dispose(m_tagsFetch, this);
    dispose(m_statsFetch, this);
}

// The two lists by order stop at kListedByOrder stations, while a tag's list passes 0 and is read
// to its end. A tag whose text equals one of the two titles is taken for that title.
void RadioBrowserSource::listGenre(const QString &genre)
{
    if (genre == mostPlayed())
        list(RadioBrowserQuery::stationsBy(u"clickcount"_s), kListedByOrder);
    else if (genre == mostVoted())
        list(RadioBrowserQuery::stationsBy(u"votes"_s), kListedByOrder);
    else
        list(RadioBrowserQuery::stationsWithTag(genre), 0);
}

void RadioBrowserSource::search(const QString &text)
{
    if (text.trimmed().isEmpty()) {
        // An empty name would list the whole directory.
        dropPager();
        dropPrefetch();
        // Raising the generation also cancels an older answer still in the queue.
        answerLater(++m_listGeneration, {});
        return;
    }
    list(RadioBrowserQuery::stationsNamed(text), 0);
}

void RadioBrowserSource::dropPager()
{
    dispose(m_pager, this);
}

void RadioBrowserSource::dropPrefetch()
{
    dispose(m_prefetch, this);
    m_prefetchSearch.clear();
    m_prefetchDone = false;
}

void RadioBrowserSource::prefetchFirstList()
{
    dropPrefetch();
    m_prefetchSearch = RadioBrowserQuery::stationsBy(u"clickcount"_s);
    auto *pager = new RadioBrowserPager(m_servers, m_prefetchSearch, kListedByOrder);
    m_prefetch.reset(pager);
    pager->setTimeout(m_timeoutMs);
    // Only notes the end and leaves the pager in place: its entries stay there until list()
    // collects them or the prefetch is dropped.
    connect(pager, &RadioBrowserPager::finished, this, [this] { m_prefetchDone = true; });
    // A failure is not told: the list is asked afresh when wanted.
    connect(pager, &RadioBrowserPager::failed, this, &RadioBrowserSource::dropPrefetch);
    // By the time servers are known, list() may have moved the pager to m_pager, and it relies on
    // this call to start it. A pager dropped meanwhile matches neither member, or reads as null
    // once deleted.
    whenServersKnown([this, pager = QPointer<RadioBrowserPager>(pager)] {
        if (pager && (pager == m_prefetch.get() || pager == m_pager.get()))
            pager->start();
    });
}

void RadioBrowserSource::list(const QString &search, int maxStations)
{
    // A new list supersedes one under way, which then reports nothing.
    dropPager();
    const int generation = ++m_listGeneration;
    if (m_prefetch && search == m_prefetchSearch && maxStations == kListedByOrder) {
        std::unique_ptr<RadioBrowserPager> early = std::move(m_prefetch);
        const bool done = std::exchange(m_prefetchDone, false);
        m_prefetchSearch.clear();
        // The prefetch handlers must go before watch() connects the list's own: left in place, the
        // end of this list would set m_prefetchDone with no prefetch there.
        early->disconnect(this);
        if (!done) {
            m_pager = std::move(early);
            watch(m_pager.get());
            return;
        }
        // The entries are handed over by value, so the pager can be disposed of before the answer
        // is delivered.
        answerLater(generation, early->entries());
        dispose(early, this);
        return;
    }
    dropPrefetch();
    auto *pager = new RadioBrowserPager(m_servers, search, maxStations);
    m_pager.reset(pager);
    pager->setTimeout(m_timeoutMs);
    watch(pager);
    // Without the generation check, a call left over from a replaced list would start the newer
    // pager a second time.
    whenServersKnown([this, generation] {
        if (generation == m_listGeneration && m_pager)
            m_pager->start();
    });
}

void RadioBrowserSource::answerLater(int generation, QList<DirectoryEntry> stations)
{
    QMetaObject::invokeMethod(this, [this, generation, stations = std::move(stations)] {
        if (generation != m_listGeneration)
            return; // superseded meanwhile
        m_stations = stations;
        Q_EMIT listReady();
    }, Qt::QueuedConnection);
}

void RadioBrowserSource::watch(RadioBrowserPager *pager)
{
    connect(pager, &RadioBrowserPager::pageStarted, this, [this](int page) {
        Q_EMIT progress(Format::format(L("Downloading (page %d) ..."), page));
    });
    connect(pager, &RadioBrowserPager::finished, this, [this] {
        // The entries are taken first, as dropPager() empties m_pager. Dropping it before
        // listReady() means a handler that asks for a new list at once finds no old pager in the
        // way.
        m_stations = m_pager->entries();
        dropPager();
        Q_EMIT listReady();
    });
    // A failure leaves m_stations as it was, even when some pages had arrived.
    connect(pager, &RadioBrowserPager::failed, this, [this](const QString &reason) {
        dropPager();
        Q_EMIT listFailed(reason);
    });
}
