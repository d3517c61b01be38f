#pragma once

#include "DirectoryEntry.h"
#include "DownloadFileDelegate.h"
#include "StationSnapshot.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class PlayerProcess;
class StationDelegate;

// One radio station: its playlist, its stream addresses and its player.
// Stations are shared (std::shared_ptr) so that a pending playlist download
// keeps its station alive after the owner has let go.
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
    static std::shared_ptr<Station> create(const StationSnapshot &snapshot);
    // A new station with this one's song, description, bit rate and playing
    // flag only.
    std::shared_ptr<Station> copyWithZone() const;

    // Downloads the playlist unless stream addresses are already known.
    void initPlaylist();
    // Reads the stream addresses out of a playlist text, lines by position.
    void setStreamPlaylist(const QString &playlist);
    void play();
    // Starts the player on one address (stored "icy:" form); false when it
    // was not started.
    bool playTuneAtAddress(const QString &address);
    void stop();
    // The player has exited with this status (1 is its normal end).
    void taskStopped(int status);

    void downloadFileDidFinish(DownloadFile *download) override;
    void downloadFileDidFailWithError(DownloadFile *download, const QString &error) override;

    // True for an address the player would not read as a stream: no ":" to
    // make it a URL, or a leading "-" that makes it an option.
    static bool wouldBeReadAsOption(const QString &address);

    QString song() const { return m_song; }
    QString description() const { return m_description; }
    const QStringList &streams() const { return m_streams; }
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

Q_SIGNALS:
    // The song the stream itself announces now (cleaned for display).
    void titleChanged(const QString &title);

private:
    void replacePlayer(PlayerProcess *player);

    QString m_song;
    QString m_description;
    QStringList m_streams;
    int m_bitrate = 0;
    QString m_urlPlaylist;
    bool m_playing = false;
    bool m_ripping = false;
    PlayerProcess *mpg123 = nullptr; // owned; handed to PlayerProcess::release
    StationDelegate *m_delegate = nullptr;
};
