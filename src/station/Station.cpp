#include "Station.h"

#include "StationDelegate.h"

#include <QProcess>

// Scaffolding: playlist reading and the player are filled in with the playback work.
Station::Station() = default;

Station::Station(const DirectoryEntry &entry)
    : m_song(entry.currentSong), m_description(entry.streamDescription),
      m_bitrate(entry.bitrate), m_urlPlaylist(entry.urlPlaylist)
{
}

Station::~Station() = default;

std::shared_ptr<Station> Station::create(const DirectoryEntry &entry)
{
    return std::make_shared<Station>(entry);
}

void Station::initPlaylist() {}
void Station::setStreamPlaylist(const QString &playlist) { (void)playlist; }
void Station::play() {}
bool Station::playTuneAtAddress(const QString &address) { (void)address; return false; }
void Station::stop() { m_playing = false; }
void Station::downloadFileDidFinish(DownloadFile *download) { (void)download; }
void Station::downloadFileDidFailWithError(DownloadFile *download, const QString &error)
{
    (void)download;
    (void)error;
}
