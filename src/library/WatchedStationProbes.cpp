/*
 * Asks the probe pool for the songs of the watched stations, round by round. m_asked ties each
 * address asked for to its station, so an answer from the pool can be passed on with the entry it
 * belongs to.
 */
#include "WatchedStationProbes.h"

#include "MyStations.h"
#include "SongProbePool.h"
#include "StationRecord.h"
#include "WebAddress.h"

#include <algorithm>

WatchedStationProbes::WatchedStationProbes(MyStations *stations, QObject *parent)
    : QObject(parent), m_stations(stations), m_pool(new SongProbePool(this))
{
    setIntervalMs(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &WatchedStationProbes::probeRound);
    connect(m_pool, &SongProbePool::learned, this, [this](const QUrl &address, const QString &song) {
        // An answer for an address that the current round did not ask for, or that comes after
        // stop(), is dropped here.
        const auto it = m_asked.constFind(address);
        if (it != m_asked.cend())
            Q_EMIT learned(*it, song);
    });
}

WatchedStationProbes::~WatchedStationProbes() = default;

void WatchedStationProbes::setIntervalMs(int ms)
{
    m_timer.setInterval(ms);
    // Each round learns anew: a song is kept for less than a period.
    m_pool->setKeepMs(std::min(SongProbePool::kKeepMs, ms / 2));
}

void WatchedStationProbes::start()
{
    m_timer.start();
    // The timer first fires after a whole period, so the first round is run by hand.
    probeRound();
}

void WatchedStationProbes::stop()
{
    m_timer.stop();
    m_round.clear();
    m_asked.clear();
    m_pool->want({});
}

void WatchedStationProbes::probeRound()
{
    m_round.clear();
    m_asked.clear();
    const QList<DirectoryEntry> watched = m_stations ? m_stations->watchedStations() : QList<DirectoryEntry>();
    for (const DirectoryEntry &station : watched) {
        // Only stations taken into the round count towards the limit; those skipped below use up
        // no place.
        if (m_round.size() == kMaxStations)
            break;
        const QUrl address(station.urlPlaylist);
        // Two entries with the same address get one probe, and its song is reported for the first
        // of them.
        if (station.hls || !WebAddress::isFetchable(address) || m_asked.contains(address)
            || (!m_playing.isEmpty() && StationRecord::sameAddress(m_playing, station.urlPlaylist)))
            continue;
        m_round.append(address);
        m_asked.insert(address, station);
    }
    // Stations no longer watched have their probes cancelled.
    m_pool->want(m_round);
}
