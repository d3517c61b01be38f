/*
 * Merges matches for one text from three places into a single list grouped by place. start()
 * decides which stations need a probe and which songs are already known; later answers enter
 * through onLearned() and the Icecast handlers. Matches pass through add(), which filters, removes
 * duplicates and places them, while finishWhenDone() ends the search once no probe and no
 * directory answer is awaited. Signals about results are batched through queued events, and a
 * generation number keeps events of an abandoned search from acting on its successor.
 */
#include "SongSearch.h"

#include "HtmlText.h"
#include "IcecastSource.h"
#include "Localisation.h"
#include "SongProbePool.h"
#include "TextFolding.h"
#include "WebAddress.h"

#include <QDateTime>

SongSearch::SongSearch(SongProbePool *pool, QObject *parent) : QObject(parent), m_pool(pool)
{
    connect(m_pool, &SongProbePool::learned, this, &SongSearch::onLearned);
}

SongSearch::~SongSearch()
{
    if (m_pool)
        m_pool->want(this, {});
}

void SongSearch::setIcecastUrl(const QUrl &url)
{
    // The same address keeps the source, and with it the streams already in memory, for the next
    // search.
    if (url == m_icecastUrl)
        return;
    m_icecastUrl = url;
    // searchIcecast() judges a kept source by its age alone, so one made for another address must
    // not survive.
    m_icecast.reset();
}

void SongSearch::start(const QString &text, const QList<DirectoryEntry> &myStations,
                       const QList<DirectoryEntry> &list, const QString &listName)
{
    // Has to come first: it empties the results, and probe() below may add matches at once.
    cancel();
    m_text = text.trimmed();
    // add() compares against this folded text, so it is set before anything is probed.
    m_wanted = TextFolding::folded(m_text);
    m_listName = listName;
    m_finished = false;
    if (!m_wanted.isEmpty()) {
        // My stations go first because probe() skips an address already waiting: a station in both
        // lists then waits as one of My stations.
        probe(myStations, Source::MyStations);
        probe(list.mid(0, kListRowsProbed), Source::List);
        QList<QUrl> addresses;
        // Most wanted first: the pool asks in this order.
        for (const DirectoryEntry &e : myStations + list.mid(0, kListRowsProbed)) {
            // The hash of waiting stations has no order, so the lists are walked again. With A and
            // B in My stations, B and C in the list, and C's song already known, the pool is asked
            // for A, then B.
            const QUrl address(e.urlPlaylist);
            if (m_probing.contains(address) && !addresses.contains(address))
                addresses.append(address);
        }
        if (m_pool)
            m_pool->want(this, addresses);
        searchIcecast();
    }
    // Whatever was found at once, and the end when nothing is awaited, come
    // from an event of their own.
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this, [this, generation] { if (generation == m_generation) finishWhenDone(); }, Qt::QueuedConnection);
}

void SongSearch::cancel()
{
    // An event queued under generation 4 finds 5 here and does nothing.
    ++m_generation;
    m_probing.clear();
    if (m_pool)
        m_pool->want(this, {});
    if (m_icecast) {
        // A source that is kept gets connected again by the next search; without this, each answer
        // would run the handlers twice.
        m_icecast->disconnect(this);
        if (!m_icecast->readAt().isValid())
            m_icecast.reset(); // still reading the directory: it stops with its source
    }
    m_icecastPending = false;
    m_icecastSearched = false;
    m_results.clear();
    m_problems.clear();
    m_reportDue = false;
    // Set without a signal: a cancelled search does not emit finished(), and finishWhenDone()
    // returns at once on this flag.
    m_finished = true;
}

QList<DirectoryEntry> SongSearch::stations() const
{
    QList<DirectoryEntry> stations;
    stations.reserve(m_results.size());
    for (const Result &r : m_results) {
        // A copy, so that the rank and the place written below do not alter the stored result.
        DirectoryEntry e = r.station;
        e.rank = int(stations.size()) + 1;
        e.streamUsage = sourceName(r.source);
        stations.append(e);
    }
    return stations;
}

QString SongSearch::sourceName(Source source) const
{
    switch (source) {
    case Source::MyStations: return L("My stations");
    case Source::List: return m_listName;
    case Source::IcecastDirectory: return L("Icecast directory");
    }
    return {};
}

void SongSearch::probe(const QList<DirectoryEntry> &entries, Source source)
{
    for (const DirectoryEntry &e : entries) {
        if (!e.currentSong.isEmpty()) {
            // The directory names the song: no need to ask the station.
            add(e, e.currentSong, source);
            continue;
        }
        const QUrl address(e.urlPlaylist);
        if (e.hls || !WebAddress::isFetchable(address) || m_probing.contains(address))
            continue;
        if (const std::optional<QString> known = m_pool ? m_pool->song(address) : std::nullopt) {
            add(e, known->toHtmlEscaped(), source); // entries hold their texts as markup
            continue;
        }
        m_probing.insert(address, {e, source});
    }
}

void SongSearch::onLearned(const QUrl &address, const QString &song)
{
    // Songs learned for addresses this search is not waiting for are dropped here, which includes
    // every address after cancel().
    const auto it = m_probing.constFind(address);
    if (it == m_probing.cend())
        return;
    // Copied out before the erase, which invalidates the iterator. The erase in turn precedes
    // finishWhenDone(), which tests whether the hash is empty.
    const auto [station, source] = *it;
    m_probing.erase(it);
    add(station, song.toHtmlEscaped(), source);
    finishWhenDone();
}

void SongSearch::searchIcecast()
{
    if (!m_icecastUrl.isValid() || m_icecastUrl.isEmpty())
        return;
    // The streams in memory serve while they are fresh enough; then the
    // directory is asked again (a copy fresh enough still serves).
    const QDateTime readAt = m_icecast ? m_icecast->readAt() : QDateTime();
    // With a limit of 300 seconds, streams read 299 seconds ago are searched again in memory, and
    // at 300 a new source is made.
    if (!readAt.isValid() || readAt.secsTo(QDateTime::currentDateTimeUtc()) >= m_icecastFreshSeconds) {
        m_icecast = std::make_unique<IcecastSource>(m_icecastUrl);
        m_icecast->setFreshSeconds(m_icecastFreshSeconds);
    }
    // Raised before the request: if an answer came within searchSongs(), raising it afterwards
    // would leave the search waiting for good.
    m_icecastPending = true;
    connect(m_icecast.get(), &DirectorySource::listReady, this, &SongSearch::onIcecastAnswered);
    connect(m_icecast.get(), &DirectorySource::listFailed, this, &SongSearch::onIcecastFailed);
    m_icecast->searchSongs(m_text);
}

void SongSearch::onIcecastAnswered()
{
    m_icecast->disconnect(this);
    m_icecastPending = false;
    m_icecastSearched = true;
    // A notice does not stop the search: it joins the problems, and the stations are still taken.
    if (const QString notice = m_icecast->notice(); !notice.isEmpty())
        m_problems.append(notice);
    for (const DirectoryEntry &e : m_icecast->stations().value_or(QList<DirectoryEntry>()))
        add(e, e.currentSong, Source::IcecastDirectory);
    finishWhenDone();
}

void SongSearch::onIcecastFailed(const QString &reason)
{
    m_icecast->disconnect(this);
    m_icecast.reset();
    m_icecastPending = false;
    m_problems.append(reason);
    finishWhenDone();
}

void SongSearch::add(const DirectoryEntry &station, const QString &song, Source source)
{
    // Entries hold their texts as markup: the song as it reads is matched.
    if (!TextFolding::containsFolded(HtmlText::decodeEntities(song), m_wanted))
        return;
    // Each station once, in the first of its places (whichever answered first).
    for (qsizetype i = 0; i < m_results.size(); ++i) {
        // The playlist address, compared as text, is what makes two entries the same station.
        if (m_results.at(i).station.urlPlaylist != station.urlPlaylist)
            continue;
        // Relies on the order of the Source values. A station held from the list ignores a later
        // Icecast match, but gives way to one from My stations, which is removed here and inserted
        // anew below.
        if (m_results.at(i).source <= source)
            return;
        m_results.removeAt(i);
        break;
    }
    Result found{station, source};
    found.station.currentSong = song;
    // After the others found in the same place, before those of later places.
    qsizetype at = m_results.size();
    // With sources 0, 0, 2 held and a 1 arriving, the walk stops at index 2, so the new result
    // lands between the groups.
    while (at > 0 && m_results.at(at - 1).source > source)
        --at;
    m_results.insert(at, found);
    reportSoon();
}

void SongSearch::reportSoon()
{
    // One queued event serves every match added before it runs, so a burst of them gives one
    // signal.
    if (m_reportDue)
        return;
    m_reportDue = true;
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            // The flag is already down when finishWhenDone() has sent this report itself.
            if (generation != m_generation || !m_reportDue)
                return;
            m_reportDue = false;
            Q_EMIT resultsChanged();
        },
        Qt::QueuedConnection);
}

void SongSearch::finishWhenDone()
{
    if (m_finished || m_icecastPending || !m_probing.isEmpty())
        return;
    if (m_pool)
        m_pool->want(this, {});
    m_finished = true;
    // A slot on resultsChanged() may delete this search, so it is checked before the second
    // signal.
    const QPointer<SongSearch> alive(this);
    // Sends a report still due right away, so that the last results are announced before
    // finished().
    if (std::exchange(m_reportDue, false))
        Q_EMIT resultsChanged();
    if (alive)
        Q_EMIT finished();
}
