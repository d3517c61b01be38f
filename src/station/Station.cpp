#include "Station.h"

#include "AddressResolver.h"
#include "RadioBrowserClickRequest.h"
#include "Dialogs.h"
#include "DownloadFile.h"
#include "HttpStream.h"
#include "Localisation.h"
#include "NSStringEx.h"
#include "PlayerProcess.h"
#include "Resources.h"
#include "StationDelegate.h"
#include "StreamTap.h"
#include "TappedStation.h"

#include <QList>
#include <QPointer>
#include <QStringView>
#include <QUrl>

#include <utility>

using namespace Qt::StringLiterals;

Station::Station() = default;

Station::Station(const DirectoryEntry &entry)
    : m_song(entry.currentSong), m_description(entry.streamDescription),
      m_bitrate(entry.bitrate), m_urlPlaylist(entry.urlPlaylist), m_clickUrl(entry.clickUrl),
      m_addressKind(entry.addressKind)
{
    // Only a web address: the desktop fetches it to show beside the song.
    const QUrl icon(entry.iconUrl.trimmed());
    if (icon.isValid() && (icon.scheme() == QLatin1StringView("http") || icon.scheme() == QLatin1StringView("https")))
        m_iconUrl = icon;
}

Station::Station(const StationSnapshot &snapshot)
    : m_song(snapshot.currentSong), m_description(snapshot.streamDescription),
      m_bitrate(snapshot.bitrate), m_playing(snapshot.isPlaying)
{
}

Station::~Station()
{
    PlayerProcess::release(std::exchange(mpg123, nullptr));
    delete m_resolver; // ends its connection
}

std::shared_ptr<Station> Station::create(const DirectoryEntry &entry)
{
    return std::make_shared<Station>(entry);
}

std::shared_ptr<Station> Station::forAddress(const QUrl &address, const QString &name)
{
    DirectoryEntry entry;
    entry.urlPlaylist = address.toString();
    entry.streamDescription = name.isEmpty() ? address.toDisplayString() : name;
    entry.addressKind = DirectoryEntry::AddressKind::Resolvable;
    return create(entry);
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
    if (!m_streams.isEmpty() || m_resolver || m_clicking)
        return;
    if (m_addressKind == DirectoryEntry::AddressKind::Resolvable && !m_clickUrl.isEmpty()) {
        // The directory's fresh address (tokens in stored ones expire), else
        // the stored one; the request keeps the station until it answers.
        m_clicking = true;
        auto *click = new RadioBrowserClickRequest(QUrl(m_clickUrl), m_urlPlaylist, this);
        connect(click, &RadioBrowserClickRequest::finished, this,
                [this, click, keep = weak_from_this().lock()](const QString &address) {
                    click->deleteLater();
                    m_clicking = false;
                    resolve(QUrl(address));
                });
        click->start();
        return;
    }
    if (m_addressKind == DirectoryEntry::AddressKind::Resolvable) {
        resolve(QUrl(m_urlPlaylist));
        return;
    }
    auto *download = new DownloadFile(QUrl(m_urlPlaylist), CappedFetch::kPlaylistBytes);
    // The download holds the station until it has reported, so a station
    // its owner lets go of meanwhile still hears the answer.
    download->setDelegate(this, weak_from_this().lock());
}

void Station::resolve(const QUrl &address)
{
    m_failureReason.clear();
    m_resolver = new AddressResolver(address, this);
    connect(m_resolver, &AddressResolver::finished, this, &Station::resolutionFinished);
    // Like a download, the resolution keeps its station until it has reported.
    m_selfWhileResolving = weak_from_this().lock();
    m_resolver->start();
}

void Station::resolutionFinished()
{
    const std::shared_ptr<Station> keep = std::exchange(m_selfWhileResolving, nullptr);
    AddressResolver *resolver = m_resolver;
    m_resolver = nullptr;
    resolver->deleteLater();
    m_resolved = resolver->addresses();
    for (const StreamAddress &address : std::as_const(m_resolved))
        m_streams.append(address.url.toString());
    if (m_resolved.isEmpty()) {
        m_failureReason = resolver->errorString();
        if (m_delegate)
            m_delegate->stationDidFailToLoad(this, m_failureReason);
        return;
    }
    if (m_delegate)
        m_delegate->stationDidLoad(this);
}

StreamAddresses Station::addresses() const
{
    if (m_addressKind == DirectoryEntry::AddressKind::Resolvable)
        return m_resolved;
    StreamAddresses addresses;
    for (const QString &stream : m_streams)
        addresses.append({QUrl(NSStringEx::icyToHyper(stream).trimmed()), false, QString()});
    return addresses;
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
    if (m_addressKind == DirectoryEntry::AddressKind::Resolvable) {
        for (const StreamAddress &address : std::as_const(m_resolved)) {
            if (playAddress(address))
                break;
        }
        return;
    }
    for (const QString &address : std::as_const(m_streams)) {
        if (playTuneAtAddress(address))
            break;
    }
}

bool Station::playTuneAtAddress(const QString &address)
{
    if (wouldBeReadAsOption(address))
        return false;
    // As the playlist has it, a carriage return included: the launcher cleans it.
    const QString hyper = NSStringEx::icyToHyper(address);
    const QUrl stream(hyper.trimmed());
    const QUrl played = tapped(stream);
    const QString argument = played == stream ? hyper : played.toString(QUrl::FullyEncoded);
    m_playedAddress = played;
    return startPlayer([&argument](PlayerProcess &player, const QString &program) {
        return player.start(program, argument);
    });
}

bool Station::playAddress(const StreamAddress &address)
{
    StreamAddress played = address;
    // HLS goes to the player's FFmpeg layer as it is: no ICY stream to tap.
    if (!address.hls)
        played.url = tapped(address.url);
    m_playedAddress = played.url;
    return startPlayer([&played](PlayerProcess &player, const QString &program) {
        return player.start(program, played);
    });
}

void Station::setStreamTap(StreamTap *tap)
{
    m_tap = tap;
}

StreamTap *Station::streamTap() const
{
    return m_tap;
}

QUrl Station::tapped(const QUrl &stream)
{
    unfollowTappedStation();
    m_streamEndReason.clear();
    m_streamFailedBeforePlay = false;
    if (!m_tap || !HttpStream::isFetchable(stream))
        return stream;
    const QUrl local = m_tap->open(stream);
    if (local.isEmpty())
        return stream; // the tap cannot listen: the player connects itself
    followTappedStation(m_tap->station(local));
    return local;
}

void Station::followTappedStation(TappedStation *station)
{
    m_tapped = station;
    if (!station)
        return;
    connect(station, &TappedStation::titleChanged, this, &Station::titleChanged);
    connect(station, &TappedStation::ended, this, [this](const QString &reason) {
        if (m_playerPlays) {
            m_streamEndReason = reason;
        } else {
            m_streamFailedBeforePlay = true;
            // A player still on its way to the tap would, connecting late,
            // open the station afresh and play what has just failed.
            if (mpg123 && mpg123->isRunning())
                mpg123->terminate();
        }
        Q_EMIT streamEnded(reason);
    });
    // A title the tap knows already (the station is being recorded): from
    // an event of its own, once whoever plays the station is listening.
    if (!station->title().isNull()) {
        QMetaObject::invokeMethod(this, [this, station = QPointer<TappedStation>(station)] {
            if (station && station == m_tapped && !station->title().isNull())
                Q_EMIT titleChanged(station->title());
        }, Qt::QueuedConnection);
    }
}

void Station::unfollowTappedStation()
{
    if (TappedStation *station = std::exchange(m_tapped, nullptr))
        station->disconnect(this);
}

bool Station::startPlayer(const std::function<bool(PlayerProcess &, const QString &)> &start)
{
    const QString program = Resources::pathForResource(u"mplayer"_s);
    if (program.isEmpty())
        return false;
    auto *player = new PlayerProcess(this);
    replacePlayer(player);
    m_playerPlays = false;
    setPaused(false);
    player->setVolume(m_volume); // the one it starts with
    if (!start(*player, program)) {
        replacePlayer(nullptr);
        unfollowTappedStation();
        return false;
    }
    connect(player, &PlayerProcess::exited, this, &Station::taskStopped);
    connect(player, &PlayerProcess::startedPlaying, this, [this] {
        m_playerPlays = true;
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
    setPaused(false);
    // Titles of the station still being recorded are no longer this one's.
    unfollowTappedStation();
}

void Station::setVolume(int volume)
{
    m_volume = qBound(0, volume, 100);
    if (mpg123)
        mpg123->setVolume(m_volume);
}

void Station::pause()
{
    if (!m_playing || !mpg123 || !mpg123->isRunning())
        return;
    mpg123->pause();
    m_pausedSince.start();
    setPaused(true);
}

void Station::resume()
{
    if (!mpg123)
        return;
    if (m_paused && m_pausedSince.isValid() && m_pausedSince.elapsed() > m_playLiveAfter.count()) {
        // A paused player reads nothing, and a station (or the tap) drops
        // a reader that has fallen that far behind: the old player would
        // play what it holds and stop. Radio is live, so play what is on now.
        setPaused(false);
        replacePlayer(nullptr);
        play();
        return;
    }
    mpg123->resume();
    setPaused(false);
}

void Station::setPaused(bool paused)
{
    if (m_paused == paused)
        return;
    m_paused = paused;
    Q_EMIT pausedChanged(paused);
}

void Station::taskStopped(int status)
{
    setPaused(false);
    // A tapped stream that ended or failed ends the player too (mplayer
    // exits 0 then); the delegate says why, no alert of a player error.
    if ((status != PlayerProcess::kNormalEnd || m_streamFailedBeforePlay) && m_streamEndReason.isEmpty()) {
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
