#pragma once

#include "StationDelegate.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class Recording;
class Station;

// One press of Rip: records the station once its stream addresses are
// known, reading its playlist first when need be, or says why it cannot.
// While the playlist is read it stands in as the station's delegate and
// gives the station back to its own delegate when done, then goes.
class RipRequest : public QObject, public StationDelegate
{
    Q_OBJECT
public:
    // The recording started (the recorder's), or null and why not.
    using Started = std::function<void(Recording *recording, const QString &why)>;

    // Starts at once; deletes itself when done. The recorder asks for a
    // folder; a failure is said in an alert.
    static void start(const std::shared_ptr<Station> &station);
    // The same into `folder`, asking nothing and alerting nobody (a title
    // watch's recording): `started` hears how it went, from an event of its own.
    static void startInFolder(const std::shared_ptr<Station> &station, const QString &folder,
                              const Started &started);

    void stationDidLoad(Station *station) override;
    void stationDidFailToLoad(Station *station, const QString &reason) override;

private:
    RipRequest(const std::shared_ptr<Station> &station, const QString &folder, const Started &started);
    void finish();
    static void record(Station *station);
    static void recordInFolder(Station *station, const QString &folder, const Started &started);

    std::shared_ptr<Station> m_station;
    StationDelegate *m_previousDelegate = nullptr;
    QString m_folder;
    Started m_started; // empty for the Rip button's
};
