/*
 * Keeps the knobs, the pending "next N" faults and the request log behind one mutex, for two
 * threads. Readers of the knobs get a whole copy, so values cannot change halfway through their
 * work. The take functions test and count down in one locked step, so two callers cannot use up
 * the same fault.
 */
#include "ServerState.h"

#include <QMutexLocker>

ServerState::Settings ServerState::settings() const
{
    QMutexLocker lock(&m_mutex);
    return m_settings;
}

// The edit runs with the mutex held, and the mutex is not recursive: an edit that calls back into
// this object deadlocks.
void ServerState::change(const std::function<void(Settings &)> &edit)
{
    QMutexLocker lock(&m_mutex);
    edit(m_settings);
}

void ServerState::addRefusals(int n)
{
    QMutexLocker lock(&m_mutex);
    m_refusals += qMax(0, n);
}

void ServerState::addDrops(int n)
{
    QMutexLocker lock(&m_mutex);
    m_drops += qMax(0, n);
}

void ServerState::setForcedStatus(int status, int n)
{
    QMutexLocker lock(&m_mutex);
    m_forcedStatus = status;
    m_forcedCount = qMax(0, n);
}

void ServerState::refuseFor(int ms)
{
    QMutexLocker lock(&m_mutex);
    // Precise: the refusal lasts at least that long.
    m_refuseUntil = QDeadlineTimer(qMax(0, ms), Qt::PreciseTimer);
}

bool ServerState::takeRefusal()
{
    QMutexLocker lock(&m_mutex);
    // The time window comes first, so connections refused during it leave the counted refusals for
    // later.
    if (!m_refuseUntil.hasExpired())
        return true;
    if (m_refusals <= 0)
        return false;
    --m_refusals;
    return true;
}

bool ServerState::takeDrop()
{
    QMutexLocker lock(&m_mutex);
    if (m_drops <= 0)
        return false;
    --m_drops;
    return true;
}

int ServerState::takeForcedStatus()
{
    QMutexLocker lock(&m_mutex);
    if (m_forcedCount <= 0)
        return 0;
    --m_forcedCount;
    return m_forcedStatus;
}

void ServerState::resetKnobs()
{
    QMutexLocker lock(&m_mutex);
    m_settings = Settings();
    m_refusals = 0;
    // A default deadline has already expired, which ends a running refusal window.
    m_refuseUntil = QDeadlineTimer();
    m_drops = 0;
    m_forcedStatus = 0;
    m_forcedCount = 0;
}

void ServerState::setRequestLogging(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_logging = on;
}

void ServerState::logRequest(const QString &pathAndQuery)
{
    QMutexLocker lock(&m_mutex);
    if (!m_logging)
        return;
    m_requests.append(pathAndQuery);
    // The hash starts an unknown key at 0, so just the first arrival joins the distinct list.
    if (m_times[pathAndQuery]++ == 0)
        m_distinct.append(pathAndQuery);
}

QStringList ServerState::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

QStringList ServerState::distinctRequests() const
{
    QMutexLocker lock(&m_mutex);
    return m_distinct;
}

int ServerState::timesRequested(const QString &pathAndQuery) const
{
    QMutexLocker lock(&m_mutex);
    return m_times.value(pathAndQuery);
}
