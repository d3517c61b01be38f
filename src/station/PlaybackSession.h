#pragma once

#include "DirectoryEntry.h"
#include "StationDelegate.h"
#include "StreamLimits.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class Station;
class StreamTap;

// The station being played, and the one account of what playing it does
// now. The window's status line and title, the tray, the media player
// interface, Pause, Stop After and the command line read this state and
// nothing else: a station's name never stands for "playing".
//
//   Stopped       nothing plays (at first, and after stop())
//   Connecting    the station's addresses are being read, the player starts
//   Playing       the player plays
//   Paused        the player holds the station
//   Reconnecting  the station dropped after it had played and is being
//                 reached again (attempt(), awayMs())
//   Failed        it could not be played, or was lost for good (reason())
class PlaybackSession : public QObject, public StationDelegate
{
    Q_OBJECT
public:
    enum class State { Stopped, Connecting, Playing, Paused, Reconnecting, Failed };
    Q_ENUM(State)

    explicit PlaybackSession(QObject *parent = nullptr);
    ~PlaybackSession() override;

    // The tap http and https streams are played through; not owned.
    void setStreamTap(StreamTap *tap) { m_tap = tap; }
    // For the stations played from now on (the give-up time, above all).
    void setLimits(const StreamLimits &limits) { m_limits = limits; }
    const StreamLimits &limits() const { return m_limits; }

    // Plays this station in place of whatever played.
    void play(const DirectoryEntry &entry);
    // Stops; whatever was on its way (a playlist, a resolution) is given up.
    void stop();
    void pause();
    void resume();
    // 0 to 100: the station playing takes it at once, later ones start with it.
    void setVolume(int volume);

    State state() const { return m_state; }
    // Connecting, Playing, Paused or Reconnecting: something is under way
    // that stop() would end.
    bool isActive() const;
    // The station's name as its list gives it (entities decoded); empty
    // when stopped.
    QString stationName() const { return m_state == State::Stopped ? QString() : m_name; }
    // The stream's title now; empty while it reconnects, and when nothing plays.
    QString song() const;
    // Failed: why; Reconnecting: why it dropped.
    QString reason() const { return m_reason; }
    // Reconnecting: the attempt under way or waited for, and the time the
    // station has been away.
    int attempt() const { return m_attempt; }
    qint64 awayMs() const { return m_away.isValid() ? m_away.elapsed() : 0; }
    // What the window's status line says: "Downloading...", "Analysing
    // stream...", "Playing", "Paused", "Reconnecting… (0:12)" or the reason.
    QString statusText() const;

    // The entry and the station playing (or loading); none when stopped.
    const std::optional<DirectoryEntry> &entry() const { return m_entry; }
    std::shared_ptr<Station> station() const { return m_station; }

    static QString stateName(State state); // "playing", "reconnecting", ...

Q_SIGNALS:
    // The state, the name, the song or the reason changed; while
    // reconnecting, also every second (the time away).
    void changed();
    // The first sound of a play (the history keeps the station).
    void startedPlaying(const DirectoryEntry &entry);

private:
    void stationIsLoading(Station *station) override;
    void stationDidLoad(Station *station) override;
    void stationDidStartPlaying(Station *station) override;
    void stationDidStopPlaying(Station *station) override;
    void stationDidFailToLoad(Station *station, const QString &reason) override;
    void stationDidFailToPlay(Station *station, const QString &reason) override;

    void release();
    // The stream's own name and bit rate, for an entry that lacks them.
    void takeStreamInfo(const QString &name, int bitRate);
    void setState(State state, const QString &reason = QString());
    bool isCurrent(const Station *station) const { return station && station == m_station.get(); }

    StreamTap *m_tap = nullptr; // outlives the session
    StreamLimits m_limits;
    std::optional<DirectoryEntry> m_entry;
    std::shared_ptr<Station> m_station;
    State m_state = State::Stopped;
    QString m_name;
    QString m_song;
    QString m_reason;
    QString m_connectingText;
    int m_attempt = 0;
    QElapsedTimer m_away;
    QTimer m_awayTick;
    int m_volume = 100;
};
