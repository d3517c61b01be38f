#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

class QProcess;

// Ends a QProcess child the one way every program of ours is ended: the
// termination signal first, the kill signal once a bound has passed, and the
// end reaped by the event loop rather than waited for. Keeps an end we caused
// ("stopped") apart from one the child came to by itself.
//
// Made a child of the process it ends, so it goes wherever the process goes.
class ProcessStopper : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultKillAfter{5000};

    explicit ProcessStopper(QProcess *process);

    // How long the child may take to honour the termination signal.
    void setKillAfter(std::chrono::milliseconds bound) { m_killAfter = bound; }
    std::chrono::milliseconds killAfter() const { return m_killAfter; }

    // Sends the termination signal to a child that has not ended, and the
    // kill signal if it is still there after the bound. Never waits: the end
    // arrives as QProcess::finished. Later calls add nothing.
    void stop();
    bool stopRequested() const { return m_stopRequested; }

    // The child has ended, and of our doing: it died of the termination
    // signal we sent or of our kill after the bound. An exit status of its
    // own, even one chosen by a handler of our signal, is its own end.
    bool wasStopped() const;

    // For an owner letting go of a process it created with new: the process
    // leaves its parent, is stopped, and is deleted (with this stopper) once
    // it has ended. Without an event loop any more it is left to end alone.
    void stopAndDelete();

    // Blocks the calling thread: only for the application's end, when no
    // event loop is left to reap the child. Termination signal, up to `wait`
    // for the end, then the kill signal and up to `wait` again.
    void stopAndWait(std::chrono::milliseconds wait);

private:
    void kill();

    QProcess *m_process;
    QTimer m_killTimer;
    std::chrono::milliseconds m_killAfter = kDefaultKillAfter;
    bool m_stopRequested = false;
    bool m_killSent = false;
};
