#pragma once

#include "StreamLimits.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// When a recording program that ended without being asked is started again:
// after growing waits (StreamLimits: firstRetryMs doubled up to
// retryEveryMs), until the station has been away longer than giveUpMs
// (never, when that is negative). The away time is counted from the first
// unasked end and starts anew once the program records again.
class RecorderRestart : public QObject
{
    Q_OBJECT
public:
    explicit RecorderRestart(QObject *parent = nullptr);

    // The default limits unless set.
    void setLimits(const StreamLimits &limits) { m_limits = limits; }
    const StreamLimits &limits() const { return m_limits; }

    // The program has ended unasked: true with a start due after the next
    // wait (due() then), false when the limit has passed and it is given up.
    bool schedule();
    // The program records again: the next end waits the first wait anew.
    void recordingAgain();
    // No more starts: the recording was asked to stop between two runs.
    void cancel();

    // Between an unasked end and the program's recording again.
    bool isRestarting() const { return m_attempt > 0; }
    // Waiting for the next start.
    bool isWaiting() const { return m_wait.isActive(); }

Q_SIGNALS:
    // Time to start the program again.
    void due();

private:
    StreamLimits m_limits;
    QTimer m_wait;
    QElapsedTimer m_away;
    int m_attempt = 0;
};
