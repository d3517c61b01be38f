#pragma once

#include <QList>
#include <QString>

// The processes this program has started, directly or through its children,
// as /proc shows them now; ended ones (zombies) are left out.
namespace ChildProcesses {

struct Process
{
    qint64 pid = 0;
    QString name;
};

QList<Process> running();
// "mplayer (pid 123), streamripper (pid 456)"
QString describe(const QList<Process> &processes);
// Sends the signal to each of them, by process id.
void signalAll(const QList<Process> &processes, int signal);

} // namespace ChildProcesses
