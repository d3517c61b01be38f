// Station table operations of TunoraController.
#include "TunoraController.h"

#include "Station.h"

// Scaffolding: filled in with the browser window work.
void TunoraController::prepareShoutcastDirectory() {}
void TunoraController::filterStreams() {}
void TunoraController::doubleActionTableView() {}
void TunoraController::stationDidLoad(Station *station) { (void)station; }
void TunoraController::stationIsLoading(Station *station) { (void)station; }
void TunoraController::stationDidFailToLoad(Station *station, const QString &reason)
{
    (void)station;
    (void)reason;
}
void TunoraController::setCurrentStation(std::shared_ptr<Station> station)
{
    if (m_currentStation && m_currentStation->isPlaying()) {
        m_currentStation->stop();
        m_currentStation.reset();
    }
    if (station)
        m_currentStation = std::move(station);
}
