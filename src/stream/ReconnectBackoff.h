#pragma once

#include "StreamLimits.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// When something that was lost (a station's connection, a recording
// program that ended unasked) is tried again: after growing waits
// (StreamLimits: firstRetryMs doubled up to retryEveryMs), until it has been
// away longer than giveUpMs (never, when that is negative). The time away
// is counted from the first loss (or markAway()) and starts anew after
// reset().
class ReconnectBackoff : public QObject
{
    Q_OBJECT
public:
    explicit ReconnectBackoff(QObject *parent = nullptr);

    // The default limits unless set.
    void setLimits(const StreamLimits &limits) { m_limits = limits; }
    const StreamLimits &limits() const { return m_limits; }

    // Lost from now, before any try is due (another part tries meanwhile:
    // the tap, for a player): the time away counts from here.
    void markAway() { m_away.start(); }
    // Lost (again): true with a try due after the next wait (due() then),
    // false when it has been away past the limit and is given up.
    bool schedule();
    // Back, or no more tries: the wait stops and the next loss waits the
    // first wait anew.
    void reset();
    // The wait under way, cut short (the network is back): due() now.
    void tryNow();

    // From the first loss until reset().
    bool isRetrying() const { return m_attempt > 0; }
    // Waiting for the next try.
    bool isWaiting() const { return m_wait.isActive(); }
    // The try under way or waited for: 1 for the first.
    int attempt() const { return m_attempt; }
    qint64 awayMs() const { return m_away.isValid() ? m_away.elapsed() : 0; }

Q_SIGNALS:
    // Time to try again.
    void due();

private:
    StreamLimits m_limits;
    QTimer m_wait;
    QElapsedTimer m_away;
    int m_attempt = 0;
};
