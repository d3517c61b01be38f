#include "Station.h"

#include "AddressResolver.h"
#include "RadioBrowserClickRequest.h"
#include "Dialogs.h"
#include "DownloadFile.h"
#include "Format.h"
#include "HttpStream.h"
#include "Localisation.h"
#include "NSStringEx.h"
#include "PlayerProcess.h"
#include "Resources.h"
#include "StationDelegate.h"
#include "StreamTap.h"
#include "TappedStation.h"
#include "WebAddress.h"

#include <QList>
#include <QPointer>
#include <QStringView>
#include <QUrl>

#include <utility>

using namespace Qt::StringLiterals;

namespace {
// A stream address that fails this soon after it began to play was no good
// (a mirror that plays a second of an error message, say): the next is tried.
constexpr qint64 kEarlyFailureMs = 5000;
} // namespace

Station::Station()
{
    connect(&m_backoff, &ReconnectBackoff::due, this, &Station::restart);
}

Station::Station(const DirectoryEntry &entry)
    : m_song(entry.currentSong), m_description(entry.streamDescription),
      m_bitrate(entry.bitrate), m_urlPlaylist(entry.urlPlaylist), m_clickUrl(entry.clickUrl),
      m_addressKind(entry.addressKind)
{
    connect(&m_backoff, &ReconnectBackoff::due, this, &Station::restart);
    // Only a web address: the desktop fetches it to show beside the song.
    const QUrl icon(entry.iconUrl.trimmed());
    if (icon.isValid() && (icon.scheme() == QLatin1StringView("http") || icon.scheme() == QLatin1StringView("https")))
        m_iconUrl = icon;
}

Station::Station(const StationSnapshot &snapshot)
    : m_song(snapshot.currentSong), m_description(snapshot.streamDescription),
      m_bitrate(snapshot.bitrate), m_playing(snapshot.isPlaying)
{
    connect(&m_backoff, &ReconnectBackoff::due, this, &Station::restart);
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
    return create(entryForAddress(address, name));
}

DirectoryEntry Station::entryForAddress(const QUrl &address, const QString &name)
{
    DirectoryEntry entry;
    entry.urlPlaylist = address.toString();
    entry.streamDescription = name.isEmpty() ? address.toDisplayString() : name;
    entry.addressKind = DirectoryEntry::AddressKind::Resolvable;
    return entry;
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
    if (!m_streams.isEmpty() || m_resolving || m_clicking)
        return;
    if (m_addressKind == DirectoryEntry::AddressKind::Resolvable && !m_clickUrl.isEmpty()) {
        // The directory's fresh address (tokens in stored ones expire), else
        // the stored one; the request keeps the station until it answers.
        m_clicking = true;
        auto *click = new RadioBrowserClickRequest(QUrl(m_clickUrl), m_urlPlaylist, this);
        m_click = click;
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
    auto *download = new DownloadFile(QUrl(m_urlPlaylist), m_limits.playlistBytes);
    // The download holds the station until it has reported, so a station
    // its owner lets go of meanwhile still hears the answer.
    download->setDelegate(this, weak_from_this().lock());
}

void Station::resolve(const QUrl &address)
{
    m_failureReason.clear();
    delete m_resolver;
    m_resolver = new AddressResolver(address, this);
    m_resolver->setLimits(m_limits);
    // One stream is enough to play; the next is looked for when it fails.
    m_resolver->setFirstOnly(true);
    connect(m_resolver, &AddressResolver::finished, this, &Station::resolutionFinished);
    // Like a download, the resolution keeps its station until it has reported.
    m_selfWhileResolving = weak_from_this().lock();
    m_resolving = true;
    m_resolver->start();
}

void Station::resolutionFinished()
{
    const std::shared_ptr<Station> keep = std::exchange(m_selfWhileResolving, nullptr);
    m_resolving = false;
    const StreamAddresses found = m_resolver->addresses().mid(m_resolved.size());
    for (const StreamAddress &address : found) {
        m_resolved.append(address);
        m_streams.append(address.url.toString());
    }
    if (std::exchange(m_awaitingNext, false)) {
        // Looked further because the address playing failed.
        if (found.isEmpty() || !playNext()) {
            if (!m_awaitingNext)
                failToPlay(m_failureReason, true);
        }
        return;
    }
    if (m_resolved.isEmpty()) {
        m_failureReason = m_resolver->errorString();
        m_resolver->deleteLater();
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
    endReconnecting();
    m_playingIndex = -1;
    m_failureReason.clear();
    // Nothing that can be started is told at once: the window must not
    // wait for a player that never comes.
    if (!playNext() && !m_awaitingNext)
        failToPlay(L("The selected radio could not be located."), false);
}

qsizetype Station::candidateCount() const
{
    return m_addressKind == DirectoryEntry::AddressKind::Resolvable ? m_resolved.size() : m_streams.size();
}

bool Station::playCandidate(qsizetype index)
{
    if (m_addressKind == DirectoryEntry::AddressKind::Resolvable)
        return playAddress(m_resolved.at(index));
    return playTuneAtAddress(m_streams.at(index));
}

bool Station::playNext()
{
    for (qsizetype i = m_playingIndex + 1; i < candidateCount(); ++i) {
        m_playingIndex = i;
        if (playCandidate(i))
            return true;
    }
    // Further streams are looked for only now, one at a time.
    if (m_addressKind == DirectoryEntry::AddressKind::Resolvable && m_resolver && m_resolver->hasMore()) {
        m_awaitingNext = true;
        m_resolving = true;
        m_selfWhileResolving = weak_from_this().lock();
        m_resolver->findNext();
    }
    return false;
}

void Station::giveWayOrFail(const QString &reason)
{
    if (m_failureReason.isEmpty())
        m_failureReason = reason; // the first address's reason is the one told
    if (playNext() || m_awaitingNext)
        return;
    failToPlay(m_failureReason, true);
}

void Station::failToPlay(const QString &reason, bool alert)
{
    m_playing = false;
    setPaused(false);
    endReconnecting();
    if (alert) {
        // The panel runs its own event loop, in which the owner may let go.
        const QPointer<Station> alive(this);
        Dialogs::current().runAlertPanel(L("Player error."), L("The selected radio could not be located."));
        if (!alive)
            return;
    }
    if (m_delegate)
        m_delegate->stationDidFailToPlay(this, reason);
}

void Station::restartLater(const QString &reason)
{
    // A player that gives up while the tap reaches the station again is part
    // of that drop: its time away and its reason are the tap's.
    if (!isReconnecting() && !m_tapAway) {
        m_backoff.markAway();
        m_lastDropReason = reason;
        Q_EMIT dropped(reason);
    }
    if (!m_backoff.schedule())
        failToPlay(Format::format(L("The station did not come back: %@"), m_lastDropReason), false);
}

void Station::restart()
{
    if (!m_playing || m_playingIndex < 0 || m_playingIndex >= candidateCount())
        return;
    Q_EMIT reconnecting(m_backoff.attempt());
    if (!playCandidate(m_playingIndex))
        restartLater(m_lastDropReason);
}

void Station::endReconnecting()
{
    m_backoff.reset();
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
    m_tapFailure.clear();
    if (!m_tap || !WebAddress::isFetchable(stream))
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
    connect(station, &TappedStation::infoChanged, this,
            [this, station] { Q_EMIT streamInfoChanged(station->name(), station->bitRate()); });
    m_tapAway = station->isReconnecting();
    connect(station, &TappedStation::dropped, this, [this](const QString &reason) {
        m_tapAway = true;
        if (isReconnecting())
            return; // a player being started again has told its drop already
        m_backoff.markAway();
        m_lastDropReason = reason;
        Q_EMIT dropped(reason);
    });
    connect(station, &TappedStation::reconnecting, this, &Station::reconnecting);
    connect(station, &TappedStation::reconnected, this, [this] {
        m_tapAway = false;
        // A player that gave up meanwhile is started now rather than after its wait;
        // one on its way says when it plays.
        if (m_backoff.isWaiting()) {
            m_backoff.tryNow();
            return;
        }
        if (isReconnecting())
            return;
        m_backoff.reset();
        Q_EMIT reconnected();
    });
    connect(station, &TappedStation::ended, this, [this, station = QPointer<TappedStation>(station)](const QString &reason) {
        m_tapAway = false;
        if (isReconnecting() && station && station->isGone()) {
            // Gone for good while the player was being started again: no
            // further start would find it.
            if (mpg123 && mpg123->isRunning())
                mpg123->terminate();
            Q_EMIT streamEnded(reason);
            failToPlay(reason, false);
            return;
        }
        if (m_playerPlays) {
            m_streamEndReason = reason;
        } else {
            m_streamFailedBeforePlay = true;
            m_tapFailure = reason;
            // A player still on its way to the tap would, connecting late,
            // open the station afresh and play what has just failed.
            if (mpg123 && mpg123->isRunning())
                mpg123->terminate();
        }
        Q_EMIT streamEnded(reason);
    });
    // What the tap knows already (the station is being recorded): from an
    // event of its own, once whoever plays the station is listening.
    if (!station->name().isEmpty() || station->bitRate() > 0) {
        QMetaObject::invokeMethod(this, [this, station = QPointer<TappedStation>(station)] {
            if (station && station == m_tapped)
                Q_EMIT streamInfoChanged(station->name(), station->bitRate());
        }, Qt::QueuedConnection);
    }
    if (!station->title().isNull()) {
        QMetaObject::invokeMethod(this, [this, station = QPointer<TappedStation>(station)] {
            if (station && station == m_tapped && !station->title().isNull())
                Q_EMIT titleChanged(station->title());
        }, Qt::QueuedConnection);
    }
}

void Station::unfollowTappedStation()
{
    m_tapAway = false;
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
        m_playingSince.start();
        if (isReconnecting()) {
            endReconnecting();
            Q_EMIT reconnected();
            return;
        }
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
    m_awaitingNext = false;
    setPaused(false);
    endReconnecting();
    // Titles of the station still being recorded are no longer this one's.
    unfollowTappedStation();
}

void Station::cancel()
{
    stop();
    m_resolving = false;
    delete m_resolver;
    delete m_click;
    m_clicking = false;
    // The last owner may be this very reference: it goes at the end.
    const std::shared_ptr<Station> keep = std::exchange(m_selfWhileResolving, nullptr);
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
    if (m_paused && m_pausedSince.isValid() && m_pausedSince.elapsed() > m_limits.playLiveAfterMs) {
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
    if (!m_playing)
        return; // stopped by us
    // A tapped stream that ended for good after it had played ends the
    // player too, once it has played what it holds: no player error.
    if (!m_streamEndReason.isEmpty()) {
        m_playing = false;
        endReconnecting();
        if (m_delegate)
            m_delegate->stationDidStopPlaying(this);
        return;
    }
    const bool played = m_playerPlays;
    // A restart that did not get to play: the next wait, or the end.
    if (isReconnecting() && !played) {
        restartLater(m_lastDropReason);
        return;
    }
    // The player's normal end (it was asked to quit): nothing failed.
    if (status == PlayerProcess::kNormalEnd && !m_streamFailedBeforePlay) {
        m_playing = false;
        endReconnecting();
        if (m_delegate)
            m_delegate->stationDidStopPlaying(this);
        return;
    }
    // It played, then died: started again on the same address.
    if (played && m_playingSince.elapsed() >= kEarlyFailureMs) {
        restartLater(L("The player stopped playing."));
        return;
    }
    // It failed before it played, or within its first seconds: the next
    // address, or the end.
    if (m_streamFailedBeforePlay && !m_tapFailure.isEmpty())
        giveWayOrFail(m_tapFailure);
    else if (played)
        giveWayOrFail(L("The stream stopped soon after it began."));
    else
        giveWayOrFail(L("The selected radio could not be located."));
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
