/*
 * Keeps one PlaybackState in step with what plays and turns requests from the bus into calls on
 * the window's own controls. News flows one way: the controller's song, the session's state and
 * the slider's volume reach m_state through signals, and the MPRIS service is given that same
 * object. Requests flow the other way and leave m_state alone; it changes when the resulting
 * signals come back.
 */
#include "DesktopIntegration.h"

#include "ListeningControls.h"
#include "MprisService.h"
#include "NowPlaying.h"
#include "PlaybackSession.h"
#include "SongNotifier.h"
#include "Station.h"
#include "StationIcons.h"
#include "Termination.h"
#include "TunoraController.h"
#include "UserPreferences.h"
#include "playerController.h"

#include <QWidget>

#include <cmath>

DesktopIntegration::DesktopIntegration(TunoraController *controller, playerController *player,
                                       ListeningControls *controls, QWidget *window, StationIcons *icons,
                                       QObject *parent)
    : QObject(parent), m_controller(controller), m_player(player), m_controls(controls), m_window(window),
      m_icons(icons),
      m_mpris(new MprisService(&m_state, this, QDBusConnection::sessionBus(), this)),
      m_notifier(new SongNotifier(QDBusConnection::sessionBus(), this))
{
    m_notifier->setEnabled(UserPreferences::notificationsEnabled());
    // The slider counts from 0 to 100 and the state holds a fraction: 80 on the slider is 0.8
    // here. Set once by hand, as the connection below only hears later changes.
    m_state.setVolume(m_controls->volume() / 100.0);
    connect(m_controller, &TunoraController::nowPlayingChanged, this, &DesktopIntegration::showNowPlaying);
    connect(m_controller->session(), &PlaybackSession::changed, this, &DesktopIntegration::updateStatus);
    connect(m_controls, &ListeningControls::volumeChanged, this,
            [this](int volume) { m_state.setVolume(volume / 100.0); });
    // An icon may become ready after its station was shown; an address other than the playing
    // station's is ignored.
    connect(m_icons, &StationIcons::ready, this, [this](const QString &address) {
        if (address == m_iconAddress)
            showStationIcon();
    });
    m_mpris->registerOnBus(); // quietly without a bus
}

DesktopIntegration::~DesktopIntegration() = default;

void DesktopIntegration::showNowPlaying(const NowPlaying &nowPlaying)
{
    const std::shared_ptr<Station> station = m_controller->currentStation();
    // Without a station name the address stays empty too, which takes the old art away.
    const QString address = station && !nowPlaying.station.isEmpty()
        ? StationIcons::canonical(station->iconUrl().toString(QUrl::FullyEncoded)) : QString();
    // A new song from the same station keeps the address, so the icon is not asked for again.
    if (address != m_iconAddress) {
        m_iconAddress = address;
        m_icons->want(this, address.isEmpty() ? QStringList() : QStringList{address});
    }
    showStationIcon();
    m_state.setStationName(nowPlaying.station);
    m_state.setSongTitle(nowPlaying.song);
    updateStatus();
    // An empty song announces nothing but is still remembered below, so the titles A, empty, A
    // reach the notifier twice.
    if (!nowPlaying.song.isEmpty() && nowPlaying.song != m_lastSong) {
        m_notifier->songChanged(nowPlaying.song, nowPlaying.station, windowInView());
    }
    m_lastSong = nowPlaying.song;
}

void DesktopIntegration::showStationIcon()
{
    const QString file = m_iconAddress.isEmpty() ? QString() : m_icons->cachedFile(m_iconAddress);
    m_state.setIconUrl(file.isEmpty() ? QUrl() : QUrl::fromLocalFile(file));
}

void DesktopIntegration::updateStatus()
{
    // MPRIS knows three states. Connecting and reconnecting are "Playing",
    // as a player buffering is: the song is cleared meanwhile (the session
    // gives none), and a media key's play-pause pauses what comes.
    using Status = PlaybackState::Status;
    using State = PlaybackSession::State;
    switch (m_controller->session()->state()) {
    case State::Connecting:
    case State::Playing:
    case State::Reconnecting:
        m_state.setStatus(Status::Playing);
        break;
    case State::Paused:
        m_state.setStatus(Status::Paused);
        break;
    case State::Stopped:
    case State::Failed:
        m_state.setStatus(Status::Stopped);
        break;
    }
}

bool DesktopIntegration::windowInView() const
{
    // A window lying open behind another program's is not the active one, so it counts as out of
    // view.
    return m_window->isVisible() && !m_window->isMinimized() && m_window->isActiveWindow();
}

void DesktopIntegration::play()
{
    // While the status is Playing, which includes connecting, neither branch runs and the request
    // has no effect.
    if (m_state.status() == PlaybackState::Status::Paused)
        m_controls->resume();
    else if (m_state.status() == PlaybackState::Status::Stopped)
        m_player->doPlay(); // the station selected in the window
}

void DesktopIntegration::pause()
{
    m_controls->pause();
}

void DesktopIntegration::playPause()
{
    if (m_state.status() == PlaybackState::Status::Playing)
        pause();
    else
        play();
}

void DesktopIntegration::stop()
{
    m_player->doStop();
}

void DesktopIntegration::setVolume(double volume)
{
    // Rounded rather than cut: 0.29 * 100 comes out just under 29 in a double and would be cut to
    // 28.
    m_controls->setVolume(int(std::lround(volume * 100)));
}

void DesktopIntegration::raise()
{
    // Shown first, as a hidden or minimised window must be back on screen before it can be raised
    // and activated.
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
}

void DesktopIntegration::quit()
{
    Termination::request();
}
