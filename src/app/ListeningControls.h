#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class PlaybackSession;
class SleepTimer;
class TunoraController;

// The controls of the station playing beside Play, Rip and Stop: Pause and
// Resume, the volume (kept between runs) and Play → Stop After, whose time
// left shows beside the volume. They follow the playback session: Pause
// is offered while a station plays or is paused, Stop After counts while
// anything is under way.
class ListeningControls : public QObject
{
    Q_OBJECT
public:
    // The widgets go into `bar` (after its third item, Stop) and the
    // actions into `playMenu`.
    ListeningControls(TunoraController *controller, QBoxLayout *bar, QMenu *playMenu, QObject *parent = nullptr);

    void pause();
    void resume();
    void togglePause();
    bool isPaused() const;
    // 0..100.
    int volume() const;
    void setVolume(int volume);
    // Play → Stop After; 0 cancels.
    void stopAfter(int minutes);
    SleepTimer *sleepTimer() const { return m_sleepTimer; }

    QPushButton *pauseButton() const { return m_pauseButton; }
    QSlider *volumeSlider() const { return m_volume; }
    QAction *pauseAction() const { return m_pauseAction; }
    QLabel *sleepLabel() const { return m_sleepLabel; }
    // The Stop After choices, minutes in their data.
    QList<QAction *> stopAfterActions() const { return m_stopAfter; }

Q_SIGNALS:
    void pausedChanged(bool paused);
    void volumeChanged(int volume);

private:
    void followSession();
    void showPaused(bool paused);
    void showRemaining(int seconds);

    TunoraController *m_controller;
    PlaybackSession *m_session;
    bool m_paused = false;
    QPushButton *m_pauseButton;
    QSlider *m_volume;
    QLabel *m_sleepLabel;
    QAction *m_pauseAction;
    QList<QAction *> m_stopAfter;
    SleepTimer *m_sleepTimer;
};
