/*
 * Turns one press into a recording, either at once or after reading the station's playlist. A
 * station whose addresses are known needs no request object. Otherwise a request on the heap takes
 * the place of the station's delegate, calls initPlaylist and waits for one of the two callbacks.
 * Whether m_started is empty then decides the rest: if it is, the recorder's recordStation is used
 * and failures become alerts; if not, the callback hears the outcome.
 */
#include "RipRequest.h"

#include "Dialogs.h"
#include "Localisation.h"
#include "Station.h"
#include "StreamRecorder.h"

#include <QTimer>

namespace {

QString notLocated(const QString &reason)
{
    return reason.isEmpty() ? L("The selected radio could not be located.") : reason;
}

} // namespace

// The station must not be null. Its delegate is read here, before the request is installed, so
// that finish can put it back. The shared pointer keeps the station alive while the playlist is
// read.
RipRequest::RipRequest(const std::shared_ptr<Station> &station, const QString &folder, const Started &started)
    : m_station(station), m_previousDelegate(station->delegate()), m_folder(folder), m_started(started)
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
    auto *request = new RipRequest(station, QString(), {});
    // The delegate goes in before initPlaylist, so that an answer given during that call still
    // reaches the request.
    station->setDelegate(request);
    station->initPlaylist();
}

void RipRequest::startInFolder(const std::shared_ptr<Station> &station, const QString &folder,
                               const Started &started)
{
    if (!station || dynamic_cast<RipRequest *>(station->delegate())) {
        const QString why = station ? L("The station is being recorded already.") : notLocated(QString());
        // Even an immediate refusal goes through a zero timer, so started never runs before this
        // method has returned. It is called without a check, so it must hold a function.
        QTimer::singleShot(0, [started, why] { started(nullptr, why); });
        return;
    }
    if (!station->addresses().isEmpty()) {
        // Kept alive until it is recorded.
        QTimer::singleShot(0, [station, folder, started] { recordInFolder(station.get(), folder, started); });
        return;
    }
    auto *request = new RipRequest(station, folder, started);
    station->setDelegate(request);
    station->initPlaylist();
}

void RipRequest::record(Station *station)
{
    // Also reached from stationDidLoad, since a station can report that it loaded and still have
    // no addresses.
    if (station->addresses().isEmpty()) {
        const QString why = notLocated(station->failureReason());
        // From an event of its own: the alert's loop must not run inside the station's callback.
        QTimer::singleShot(0, [why] {
            Dialogs::current().runCriticalAlertPanel(L("The recording could not be started."), why);
        });
        return;
    }
    StreamRecorder::getInstance()->recordStation(station);
}

void RipRequest::recordInFolder(Station *station, const QString &folder, const Started &started)
{
    if (station->addresses().isEmpty()) {
        started(nullptr, notLocated(station->failureReason()));
        return;
    }
    QString why;
    Recording *recording = StreamRecorder::getInstance()->startRecording(station->addresses().constFirst(),
                                                                         station->description(), folder, &why);
    started(recording, why);
}

void RipRequest::stationDidLoad(Station *station)
{
    // Copied out before finish, which schedules this object's deletion. The timer then needs
    // nothing from the request, and keep holds the station until the recording has been tried.
    const std::shared_ptr<Station> keep = m_station;
    const QString folder = m_folder;
    const Started started = m_started;
    finish();
    if (!started) {
        record(station);
        return;
    }
    // Not inside the station's callback: the caller may let go of it.
    QTimer::singleShot(0, [keep, folder, started] { recordInFolder(keep.get(), folder, started); });
}

void RipRequest::stationDidFailToLoad(Station *, const QString &reason)
{
    // Copied for the same reason as in stationDidLoad: the request may be gone when the timer
    // fires.
    const Started started = m_started;
    finish();
    const QString why = notLocated(reason);
    QTimer::singleShot(0, [why, started] {
        if (started)
            started(nullptr, why);
        else
            Dialogs::current().runCriticalAlertPanel(L("The recording could not be started."), why);
    });
}

void RipRequest::finish()
{
    // The old delegate returns only if this request is still installed, so one set in the meantime
    // is kept. Deletion is deferred because the station's callback is still running on this
    // object.
    if (m_station->delegate() == this)
        m_station->setDelegate(m_previousDelegate);
    deleteLater();
}
