/*
 * Builds the pause, volume and sleep timer controls and keeps them true to the playback session.
 * Clicks only ask the session to pause or resume; the button's text and state change when the
 * session reports back through followSession(). The volume has the slider as its one source, and
 * whoever changes it, user or program, goes through the slider's valueChanged.
 */
#include "ListeningControls.h"

#include "Format.h"
#include "Localisation.h"
#include "PlaybackSession.h"
#include "SleepTimer.h"
#include "TunoraController.h"
#include "UserPreferences.h"

#include <QActionGroup>
#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <chrono>

namespace {
constexpr int kStopAfterMinutes[] = {15, 30, 60, 90};
} // namespace

ListeningControls::ListeningControls(TunoraController *controller, QBoxLayout *bar, QMenu *playMenu, QObject *parent)
    : QObject(parent), m_controller(controller), m_session(controller->session()),
      m_pauseButton(new QPushButton(L("Pause"))),
      m_volume(new QSlider(Qt::Horizontal)), m_sleepLabel(new QLabel),
      m_pauseAction(new QAction(L("Pause"), this)), m_sleepTimer(new SleepTimer(this))
{
    m_volume->setRange(0, 100);
    // Set before valueChanged is connected, so restoring the kept volume neither saves it again
    // nor emits volumeChanged. The session gets it by hand further down.
    m_volume->setValue(UserPreferences::volume());
    m_volume->setMaximumWidth(120);
    m_volume->setToolTip(L("Volume"));
    m_volume->setAccessibleName(L("Volume"));
    m_sleepLabel->setTextFormat(Qt::PlainText);
    m_sleepLabel->hide();
    // Pause beside Stop; the time left and the volume at the end. The
    // layout's widget takes them over.
    bar->insertWidget(std::min(3, bar->count()), m_pauseButton);
    bar->addWidget(m_sleepLabel);
    bar->addWidget(m_volume);
    m_pauseAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(m_pauseButton, &QPushButton::clicked, this, &ListeningControls::togglePause);
    connect(m_pauseAction, &QAction::triggered, this, &ListeningControls::togglePause);
    // The one place a volume change takes effect: it is kept for the next run, applied to the
    // session and announced, whether it came from a drag or from setVolume().
    connect(m_volume, &QSlider::valueChanged, this, [this](int volume) {
        UserPreferences::setVolume(volume);
        m_session->setVolume(volume);
        Q_EMIT volumeChanged(volume);
    });

    playMenu->addSeparator();
    playMenu->addAction(m_pauseAction);
    QMenu *stopAfterMenu = playMenu->addMenu(L("Stop After"));
    // An action group is exclusive by default, so a click on one time takes the tick from another.
    auto *group = new QActionGroup(this);
    for (const int minutes : kStopAfterMinutes) {
        QAction *action = stopAfterMenu->addAction(Ln("%n minute", "%n minutes", minutes));
        action->setCheckable(true);
        // stopAfter() finds the action to tick by this number; the text is translated and cannot
        // serve for that.
        action->setData(minutes);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, minutes] { stopAfter(minutes); });
        m_stopAfter.append(action);
    }
    stopAfterMenu->addSeparator();
    stopAfterMenu->addAction(L("Keep Playing"), this, [this] { stopAfter(0); });

    connect(m_sleepTimer, &SleepTimer::remainingChanged, this, &ListeningControls::showRemaining);
    connect(m_sleepTimer, &SleepTimer::expired, m_controller, &TunoraController::stopCurrentStation);
    m_session->setVolume(m_volume->value());
    connect(m_session, &PlaybackSession::changed, this, &ListeningControls::followSession);
    // Called once by hand, as the session may have reached its present state before the connection
    // was made.
    followSession();
}

void ListeningControls::followSession()
{
    using State = PlaybackSession::State;
    const State state = m_session->state();
    // While connecting or reconnecting, the button and the shortcut's action are disabled.
    const bool pausable = state == State::Playing || state == State::Paused;
    m_pauseButton->setEnabled(pausable);
    m_pauseAction->setEnabled(pausable);
    // Stopped or failed: a sleep timer has nothing left to stop.
    if (!m_session->isActive())
        m_sleepTimer->cancel();
    // The session may report a change that has nothing to do with pausing; pausedChanged goes out
    // only when the paused state really differs from the last one shown.
    if (m_paused != (state == State::Paused))
        showPaused(state == State::Paused);
}

void ListeningControls::pause()
{
    m_session->pause();
}

void ListeningControls::resume()
{
    m_session->resume();
}

void ListeningControls::togglePause()
{
    // Asks the session rather than m_paused, which is only what the button last showed.
    if (isPaused())
        resume();
    else
        pause();
}

bool ListeningControls::isPaused() const
{
    return m_session->state() == PlaybackSession::State::Paused;
}

int ListeningControls::volume() const
{
    return m_volume->value();
}

void ListeningControls::setVolume(int volume)
{
    // The slider holds the value to its range, so 130 becomes 100, and an unchanged value emits
    // nothing.
    m_volume->setValue(volume);
}

void ListeningControls::stopAfter(int minutes)
{
    if (minutes <= 0) {
        m_sleepTimer->cancel();
        return;
    }
    // Ticked here as well as by the click, so a call from code shows in the menu too. A time that
    // is not on offer, such as 45, leaves each choice without a tick.
    for (QAction *action : std::as_const(m_stopAfter))
        action->setChecked(action->data().toInt() == minutes);
    m_sleepTimer->start(std::chrono::minutes(minutes));
}

void ListeningControls::showPaused(bool paused)
{
    m_paused = paused;
    const QString text = paused ? L("Resume") : L("Pause");
    m_pauseButton->setText(text);
    m_pauseAction->setText(text);
    Q_EMIT pausedChanged(paused);
}

void ListeningControls::showRemaining(int seconds)
{
    m_sleepLabel->setVisible(seconds > 0);
    m_sleepLabel->setText(Format::format(L("Stops in %@"), SleepTimer::remainingText(seconds)));
    // At zero no timer runs, so no choice may stay ticked; the label is hidden above.
    if (seconds == 0) {
        for (QAction *action : std::as_const(m_stopAfter))
            action->setChecked(false);
    }
}
