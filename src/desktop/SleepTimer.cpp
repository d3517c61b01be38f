/*
 * Pairs a single-shot deadline, which alone decides when the time is up, with a one-second tick
 * that only reports what the deadline has left.
 */
#include "SleepTimer.h"

#include <QString>

SleepTimer::SleepTimer(QObject *parent) : QObject(parent)
{
    m_deadline.setSingleShot(true);
    m_deadline.setTimerType(Qt::PreciseTimer);
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, [this] {
        // A tick late enough to meet the deadline leaves the 0 to the deadline.
        if (const int left = remainingSeconds(); left > 0)
            Q_EMIT remainingChanged(left);
    });
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        // Stopped first, so that no tick follows the 0.
        m_tick.stop();
        Q_EMIT remainingChanged(0);
        Q_EMIT expired();
    });
}

void SleepTimer::start(std::chrono::milliseconds duration)
{
    m_deadline.start(duration);
    m_tick.start();
    Q_EMIT remainingChanged(remainingSeconds());
}

void SleepTimer::cancel()
{
    // Without a running timer no further 0 is sent.
    if (!isRunning())
        return;
    m_deadline.stop();
    m_tick.stop();
    Q_EMIT remainingChanged(0);
}

int SleepTimer::remainingSeconds() const
{
    if (!isRunning())
        return 0;
    // Rounds up: 1500 ms gives 2, and 1 ms still gives 1.
    return (m_deadline.remainingTime() + 999) / 1000;
}

QString SleepTimer::remainingText(int seconds)
{
    const int hours = seconds / 3600;
    const int minutes = seconds / 60 % 60;
    // Minutes are padded only behind hours: 3725 gives 1:02:05, 65 gives 1:05.
    const QString rest = QStringLiteral("%1:%2").arg(minutes, hours > 0 ? 2 : 1, 10, QLatin1Char('0'))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return hours > 0 ? QString::number(hours) + QLatin1Char(':') + rest : rest;
}
