#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

// Play → Stop After: ends playback once a chosen time has passed. Ticks once
// a second so the window can show what is left; a new start replaces the
// running one, cancel() forgets it.
class SleepTimer : public QObject
{
    Q_OBJECT
public:
    explicit SleepTimer(QObject *parent = nullptr);

    void start(std::chrono::milliseconds duration);
    void cancel();
    bool isRunning() const { return m_deadline.isActive(); }
    // Whole seconds left, rounded up; 0 when not running.
    int remainingSeconds() const;

    // "12:05" or "1:02:05": what is left, for the window.
    static QString remainingText(int seconds);

Q_SIGNALS:
    // Each whole second left once while running (ticks come once a second),
    // and 0 once on expiry or cancel.
    void remainingChanged(int seconds);
    // The time is up: stop playing.
    void expired();

private:
    void announce(int seconds);

    QTimer m_deadline;
    QTimer m_tick;
    int m_announced = -1; // the last value told
};
