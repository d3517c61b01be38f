#include "ProcessStopper.h"

#include <QProcess>

#include <csignal>

ProcessStopper::ProcessStopper(QProcess *process)
    : QObject(process)
    , m_process(process)
{
    m_killTimer.setSingleShot(true);
    connect(&m_killTimer, &QTimer::timeout, this, &ProcessStopper::kill);
    connect(process, &QProcess::finished, &m_killTimer, &QTimer::stop);
}

void ProcessStopper::stop()
{
    if (m_stopRequested || m_process->state() == QProcess::NotRunning)
        return;
    m_stopRequested = true;
    m_process->terminate();
    m_killTimer.start(m_killAfter);
}

bool ProcessStopper::wasStopped() const
{
    if (!m_stopRequested || m_process->state() != QProcess::NotRunning
        || m_process->exitStatus() != QProcess::CrashExit)
        return false;
    // After a crash QProcess gives the number of the signal as the exit code.
    const int signal = m_process->exitCode();
    return signal == SIGTERM || (m_killSent && signal == SIGKILL);
}

void ProcessStopper::stopAndDelete()
{
    m_process->setParent(nullptr);
    if (m_process->state() == QProcess::NotRunning) {
        m_process->deleteLater();
        return;
    }
    // Deleted only once reaped: QProcess's own destructor would kill the
    // child at once and block until it has gone.
    connect(m_process, &QProcess::finished, m_process, &QObject::deleteLater);
    // A child stuck before exec may fail to start instead of finishing.
    connect(m_process, &QProcess::errorOccurred, m_process,
            [process = m_process](QProcess::ProcessError error) {
                if (error == QProcess::FailedToStart)
                    process->deleteLater();
            });
    stop();
}

void ProcessStopper::stopAndWait(std::chrono::milliseconds wait)
{
    if (m_process->state() == QProcess::NotRunning)
        return;
    m_stopRequested = true;
    m_killTimer.stop();
    m_process->terminate();
    if (m_process->waitForFinished(int(wait.count())))
        return;
    kill();
    m_process->waitForFinished(int(wait.count()));
}

void ProcessStopper::kill()
{
    if (m_process->state() == QProcess::NotRunning)
        return;
    m_killSent = true;
    m_process->kill();
}
