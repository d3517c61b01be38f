/*
 * A loss goes through schedule(), which arms a single-shot timer that emits due(); reset() forgets
 * both the count and the time away.
 */
#include "ReconnectBackoff.h"

ReconnectBackoff::ReconnectBackoff(QObject *parent) : QObject(parent)
{
    m_wait.setSingleShot(true);
    connect(&m_wait, &QTimer::timeout, this, &ReconnectBackoff::due);
}

bool ReconnectBackoff::schedule()
{
    if (!m_away.isValid())
        m_away.start();
    if (m_limits.givesUpAfter(m_away.elapsed())) {
        reset();
        return false;
    }
    ++m_attempt;
    m_wait.start(m_limits.retryDelayMs(m_attempt));
    return true;
}

void ReconnectBackoff::reset()
{
    m_wait.stop();
    m_attempt = 0;
    m_away.invalidate();
}

void ReconnectBackoff::tryNow()
{
    // Without a wait under way, due() would announce a try nobody scheduled.
    if (!m_wait.isActive())
        return;
    m_wait.stop();
    Q_EMIT due();
}
