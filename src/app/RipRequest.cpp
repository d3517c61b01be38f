#include "RipRequest.h"

#include "Dialogs.h"
#include "Localisation.h"
#include "Station.h"
#include "StreamRecorder.h"

#include <QTimer>

RipRequest::RipRequest(const std::shared_ptr<Station> &station)
    : m_station(station), m_previousDelegate(station->delegate())
{
}

void RipRequest::start(const std::shared_ptr<Station> &station)
{
    if (!station)
        return;
    // A second press while the playlist is still being read: the first records it.
    if (dynamic_cast<RipRequest *>(station->delegate()))
        return;
    if (!station->addresses().isEmpty()) {
        record(station.get());
        return;
    }
    auto *request = new RipRequest(station);
    station->setDelegate(request);
    station->initPlaylist();
}

void RipRequest::record(Station *station)
{
    if (station->addresses().isEmpty()) {
        const QString why = station->failureReason().isEmpty() ? L("The selected radio could not be located.")
                                                               : station->failureReason();
        // From an event of its own: the alert's loop must not run inside the station's callback.
        QTimer::singleShot(0, [why] {
            Dialogs::current().runCriticalAlertPanel(L("The recording could not be started."), why);
        });
        return;
    }
    StreamRecorder::getInstance()->recordStation(station);
}

void RipRequest::stationDidLoad(Station *station)
{
    finish();
    record(station);
}

void RipRequest::stationDidFailToLoad(Station *, const QString &reason)
{
    finish();
    const QString why = reason.isEmpty() ? L("The selected radio could not be located.") : reason;
    QTimer::singleShot(0, [why] {
        Dialogs::current().runCriticalAlertPanel(L("The recording could not be started."), why);
    });
}

void RipRequest::finish()
{
    if (m_station->delegate() == this)
        m_station->setDelegate(m_previousDelegate);
    deleteLater();
}
