/*
 * Turns a station entry into one running recording by way of asynchronous station callbacks.
 * begin() creates the station and sets it loading; stationDidLoad() then offers its addresses to
 * the host in order until one is taken. Every outcome passes through finish(), which sets m_done,
 * so that at most one of started and failed is emitted.
 */
#include "ScheduledStart.h"

#include "Localisation.h"
#include "Recording.h"
#include "RecordingHost.h"
#include "Station.h"

ScheduledStart::ScheduledStart(const DirectoryEntry &station, const QString &folder, RecordingHost *host,
                               QObject *parent)
    : QObject(parent), m_entry(station), m_folder(folder), m_host(host)
{
}

ScheduledStart::~ScheduledStart()
{
    cancel();
}

void ScheduledStart::begin()
{
    m_station = Station::create(m_entry);
    // Set before initPlaylist(), because an answer given during that call would otherwise reach
    // nobody.
    m_station->setDelegate(this);
    m_station->initPlaylist();
}

void ScheduledStart::cancel()
{
    // Set first, so that a callback arriving during the station's own cancel() is ignored. Unlike
    // finish(), this schedules no deletion, which also lets the destructor use it.
    m_done = true;
    if (m_station) {
        m_station->setDelegate(nullptr);
        m_station->cancel();
    }
}

void ScheduledStart::stationDidLoad(Station *station)
{
    if (m_done)
        return;
    const StreamAddresses addresses = station->addresses();
    // A station that loaded without any address counts as a failure and takes the same path as one
    // that did not load.
    if (addresses.isEmpty()) {
        stationDidFailToLoad(station, station->failureReason());
        return;
    }
    // The first stream that a recording program accepts, as tunora-cli record takes it.
    QString why;
    for (const StreamAddress &address : addresses) {
        if (Recording *recording = m_host->startRecording(address, station->description(), m_folder, &why)) {
            // Called before the signal, so that a slot that calls back in finds the job done.
            // deleteLater() keeps the object alive while the slots run.
            finish();
            Q_EMIT started(recording);
            return;
        }
    }
    finish();
    Q_EMIT failed(why);
}

void ScheduledStart::stationDidFailToLoad(Station *, const QString &reason)
{
    if (m_done)
        return;
    finish();
    Q_EMIT failed(reason.isEmpty() ? L("The selected radio could not be located.") : reason);
}

void ScheduledStart::finish()
{
    m_done = true;
    if (m_station)
        m_station->setDelegate(nullptr);
    // Not inside the station's own callback.
    deleteLater();
}
