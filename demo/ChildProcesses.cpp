/*
 * Reads /proc into one table, walks it downwards from this process to collect its live
 * descendants, and turns such a list into text or signals it. Nothing is kept between calls, so a
 * list ages: a process in it may have ended by the time the list is used.
 */
#include "ChildProcesses.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

struct Entry
{
    qint64 parent = 0;
    QString name;
    bool zombie = false;
};

// /proc/PID/stat: "PID (NAME) STATE PPID ..."; the name may hold spaces and parentheses.
bool readStat(qint64 pid, Entry *entry)
{
    QFile file(u"/proc/%1/stat"_s.arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray stat = file.readAll();
    const qsizetype open = stat.indexOf('(');
    // The last ')' ends the name. In "42 (a) b) S 7" the name is "a) b", and the fields after it
    // start two bytes past that bracket, at "S 7".
    const qsizetype close = stat.lastIndexOf(')');
    if (open < 0 || close < open)
        return false;
    const QList<QByteArray> rest = stat.mid(close + 2).split(' ');
    if (rest.size() < 2)
        return false;
    entry->name = QString::fromUtf8(stat.mid(open + 1, close - open - 1));
    entry->zombie = rest.at(0) == "Z";
    entry->parent = rest.at(1).toLongLong();
    return true;
}

} // namespace

QList<ChildProcesses::Process> ChildProcesses::running()
{
    QHash<qint64, Entry> all;
    const QStringList names = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        bool number = false;
        const qint64 pid = name.toLongLong(&number);
        Entry entry;
        // A process that ends between the listing and this read simply stays out of the table.
        if (number && readStat(pid, &entry))
            all.insert(pid, entry);
    }

    QList<Process> found;
    QList<qint64> parents{qint64(::getpid())};
    while (!parents.isEmpty()) {
        const qint64 parent = parents.takeFirst();
        for (auto i = all.cbegin(); i != all.cend(); ++i) {
            if (i.value().parent != parent)
                continue;
            // Queued as a parent in its turn, so grandchildren are found too. This comes before
            // the zombie test: a zombie is not reported, but its children still are.
            parents.append(i.key());
            if (!i.value().zombie)
                found.append({i.key(), i.value().name});
        }
    }
    return found;
}

QString ChildProcesses::describe(const QList<Process> &processes)
{
    QStringList parts;
    for (const Process &p : processes)
        parts << u"%1 (pid %2)"_s.arg(p.name).arg(p.pid);
    return parts.join(u", "_s);
}

void ChildProcesses::signalAll(const QList<Process> &processes, int signal)
{
    for (const Process &p : processes)
        ::kill(pid_t(p.pid), signal);
}
