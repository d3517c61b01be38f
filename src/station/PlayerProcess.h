#pragma once

#include "PlayerAnswer.h"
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
//
// While it runs, the player takes commands on its standard input (volume,
// pause, questions about its state) and answers on its standard output.
// Only fixed words and numbers are ever written there.
class PlayerProcess : public QObject
{
    Q_OBJECT
public:
    explicit PlayerProcess(QObject *parent = nullptr);
    ~PlayerProcess() override;

    // The properties the player can be asked about.
    enum class Property { Volume, Pause };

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

    // 0 to 100 (clamped). Before the start: the volume the player starts
    // with (the launcher's --volume); while it runs: sent to it, a paused
    // player staying paused.
    void setVolume(int volume);
    int volume() const { return m_volume; }
    // Pause and play on; each does nothing when the player is already in
    // that state or does not run. A new player starts unpaused.
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }
    // Asks the running player for a property; its reply comes as answered()
    // (named "volume" or "pause", or "ERROR"). A paused player stays paused.
    void ask(Property property);

    static constexpr int kDefaultVolume = 100;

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
    // A reply of the player to ask(), from an event of its own.
    void answered(const PlayerAnswer &answer);

private:
    bool startWith(const QString &program, const QStringList &arguments);
    void readOutput();
    void onFinished(int exitCode);
    void handleLine(QByteArrayView line);
    // One command line, made of fixed words and numbers only.
    void send(const QByteArray &command);

    QProcess m_process;
    ProcessStopper *m_stopper; // a child of m_process
    QByteArray m_partialLine;
    bool m_startedPlaying = false;
    int m_volume = kDefaultVolume;
    bool m_paused = false;
};
