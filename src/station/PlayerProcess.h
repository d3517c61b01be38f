#pragma once

#include "ProcessStopper.h"

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>

#include <chrono>

struct StreamAddress;

// The player child of a station: one program started with one address, its
// standard output read line by line for the moment it begins to play, its
// end reported once as an exit status.
//
// The status is the program's exit code, or the number of the signal that
// ended it. One exception: a player that was asked to terminate and died of
// that very signal, or had to be killed after ignoring it for killAfter(),
// reports 1, the status of a normal end. mplayer installs its SIGTERM
// handler (which exits 1) only a few hundred milliseconds after it starts; a
// stop inside that window must not read as a failure.
class PlayerProcess : public QObject
{
    Q_OBJECT
public:
    explicit PlayerProcess(QObject *parent = nullptr);
    ~PlayerProcess() override;

    // Starts program with the one argument; false when it could not be started.
    bool start(const QString &program, const QString &argument);
    // Starts the player launcher for the address: "--hls" before it when it
    // is an HLS playlist, which the player reaches by another way.
    bool start(const QString &program, const StreamAddress &address);
    bool isRunning() const;
    qint64 processId() const;
    // Sends the termination signal, and the kill signal after killAfter() if
    // the player is still there; the exit is reported later.
    void terminate();
    void setKillAfter(std::chrono::milliseconds bound) { m_stopper->setKillAfter(bound); }
    std::chrono::milliseconds killAfter() const { return m_stopper->killAfter(); }

    // Lets go of a player: nobody hears of its end any more; a running one is
    // asked to terminate and deletes itself once it has ended (killed if it
    // ignores the request). Without an event loop left (the application has
    // gone) it is ended at once.
    static void release(PlayerProcess *player);

    static constexpr int kNormalEnd = 1;
    // How long a player may take to honour the termination signal.
    static constexpr int kKillAfterMs = int(ProcessStopper::kDefaultKillAfter.count());
    // What the player prints once it has begun to play. Debian's mplayer is
    // built in English only; the text is translatable in other builds.
    static constexpr char kStartingPlayback[] = "Starting playback...";

Q_SIGNALS:
    // Sent once, later, each from an event of its own and never from inside
    // the process's callbacks: a receiver may delete the player or run a
    // nested event loop (an alert) in it.
    void startedPlaying();
    void exited(int status);

private:
    bool startWith(const QString &program, const QStringList &arguments);
    void readOutput();
    void onFinished(int exitCode);

    QProcess m_process;
    ProcessStopper *m_stopper; // a child of m_process
    QByteArray m_partialLine;
    bool m_startedPlaying = false;
};
