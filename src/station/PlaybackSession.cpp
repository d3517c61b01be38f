/*
 * Plays one station at a time and folds its signals and delegate calls into one state. play() lets
 * go of the former station, prepares a new one and starts its loading; stationDidLoad() then tells
 * it to play, and stationDidStartPlaying() brings the session to Playing. After that the station's
 * signals move the state through pauses, drops and reconnections. State changes go through
 * setState(), which also keeps the reason, the attempt count and the away clock in step, and
 * delegate calls from a station that is not the current one are ignored.
 */
#include "PlaybackSession.h"

#include "Format.h"
#include "HtmlText.h"
#include "Localisation.h"
#include "Station.h"

namespace {

// "0:12", "12:05", "1:02:03".
QString durationText(qint64 ms)
{
    // Part seconds are cut off: 12,999 ms still reads 0:12.
    const qint64 seconds = ms / 1000;
    const qint64 hours = seconds / 3600;
    // Minutes are padded only behind an hour: 725 seconds give 12:05, while 3,723 give one hour,
    // 62 % 60 = 2 minutes and 3 seconds, so 1:02:03.
    const QString rest = QStringLiteral("%1:%2")
                             .arg(seconds / 60 % 60, hours > 0 ? 2 : 1, 10, QLatin1Char('0'))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return hours > 0 ? QString::number(hours) + QLatin1Char(':') + rest : rest;
}

} // namespace

PlaybackSession::PlaybackSession(QObject *parent) : QObject(parent)
{
    m_awayTick.setInterval(1000);
    // The tick carries no time itself; listeners read statusText() again, which works it out from
    // the away clock.
    connect(&m_awayTick, &QTimer::timeout, this, &PlaybackSession::changed);
}

PlaybackSession::~PlaybackSession()
{
    release();
}

bool PlaybackSession::isActive() const
{
    return m_state == State::Connecting || m_state == State::Playing || m_state == State::Paused
        || m_state == State::Reconnecting;
}

QString PlaybackSession::song() const
{
    // m_song may still hold the last title after a failure or an end, so the state decides whether
    // it is shown.
    return m_state == State::Connecting || m_state == State::Playing || m_state == State::Paused ? m_song
                                                                                                 : QString();
}

QString PlaybackSession::statusText() const
{
    switch (m_state) {
    case State::Stopped: return QString();
    case State::Connecting: return m_connectingText;
    case State::Playing: return L("Playing");
    case State::Paused: return L("Paused");
    case State::Reconnecting: return Format::format(L("Reconnecting… (%@)"), durationText(awayMs()));
    case State::Failed: return m_reason;
    }
    return QString();
}

QString PlaybackSession::stateName(State state)
{
    switch (state) {
    case State::Stopped: return QStringLiteral("stopped");
    case State::Connecting: return QStringLiteral("connecting");
    case State::Playing: return QStringLiteral("playing");
    case State::Paused: return QStringLiteral("paused");
    case State::Reconnecting: return QStringLiteral("reconnecting");
    case State::Failed: return QStringLiteral("failed");
    }
    return QString();
}

void PlaybackSession::play(const DirectoryEntry &entry)
{
    // Leaves m_entry alone, so the session's own entry() can be passed in to play it again. No
    // Stopped state is announced between the two stations.
    release();
    m_entry = entry;
    // The entry keeps its text as markup; m_name is the readable form.
    m_name = HtmlText::decodeEntities(entry.streamDescription);
    m_song.clear();
    m_connectingText = L("Downloading...");
    m_station = Station::create(entry);
    m_station->setStreamTap(m_tap);
    m_station->setLimits(m_limits);
    m_station->setVolume(m_volume);
    m_station->setDelegate(this);
    Station *station = m_station.get();
    connect(station, &Station::titleChanged, this, [this](const QString &title) {
        m_song = title;
        Q_EMIT changed();
    });
    connect(station, &Station::streamInfoChanged, this, &PlaybackSession::takeStreamInfo);
    connect(station, &Station::pausedChanged, this, [this](bool paused) {
        // A pause report in any other state is ignored, or it would turn Connecting or
        // Reconnecting into Playing before the player plays.
        if (m_state == State::Playing || m_state == State::Paused)
            setState(paused ? State::Paused : State::Playing);
    });
    connect(station, &Station::dropped, this, [this](const QString &reason) {
        m_attempt = 0;
        // Started before setState(), whose changed() makes listeners read the time away. For
        // Reconnecting, setState() leaves this clock and the attempt count as they are.
        m_away.start();
        m_song.clear(); // what played before the drop is not what comes after
        setState(State::Reconnecting, reason);
    });
    connect(station, &Station::reconnecting, this, [this](int attempt) {
        m_attempt = attempt;
        Q_EMIT changed();
    });
    connect(station, &Station::reconnected, this, [this] { setState(State::Playing); });
    // Must precede initPlaylist(): stationIsLoading() is ignored outside Connecting, and a failure
    // reported during that call would otherwise be overwritten.
    setState(State::Connecting);
    m_station->initPlaylist();
}

void PlaybackSession::takeStreamInfo(const QString &name, int bitRate)
{
    if (!m_entry)
        return;
    bool changedAny = false;
    // A station known only by its address takes the name its stream gives.
    const QString given = name.trimmed();
    const QString &shown = m_entry->streamDescription;
    // The display form is compared as well, since it can differ from the stored address, for
    // instance by leaving out a password.
    const bool namedByAddress = shown.isEmpty() || shown == m_entry->urlPlaylist
        || shown == QUrl(m_entry->urlPlaylist).toDisplayString();
    if (namedByAddress && !given.isEmpty()) {
        // For a stream named Rock & Pop, the entry gets the ampersand escaped, while m_name keeps
        // it plain.
        m_entry->streamDescription = given.toHtmlEscaped();
        m_name = given;
        changedAny = true;
    }
    // A bit rate the entry already has wins over the one the stream reports.
    if (m_entry->bitrate <= 0 && bitRate > 0) {
        m_entry->bitrate = bitRate;
        changedAny = true;
    }
    if (changedAny)
        Q_EMIT changed();
}

void PlaybackSession::stop()
{
    release();
    m_entry.reset();
    m_song.clear();
    setState(State::Stopped);
}

void PlaybackSession::release()
{
    if (!m_station)
        return;
    // A playlist still on its way keeps the station alive: it must not call
    // back into a session that let go of it.
    m_station->setDelegate(nullptr);
    // Clearing the delegate does not cut the signal connections; both must be gone before
    // cancel(), so that nothing it sets off reaches this session.
    m_station->disconnect(this);
    m_station->cancel();
    m_station.reset();
}

void PlaybackSession::pause()
{
    // The state is not touched here: it becomes Paused only when the station reports it through
    // pausedChanged. resume() works the same way.
    if (m_state == State::Playing && m_station)
        m_station->pause();
}

void PlaybackSession::resume()
{
    if (m_state == State::Paused && m_station)
        m_station->resume();
}

void PlaybackSession::setVolume(int volume)
{
    // Clamped and kept even with no station, since play() hands it to the next one: 130 is stored
    // as 100.
    m_volume = qBound(0, volume, 100);
    if (m_station)
        m_station->setVolume(m_volume);
}

void PlaybackSession::setState(State state, const QString &reason)
{
    m_state = state;
    // Replaced on every change, so a state set without a reason clears the former one.
    m_reason = reason;
    if (state != State::Reconnecting) {
        m_attempt = 0;
        // An invalid clock makes awayMs() return 0.
        m_away.invalidate();
        m_awayTick.stop();
    } else if (!m_awayTick.isActive()) {
        m_awayTick.start();
    }
    Q_EMIT changed();
}

void PlaybackSession::stationIsLoading(Station *station)
{
    // A late call must not bring back a loading text once the session has left Connecting.
    if (!isCurrent(station) || m_state != State::Connecting)
        return;
    // Only the text moves on while the state stays Connecting, hence the direct changed() instead
    // of setState().
    m_connectingText = L("Analysing stream...");
    Q_EMIT changed();
}

void PlaybackSession::stationDidLoad(Station *station)
{
    if (isCurrent(station))
        station->play();
}

void PlaybackSession::stationDidStartPlaying(Station *station)
{
    if (!isCurrent(station))
        return;
    setState(State::Playing);
    // Checked after setState(), because a slot on changed() may have called stop(), which empties
    // the entry.
    if (m_entry)
        Q_EMIT startedPlaying(*m_entry);
}

void PlaybackSession::stationDidStopPlaying(Station *station)
{
    if (!isCurrent(station))
        return;
    // The tapped stream ended for good: the tap says why.
    const QString why = station->streamEndReason();
    // No reason means an ordinary end, shown as Stopped; with one, the loss is shown as Failed and
    // the reason becomes the status text.
    if (why.isEmpty())
        setState(State::Stopped);
    else
        setState(State::Failed, why);
}

void PlaybackSession::stationDidFailToLoad(Station *station, const QString &reason)
{
    // An empty reason would leave the status line blank, so a general sentence takes its place.
    if (isCurrent(station))
        setState(State::Failed, reason.isEmpty() ? L("The station's playlist could not be downloaded.") : reason);
}

void PlaybackSession::stationDidFailToPlay(Station *station, const QString &reason)
{
    if (isCurrent(station))
        setState(State::Failed, reason);
}
