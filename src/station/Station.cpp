#include "Station.h"

#include "Dialogs.h"
#include "DownloadFile.h"
#include "Localisation.h"
#include "NSStringEx.h"
#include "PlayerProcess.h"
#include "Resources.h"
#include "StationDelegate.h"

#include <QList>
#include <QPointer>
#include <QStringView>
#include <QUrl>

#include <utility>

using namespace Qt::StringLiterals;

Station::Station() = default;

Station::Station(const DirectoryEntry &entry)
    : m_song(entry.currentSong), m_description(entry.streamDescription),
      m_bitrate(entry.bitrate), m_urlPlaylist(entry.urlPlaylist)
{
}

Station::Station(const StationSnapshot &snapshot)
    : m_song(snapshot.currentSong), m_description(snapshot.streamDescription),
      m_bitrate(snapshot.bitrate), m_playing(snapshot.isPlaying)
{
}

Station::~Station()
{
    PlayerProcess::release(std::exchange(mpg123, nullptr));
}

std::shared_ptr<Station> Station::create(const DirectoryEntry &entry)
{
    return std::make_shared<Station>(entry);
}

std::shared_ptr<Station> Station::create(const StationSnapshot &snapshot)
{
    return std::make_shared<Station>(snapshot);
}

std::shared_ptr<Station> Station::copyWithZone() const
{
    return create(StationSnapshot{m_song, m_description, m_bitrate, m_playing});
}

void Station::initPlaylist()
{
    if (!m_streams.isEmpty())
        return;
    auto *download = new DownloadFile(QUrl(m_urlPlaylist), CappedFetch::kPlaylistBytes);
    // The download holds the station until it has reported, so a station
    // its owner lets go of meanwhile still hears the answer.
    download->setDelegate(this, weak_from_this().lock());
}

bool Station::wouldBeReadAsOption(const QString &address)
{
    const QString hyper = NSStringEx::icyToHyper(address);
    return !hyper.contains(u':') || hyper.startsWith(u'-');
}

void Station::setStreamPlaylist(const QString &playlist)
{
    // A header line, a count line, then three lines per entry whose first
    // holds the address. Positions only; keys are not looked at.
    const QList<QStringView> lines = QStringView(playlist).split(u'\n');
    const qsizetype n = lines.size();
    if (n <= 1) {
        Dialogs::current().beginCriticalAlertSheet(L("Too many connections"),
                                                   L("Try again later :-("));
        return;
    }
    for (qsizetype i = 2; i < n - 2; i += 3) {
        const QString address =
            NSStringEx::hyperToIcy(NSStringEx::trimTuneURL(lines.at(i).toString()));
        // Error pages and hostile playlists: nothing that is not an address
        // ever reaches the player's command line.
        if (wouldBeReadAsOption(address))
            continue;
        m_streams.append(address);
    }
}

void Station::play()
{
    if (m_delegate)
        m_delegate->stationIsLoading(this);
    for (const QString &address : std::as_const(m_streams)) {
        if (playTuneAtAddress(address))
            break;
    }
}

bool Station::playTuneAtAddress(const QString &address)
{
    if (wouldBeReadAsOption(address))
        return false;
    const QString program = Resources::pathForResource(u"mplayer"_s);
    if (program.isEmpty())
        return false;
    auto *player = new PlayerProcess(this);
    replacePlayer(player);
    if (!player->start(program, NSStringEx::icyToHyper(address))) {
        replacePlayer(nullptr);
        return false;
    }
    connect(player, &PlayerProcess::exited, this, &Station::taskStopped);
    connect(player, &PlayerProcess::startedPlaying, this, [this] {
        if (m_delegate)
            m_delegate->stationDidStartPlaying(this);
    });
    m_playing = true;
    return true;
}

void Station::replacePlayer(PlayerProcess *player)
{
    // Only one player per station: an earlier one still running would be
    // beyond the reach of stop.
    PlayerProcess::release(std::exchange(mpg123, player));
}

void Station::stop()
{
    if (mpg123 && mpg123->isRunning())
        mpg123->terminate();
    m_playing = false;
}

void Station::taskStopped(int status)
{
    if (status != PlayerProcess::kNormalEnd) {
        // The panel runs its own event loop, in which the owner may let go.
        const QPointer<Station> alive(this);
        Dialogs::current().runAlertPanel(L("Player error."),
                                         L("The selected radio could not be located."));
        if (!alive)
            return;
    }
    const bool stoppedByUs = !m_playing;
    m_playing = false;
    if (m_delegate && !stoppedByUs)
        m_delegate->stationDidStopPlaying(this);
}

void Station::downloadFileDidFinish(DownloadFile *download)
{
    setStreamPlaylist(download->contentsString());
    if (m_delegate)
        m_delegate->stationDidLoad(this);
}

void Station::downloadFileDidFailWithError(DownloadFile *download, const QString &error)
{
    (void)download;
    m_streams.clear();
    if (m_delegate)
        m_delegate->stationDidFailToLoad(this, error);
}
