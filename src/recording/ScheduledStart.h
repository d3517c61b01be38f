#pragma once

#include "DirectoryEntry.h"
#include "StationDelegate.h"

#include <QObject>
#include <QPointer>

#include <memory>

class Recording;
class RecordingHost;
class Station;

// The start of one scheduled recording: reads the station's playlist (or
// resolves its address), then has the host record the first stream address
// that a recording program takes, as Rip does. Says once how it went, then
// goes.
class ScheduledStart : public QObject, public StationDelegate
{
    Q_OBJECT
public:
    ScheduledStart(const DirectoryEntry &station, const QString &folder, RecordingHost *host,
                   QObject *parent = nullptr);
    ~ScheduledStart() override;

    // Connect first: a station that cannot be read may say so at once.
    void begin();
    // Gives up what is on its way; nothing more is said.
    void cancel();

    void stationDidLoad(Station *station) override;
    void stationDidFailToLoad(Station *station, const QString &reason) override;

Q_SIGNALS:
    void started(Recording *recording);
    void failed(const QString &why);

private:
    void finish();

    DirectoryEntry m_entry;
    QString m_folder;
    RecordingHost *m_host = nullptr;
    std::shared_ptr<Station> m_station;
    bool m_done = false;
};
