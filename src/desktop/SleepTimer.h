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
    // Once a second while running (a value once), and once with 0 on
    // expiry or cancel.
    void remainingChanged(int seconds);
    // The time is up: stop playing.
    void expired();

private:
    void tell(int seconds);

    QTimer m_deadline;
    QTimer m_tick;
    int m_told = -1; // the value said last

};
