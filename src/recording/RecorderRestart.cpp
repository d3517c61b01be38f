/*
 * Counts the unasked ends in a row and times the wait before each restart.
 */
#include "RecorderRestart.h"

RecorderRestart::RecorderRestart(QObject *parent) : QObject(parent)
{
    m_wait.setSingleShot(true);
    connect(&m_wait, &QTimer::timeout, this, &RecorderRestart::due);
}

bool RecorderRestart::schedule()
{
    // Later ends leave the clock running, so the limit covers the whole outage.
    if (m_attempt == 0)
        m_away.start();
    if (m_limits.givesUpAfter(m_away.elapsed())) {
        cancel();
        return false;
    }
    ++m_attempt;
    m_wait.start(m_limits.retryDelayMs(m_attempt));
    return true;
}

void RecorderRestart::recordingAgain()
{
    m_attempt = 0;
    m_away.invalidate();
}

void RecorderRestart::cancel()
{
    m_wait.stop();
    m_attempt = 0;
    m_away.invalidate();
}
