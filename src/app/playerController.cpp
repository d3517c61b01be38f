#include "playerController.h"

#include "RipRequest.h"
#include "TunoraController.h"

#include <QPushButton>

playerController::playerController(QPushButton *play, QPushButton *rip, QPushButton *stop,
                                   QObject *parent)
    : QObject(parent), playButton(play), ripButton(rip)
{
    connect(play, &QPushButton::clicked, this, &playerController::doPlay);
    connect(rip, &QPushButton::clicked, this, &playerController::doRip);
    connect(stop, &QPushButton::clicked, this, &playerController::doStop);
    setStationSelected(false);
}

void playerController::awakeFromNib()
{
    appController = TunoraController::getInstance();
    connect(appController, &TunoraController::stationSelectionChanged, this,
            &playerController::setStationSelected);
}

void playerController::setStationSelected(bool selected)
{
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
