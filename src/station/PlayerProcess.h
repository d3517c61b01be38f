#pragma once

#include <QObject>
#include <QProcess>
#include <QString>

// The player child of a station: one program started with one argument, its
// output discarded, its end reported once as an exit status.
//
// The status is the program's exit code, or the number of the signal that
// ended it. One exception: a player that was asked to terminate and died of
// that very signal reports 1, the status of a normal end. mplayer installs
// its SIGTERM handler (which exits 1) only a few hundred milliseconds after
// it starts; a stop inside that window must not read as a failure.
class PlayerProcess : public QObject
{
    Q_OBJECT
public:
    explicit PlayerProcess(QObject *parent = nullptr);
    ~PlayerProcess() override;

    // Starts program with the one argument; false when it could not be started.
    bool start(const QString &program, const QString &argument);
    bool isRunning() const;
    qint64 processId() const;
    // Sends the termination signal; the exit is reported later.
    void terminate();

    // Lets go of a player: nobody hears of its end any more; a running one is
    // asked to terminate and deletes itself once it has ended (killed if it
    // ignores the request). Without an event loop left (the application has
    // gone) it is ended at once.
    static void release(PlayerProcess *player);

    static constexpr int kNormalEnd = 1;
    // How long a released player may take to honour the termination signal.
    static constexpr int kKillAfterMs = 5000;

Q_SIGNALS:
    // Sent once, later, from the event loop.
    void exited(int status);

private:
    void onFinished(int exitCode, QProcess::ExitStatus exitStatus);

    QProcess m_process;
    bool m_terminateRequested = false;
};
