#pragma once

#include "PlaybackControl.h"
#include "PlaybackState.h"

#include <QObject>

class ListeningControls;
class MprisService;
class QWidget;
class SongNotifier;
class StationIcons;
class TunoraController;
class playerController;
struct NowPlaying;

// Tunora on the desktop's bus: the media player that media keys and sound
// menus control, and a notification of each new song while the window is
// out of sight. Without a session bus the program runs on without them.
// The player's art is the kept copy of the station's icon (a file: the
// desktop never fetches a station's address itself).
class DesktopIntegration : public QObject, public PlaybackControl
{
    Q_OBJECT
public:
    DesktopIntegration(TunoraController *controller, playerController *player, ListeningControls *controls,
                       QWidget *window, StationIcons *icons, QObject *parent = nullptr);
    ~DesktopIntegration() override;

    PlaybackState *state() { return &m_state; }
    MprisService *mpris() const { return m_mpris; }
    SongNotifier *notifier() const { return m_notifier; }

    // What the bus asks for.
    void play() override;
    void pause() override;
    void playPause() override;
    void stop() override;
    void setVolume(double volume) override;
    void raise() override;
    void quit() override;

private:
    void showNowPlaying(const NowPlaying &nowPlaying);
    void updateStatus();
    // The art of the station playing: its icon's kept copy, asked for when missing.
    void showStationIcon();
    bool windowInView() const;

    TunoraController *m_controller;
    playerController *m_player;
    ListeningControls *m_controls;
    QWidget *m_window;
    StationIcons *m_icons;
    QString m_iconAddress; // of the station playing
    PlaybackState m_state;
    MprisService *m_mpris;
    SongNotifier *m_notifier;
    QString m_lastSong;
};
