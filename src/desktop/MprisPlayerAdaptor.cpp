/*
 * Answers media player clients on D-Bus from a PlaybackState and turns their commands into calls
 * on a PlaybackControl, keeping only what it needs to number tracks and spot differences. Commands
 * do not touch the state here: a new value shows once the PlaybackState itself has changed.
 * takeChangedProperties() first brings the track number up to date, then builds the properties and
 * returns those that differ from the previous call. It has to run after a state change, or
 * metadata() goes on giving the old track id.
 */
#include "MprisPlayerAdaptor.h"

#include "PlaybackControl.h"
#include "PlaybackState.h"
#include "SongTitle.h"

#include <QStringList>

using namespace Qt::StringLiterals;

const QString MprisPlayerAdaptor::kInterface = u"org.mpris.MediaPlayer2.Player"_s;
const QDBusObjectPath MprisPlayerAdaptor::kNoTrack(u"/org/mpris/MediaPlayer2/TrackList/NoTrack"_s);

MprisPlayerAdaptor::MprisPlayerAdaptor(QObject *host, PlaybackState *state, PlaybackControl *control)
    : QDBusAbstractAdaptor(host)
    , m_state(state)
    , m_control(control)
{
}

QString MprisPlayerAdaptor::playbackStatus() const
{
    switch (m_state->status()) {
    case PlaybackState::Status::Playing:
        return u"Playing"_s;
    case PlaybackState::Status::Paused:
        return u"Paused"_s;
    case PlaybackState::Status::Stopped:
        break;
    }
    return u"Stopped"_s;
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    QVariantMap map;
    // Stopped gives the NoTrack id alone, even while the state still holds a station or song name.
    if (m_state->status() == PlaybackState::Status::Stopped) {
        map.insert(u"mpris:trackid"_s, QVariant::fromValue(kNoTrack));
        return map;
    }
    map.insert(u"mpris:trackid"_s,
               QVariant::fromValue(QDBusObjectPath(u"/org/tunora/Tunora/Track/%1"_s.arg(m_trackNumber))));
    const SongTitle song = SongTitle::fromStreamTitle(m_state->songTitle());
    // Sound menus show the title first: without a song the station stands in.
    map.insert(u"xesam:title"_s, song.title.isEmpty() ? m_state->stationName() : song.title);
    // The interface defines xesam:artist as a list of strings, so a single artist is wrapped too.
    if (!song.artist.isEmpty())
        map.insert(u"xesam:artist"_s, QStringList{song.artist});
    if (!m_state->stationName().isEmpty())
        map.insert(u"xesam:album"_s, m_state->stationName());
    if (m_state->iconUrl().isValid())
        map.insert(u"mpris:artUrl"_s, m_state->iconUrl().toString(QUrl::FullyEncoded));
    return map;
}

double MprisPlayerAdaptor::volume() const
{
    return m_state->volume();
}

void MprisPlayerAdaptor::setVolume(double volume)
{
    // Callers may ask for less than silence or more than full.
    m_control->setVolume(qIsNaN(volume) ? 0.0 : qBound(0.0, volume, 1.0));
}

QVariantMap MprisPlayerAdaptor::takeChangedProperties()
{
    followTrack();
    const QVariantMap current = currentProperties();
    QVariantMap changed;
    for (auto it = current.cbegin(); it != current.cend(); ++it) {
        // On the first call m_lastReported is empty, so value() gives an invalid QVariant that
        // differs from every real value.
        if (m_lastReported.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    m_lastReported = current;
    return changed;
}

void MprisPlayerAdaptor::followTrack()
{
    const bool playing = m_state->status() != PlaybackState::Status::Stopped;
    // Pausing and resuming keeps the number, while stopping and playing again raises it, as
    // m_trackPlaying was false in between. The count starts at 0, so the first track is 1.
    if (playing && (!m_trackPlaying || m_trackStation != m_state->stationName()
                    || m_trackSong != m_state->songTitle()))
        ++m_trackNumber;
    m_trackPlaying = playing;
    m_trackStation = m_state->stationName();
    m_trackSong = m_state->songTitle();
}

QVariantMap MprisPlayerAdaptor::currentProperties() const
{
    return {{u"PlaybackStatus"_s, playbackStatus()},
            {u"Metadata"_s, metadata()},
            {u"Volume"_s, volume()}};
}

void MprisPlayerAdaptor::Play()
{
    m_control->play();
}

void MprisPlayerAdaptor::Pause()
{
    m_control->pause();
}

void MprisPlayerAdaptor::PlayPause()
{
    m_control->playPause();
}

void MprisPlayerAdaptor::Stop()
{
    m_control->stop();
}
