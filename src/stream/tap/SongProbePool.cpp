/*
 * Merges what all askers want into one ordered list and runs lookups for it within the limits.
 * Each call of want() rebuilds the waiting list through update(), and startWaiting() fills free
 * places from it; a finished lookup or a told song frees a place and calls it again. An address is
 * waiting, running or known, and results expire by a deadline that is only checked when they are
 * read or the list is rebuilt.
 */
#include "SongProbePool.h"

#include "SongLookup.h"

#include <QSet>

#include <algorithm>

namespace {

// A server: its host and port (a stream server serves all its stations on one).
QString serverOf(const QUrl &address)
{
    return address.host().toLower() + u':' + QString::number(address.port(address.scheme() == u"https" ? 443 : 80));
}

} // namespace

SongProbePool::SongProbePool(QObject *parent) : QObject(parent)
{
}

SongProbePool::~SongProbePool() = default;

void SongProbePool::want(const QObject *asker, const QList<QUrl> &addresses)
{
    auto it = std::find_if(m_wants.begin(), m_wants.end(), [asker](const auto &w) { return w.first == asker; });
    if (it == m_wants.end()) {
        if (addresses.isEmpty()) {
            update();
            return;
        }
        m_wants.append({asker, addresses});
        // The asker is only a key here and is never dereferenced in the callback, which runs while
        // it is being destroyed.
        if (asker != this)
            connect(asker, &QObject::destroyed, this, [this, asker] { want(asker, {}); });
    } else if (addresses.isEmpty()) {
        if (asker != this)
            disconnect(asker, &QObject::destroyed, this, nullptr);
        m_wants.erase(it);
    } else {
        // Replaced in place, so the asker keeps its rank among the others.
        it->second = addresses;
    }
    update();
}

void SongProbePool::update()
{
    // Order decides who is probed first, so the list keeps it while the set drops duplicates: x, y
    // from one asker and y, z from the next give x, y, z.
    QList<QUrl> addresses;
    QSet<QUrl> wanted;
    for (const auto &w : std::as_const(m_wants)) {
        for (const QUrl &address : w.second) {
            if (!wanted.contains(address)) {
                wanted.insert(address);
                addresses.append(address);
            }
        }
    }
    // Expired songs go first; otherwise their addresses would still count as known below and not
    // be probed again.
    for (auto it = m_known.begin(); it != m_known.end();) {
        if (it->fresh.hasExpired())
            it = m_known.erase(it);
        else
            ++it;
    }
    for (auto it = m_running.begin(); it != m_running.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        SongLookup *lookup = it.value();
        it = m_running.erase(it);
        // Without this, a lookup that finishes before its deletion would still reach onFinished().
        lookup->disconnect(this);
        lookup->deleteLater(); // its connections end with it
    }
    m_waiting.clear();
    for (const QUrl &address : std::as_const(addresses)) {
        if (!m_known.contains(address) && !m_running.contains(address))
            m_waiting.append(address);
    }
    startWaiting();
}

void SongProbePool::tell(const QUrl &address, const QString &song)
{
    if (SongLookup *lookup = m_running.take(address)) {
        lookup->disconnect(this);
        lookup->deleteLater();
    }
    m_waiting.removeAll(address);
    m_known.insert(address, Known{song, QDeadlineTimer(m_limits.songKeepMs)});
    startWaiting();
    // Queued, so that the caller of tell() is not re-entered by slots of learned() in the middle
    // of its own work.
    QMetaObject::invokeMethod(this, [this, address, song] { Q_EMIT learned(address, song); }, Qt::QueuedConnection);
}

std::optional<QString> SongProbePool::song(const QUrl &address) const
{
    const auto it = m_known.constFind(address);
    if (it == m_known.cend() || it->fresh.hasExpired())
        return std::nullopt;
    return it->song;
}

void SongProbePool::startWaiting()
{
    QSet<QString> busyServers;
    for (auto it = m_running.cbegin(); it != m_running.cend(); ++it)
        busyServers.insert(serverOf(it.key()));
    // Only a busy server moves the index on; after a removal the next address has slid into the
    // same place. With a, a, b waiting on servers a and b and two places free, the first a and b
    // start and the second a stays.
    for (qsizetype i = 0; i < m_waiting.size() && m_running.size() < m_limits.songProbesAtOnce;) {
        const QUrl address = m_waiting.at(i);
        const QString server = serverOf(address);
        if (busyServers.contains(server)) {
            ++i; // one at a time per server: it waits its turn
            continue;
        }
        m_waiting.removeAt(i);
        busyServers.insert(server);
        auto *lookup = new SongLookup(address, this);
        m_running.insert(address, lookup);
        connect(lookup, &SongLookup::finished, this, [this, lookup] { onFinished(lookup); });
        lookup->start();
    }
}

void SongProbePool::onFinished(SongLookup *lookup)
{
    const QUrl address = lookup->address();
    m_running.remove(address);
    lookup->deleteLater();
    // A failed lookup is kept as an empty song too, which stops it from being repeated at each
    // update until it expires.
    m_known.insert(address, Known{lookup->song(), QDeadlineTimer(m_limits.songKeepMs)});
    // The pool is brought up to date before the signal, since a slot may call want() at once. The
    // lookup can still be read afterwards because its deletion is deferred.
    startWaiting();
    Q_EMIT learned(address, lookup->song());
}
