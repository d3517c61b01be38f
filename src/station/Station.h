#pragma once

#include "DirectoryEntry.h"
#include "DownloadFileDelegate.h"
#include "ReconnectBackoff.h"
#include "StationSnapshot.h"
#include "StreamAddress.h"
#include "StreamLimits.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class AddressResolver;
class PlayerProcess;
class StationDelegate;
class StreamTap;
class TappedStation;

// One radio station: its playlist, its stream addresses and its player.
// A station of the classic directory reads its playlist by line position;
// any other address (a playlist of any kind, a bare stream, HLS) is
// resolved. An http or https stream (not HLS) plays through the stream tap
// the station is given, if any: the player reads it from the tap's loopback
// address, and the station passes on the titles the tap reads and the end
// of the stream. Stations are shared (std::shared_ptr) so that a pending playlist
// download keeps its station alive after the owner has let go.
//
// A station keeps playing through what it can ride out: the tap bridges a
// dropped connection (dropped(), reconnecting(), reconnected() pass it on),
// and a player that dies after it has played is started again on the same
// address, with the same waits and the same limit. A stream address that
// fails before it plays, or within its first seconds, gives way to the next
// one (a dead mirror); those after it are looked for only then.
class Station : public QObject, public DownloadFileDelegate,
                public std::enable_shared_from_this<Station>
{
    Q_OBJECT
public:
    Station();
    explicit Station(const DirectoryEntry &entry);
    explicit Station(const StationSnapshot &snapshot);
    // A running player is asked to terminate; its end is no longer heard.
    ~Station() override;

    static std::shared_ptr<Station> create(const DirectoryEntry &entry);
    // A station for an address a listener gives (a stream or a playlist),
    // and the entry it is made from.
    static std::shared_ptr<Station> forAddress(const QUrl &address, const QString &name = QString());
    static DirectoryEntry entryForAddress(const QUrl &address, const QString &name = QString());
    static std::shared_ptr<Station> create(const StationSnapshot &snapshot);
    // A new station with this one's song, description, bit rate and playing
    // flag only.
    std::shared_ptr<Station> copyWithZone() const;

    // Downloads the playlist (or resolves the address) unless stream
    // addresses are already known.
    void initPlaylist();
    // Reads the stream addresses out of a playlist text, lines by position.
    void setStreamPlaylist(const QString &playlist);
    void play();
    // Starts the player on one address (stored "icy:" form); false when it
    // was not started.
    bool playTuneAtAddress(const QString &address);
    void stop();
    // Stops, and gives up what is still on its way (a resolution, a click):
    // the station does nothing more of its own.
    void cancel();
    // The bounds for its playlist and its resolution, its restarts, its
    // tapped stream's reconnections and a long pause; before initPlaylist().
    void setLimits(const StreamLimits &limits)
    {
        m_limits = limits;
        m_backoff.setLimits(limits);
    }

    // The volume, 0 to 100 (clamped), kept by the station: the running
    // player takes it at once (paused or not), every later play starts
    // with it. 100 at first.
    void setVolume(int volume);
    int volume() const { return m_volume; }
    // Pauses the running player and plays it on again; each does nothing
    // when nothing plays or the state is already the one asked for. Stop,
    // the player's end and a new play leave the station unpaused. A pause
    // longer than the limits' playLiveAfterMs resumes with a new
    // connection, at what plays now.
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }

    // The player has exited with this status (1 is its normal end).
    void taskStopped(int status);
    // Between a drop and sound again: the attempt under way (1 for the first).
    bool isReconnecting() const { return m_backoff.isRetrying(); }

    void downloadFileDidFinish(DownloadFile *download) override;
    void downloadFileDidFailWithError(DownloadFile *download, const QString &error) override;

    // True for an address the player would not read as a stream: no ":" to
    // make it a URL, or a leading "-" that makes it an option.
    static bool wouldBeReadAsOption(const QString &address);

    QString song() const { return m_song; }
    QString description() const { return m_description; }
    // The station's icon as its directory gives it (http or https only); empty when none.
    QUrl iconUrl() const { return m_iconUrl; }
    const QStringList &streams() const { return m_streams; }
    // The stream addresses to play or record, in order: those read from a
    // classic playlist (as http), or those the resolution found.
    StreamAddresses addresses() const;
    // Why the addresses could not be had; empty otherwise.
    QString failureReason() const { return m_failureReason; }
    int bitrate() const { return m_bitrate; }
    QString urlPlaylist() const { return m_urlPlaylist; }
    bool isPlaying() const { return m_playing; }
    void startRip() { m_ripping = true; }
    void stopRip() { m_ripping = false; }
    bool isRipping() const { return m_ripping; }
    // The player started last, or null.
    PlayerProcess *playerProcess() const { return mpg123; }

    StationDelegate *delegate() const { return m_delegate; }
    void setDelegate(StationDelegate *delegate) { m_delegate = delegate; }

    // The tap that http and https streams (not HLS) are played through from
    // the next play on; not owned (its owner outlives the station or lets
    // the station know by setting another). Null, the default: the player
    // connects to the station itself.
    void setStreamTap(StreamTap *tap);
    StreamTap *streamTap() const;
    // The address the player was given last: the tap's loopback address for
    // a tapped stream, else the stream's own. Empty before any play.
    QUrl playedAddress() const { return m_playedAddress; }
    // Why the tapped stream ended after the player had begun to play it (the
    // tap's sentence); empty while it plays, for a stream played without the
    // tap, and for one that failed before it played (the player's failure is
    // reported as ever then).
    QString streamEndReason() const { return m_streamEndReason; }

Q_SIGNALS:
    // The song the stream itself announces now (cleaned for display).
    void titleChanged(const QString &title);
    // The tapped stream's own name and bit rate (icy-name, icy-br), once
    // its answer is in; empty or 0 when it sent none.
    void streamInfoChanged(const QString &name, int bitRate);
    // The tapped stream being played has ended or failed, with the tap's
    // sentence for it; the player ends by itself once it has played what it
    // holds (stationDidStopPlaying follows).
    void streamEnded(const QString &reason);
    // Paused or playing on again: pause(), resume(), or an end of the pause
    // by a stop, the player's end or a new play.
    void pausedChanged(bool paused);
    // The station has dropped after it had played, and is being reached
    // again (reason: a sentence for the user); attempt n begins; it plays
    // again.
    void dropped(const QString &reason);
    void reconnecting(int attempt);
    void reconnected();

private:
    void resolve(const QUrl &address);
    void resolutionFinished();
    // Starts the player on the next address that can be tried; false when
    // none is left (a further one may be on its way).
    bool playNext();
    bool playCandidate(qsizetype index);
    qsizetype candidateCount() const;
    // The address playing failed early: the next one, or the end.
    void giveWayOrFail(const QString &reason);
    void failToPlay(const QString &reason, bool alert);
    // The player died after it had played: start it again after a wait.
    void restartLater(const QString &reason);
    void restart();
    void endReconnecting();
    bool playAddress(const StreamAddress &address);
    bool startPlayer(const std::function<bool(PlayerProcess &, const QString &)> &start);
    void replacePlayer(PlayerProcess *player);
    // The tap's address for a stream it may serve, the stream's own otherwise.
    QUrl tapped(const QUrl &stream);
    // Titles and the end of this tapped station are heard from now on.
    void followTappedStation(TappedStation *station);
    void unfollowTappedStation();
    void setPaused(bool paused);

    QString m_song;
    QString m_description;
    QUrl m_iconUrl;
    QStringList m_streams;
    int m_bitrate = 0;
    QString m_urlPlaylist;
    // Asked first for a fresh address (Radio Browser counts the click there).
    QString m_clickUrl;
    bool m_clicking = false;
    DirectoryEntry::AddressKind m_addressKind = DirectoryEntry::AddressKind::ClassicPlaylist;
    StreamAddresses m_resolved;
    QString m_failureReason;
    QPointer<AddressResolver> m_resolver; // kept: it finds the next address when one fails
    bool m_resolving = false;
    bool m_awaitingNext = false; // the resolver looks for one more to play
    std::shared_ptr<Station> m_selfWhileResolving;
    StreamLimits m_limits;
    qsizetype m_playingIndex = -1; // of the address being played
    QElapsedTimer m_playingSince;  // since the player said it plays
    ReconnectBackoff m_backoff;    // the player's restarts
    QString m_lastDropReason;
    QString m_tapFailure; // why the tapped stream failed before it played
    QPointer<QObject> m_click;
    bool m_playing = false;
    bool m_ripping = false;
    PlayerProcess *mpg123 = nullptr; // owned; handed to PlayerProcess::release
    StationDelegate *m_delegate = nullptr;
    QPointer<StreamTap> m_tap;
    QPointer<TappedStation> m_tapped; // the one the player reads now
    QUrl m_playedAddress;
    QString m_streamEndReason;
    // The tapped stream failed before the player played anything: however
    // the player then exits, that is a player error.
    bool m_streamFailedBeforePlay = false;
    bool m_playerPlays = false; // the player has said it plays
    bool m_tapAway = false;     // the tap is reaching the station again after a drop
    int m_volume = 100; // full: the stream as it comes
    bool m_paused = false;
    QElapsedTimer m_pausedSince;
};
