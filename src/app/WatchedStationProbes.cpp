/*
 * Asks the probe pool, round after round, for the songs of watched stations and reports them
 * through learned(). Each round rebuilds m_asked, which turns an address the pool answers for back
 * into its station. Songs the pool already has are reported from a queued event, and the round
 * number tells whether that event is still current.
 */
#include "WatchedStationProbes.h"

#include "MyStations.h"
#include "SongProbePool.h"
#include "StationRecord.h"
#include "WebAddress.h"

#include <algorithm>

WatchedStationProbes::WatchedStationProbes(MyStations *stations, SongProbePool *pool, QObject *parent)
    : QObject(parent), m_stations(stations), m_pool(pool)
{
    setIntervalMs(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &WatchedStationProbes::probeRound);
    connect(m_pool, &SongProbePool::learned, this, [this](const QUrl &address, const QString &song) {
        // The pool serves others too; answers for addresses not in this round are passed over.
        const auto it = m_asked.constFind(address);
        if (it != m_asked.cend())
            Q_EMIT learned(*it, song); // the station stays asked: another round may want it again
    });
}

WatchedStationProbes::~WatchedStationProbes()
{
    if (m_pool)
        m_pool->want(this, {});
}

void WatchedStationProbes::setIntervalMs(int ms)
{
    m_timer.setInterval(ms);
}

void WatchedStationProbes::start()
{
    m_timer.start();
    probeRound();
}

void WatchedStationProbes::stop()
{
    m_timer.stop();
    m_round.clear();
    m_asked.clear();
    // Songs queued by the last round see another number and are dropped, so nothing already
    // waiting is reported after stop().
    ++m_roundNumber;
    if (m_pool)
        m_pool->want(this, {});
}

void WatchedStationProbes::probeRound()
{
    if (!m_pool)
        return;
    m_round.clear();
    m_asked.clear();
    const quint64 round = ++m_roundNumber;
    QList<QUrl> unknown;
    const QList<DirectoryEntry> watched = m_stations ? m_stations->watchedStations() : QList<DirectoryEntry>();
    for (const DirectoryEntry &station : watched) {
        if (m_round.size() == kMaxStations)
            break;
        const QUrl address(station.urlPlaylist);
        // Stations passed over do not count towards the limit: of 25 watched with 3 HLS ones, the
        // first 20 of the other 22 are taken. An address listed twice is asked for once, under its
        // first station.
        if (station.hls || !WebAddress::isFetchable(address) || m_asked.contains(address)
            || (!m_playing.isEmpty() && StationRecord::sameAddress(m_playing, station.urlPlaylist)))
            continue;
        m_round.append(address);
        m_asked.insert(address, station);
        // Queued, so that learned() is not emitted while this loop runs, where a listener calling
        // stop() would clear the containers being filled.
        if (const std::optional<QString> song = m_pool->song(address)) {
            // Learned lately (a table asked): no probe for it.
            QMetaObject::invokeMethod(
                this,
                [this, round, station, song = *song] {
                    if (round == m_roundNumber)
                        Q_EMIT learned(station, song);
                },
                Qt::QueuedConnection);
        } else {
            unknown.append(address);
        }
    }
    // Stations no longer watched have their probes cancelled.
    m_pool->want(this, unknown);
}
