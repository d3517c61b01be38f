/*
 * Passes button clicks to the application controller and turns its selection and session signals
 * into enabled states. The constructor wires the buttons, but awakeFromNib() must run before a
 * handler does, as it sets the pointer they use unchecked.
 */
#include "playerController.h"

#include "PlaybackSession.h"
#include "RipRequest.h"
#include "TunoraController.h"

#include <QPushButton>

playerController::playerController(QPushButton *play, QPushButton *rip, QPushButton *stop,
                                   QObject *parent)
    : QObject(parent), playButton(play), ripButton(rip), stopButton(stop)
{
    connect(play, &QPushButton::clicked, this, &playerController::doPlay);
    connect(rip, &QPushButton::clicked, this, &playerController::doRip);
    connect(stop, &QPushButton::clicked, this, &playerController::doStop);
    // Disabled buttons send no clicks from the user while appController is still null.
    setStationSelected(false);
    stop->setEnabled(false);
}

void playerController::awakeFromNib()
{
    appController = TunoraController::getInstance();
    connect(appController, &TunoraController::stationSelectionChanged, this,
            &playerController::setStationSelected);
    PlaybackSession *session = appController->session();
    const auto showStop = [this, session] {
        if (stopButton)
            stopButton->setEnabled(session->isActive());
    };
    connect(session, &PlaybackSession::changed, this, showStop);
    // Catches up with a session already active before the connection was made.
    showStop();
}

void playerController::setStationSelected(bool selected)
{
    // A QPointer becomes null when its button is deleted, so late signals are harmless.
    if (playButton)
        playButton->setEnabled(selected);
    if (ripButton)
        ripButton->setEnabled(selected);
}

void playerController::doPlay()
{
    appController->doubleActionTableView();
}

void playerController::doRip()
{
    // Each press records (again, for a row already recording); a failure is said.
    RipRequest::start(appController->selectedStation());
}

void playerController::doStop()
{
    appController->stopCurrentStation();
}
