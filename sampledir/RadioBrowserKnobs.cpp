/*
 * Guards both counters with one mutex, held for each whole call, so simultaneous requests lose no
 * counts.
 */
#include "RadioBrowserKnobs.h"

#include <QMutexLocker>

int RadioBrowserCounters::click(int stationId)
{
    QMutexLocker lock(&m_mutex);
    return ++m_clicks[stationId];
}

int RadioBrowserCounters::clicks(int stationId) const
{
    QMutexLocker lock(&m_mutex);
    // A station never clicked reads as 0, without adding an entry.
    return m_clicks.value(stationId);
}

void RadioBrowserCounters::gzipAnswered()
{
    QMutexLocker lock(&m_mutex);
    ++m_gzipAnswers;
}

int RadioBrowserCounters::gzipAnswers() const
{
    QMutexLocker lock(&m_mutex);
    return m_gzipAnswers;
}
