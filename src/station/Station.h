#pragma once

#include "DirectoryEntry.h"
#include "DownloadFileDelegate.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QProcess;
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
    ~Station() override;

    static std::shared_ptr<Station> create(const DirectoryEntry &entry);

    void initPlaylist();
    void setStreamPlaylist(const QString &playlist);
    void play();
    bool playTuneAtAddress(const QString &address);
    void stop();

    void downloadFileDidFinish(DownloadFile *download) override;
    void downloadFileDidFailWithError(DownloadFile *download, const QString &error) override;

    QString song() const { return m_song; }
    QString description() const { return m_description; }
    const QStringList &streams() const { return m_streams; }
    int bitrate() const { return m_bitrate; }
    QString urlPlaylist() const { return m_urlPlaylist; }
    bool isPlaying() const { return m_playing; }
    void startRip() { m_ripping = true; }
    void stopRip() { m_ripping = false; }
    bool isRipping() const { return m_ripping; }

    StationDelegate *delegate() const { return m_delegate; }
    void setDelegate(StationDelegate *delegate) { m_delegate = delegate; }

private:
    QString m_song;
    QString m_description;
    QStringList m_streams;
    int m_bitrate = 0;
    QString m_urlPlaylist;
    bool m_playing = false;
    bool m_ripping = false;
    QPointer<QProcess> mpg123;
    StationDelegate *m_delegate = nullptr;
};
