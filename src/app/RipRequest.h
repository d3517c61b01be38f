#pragma once

#include "StationDelegate.h"

#include <QObject>

#include <memory>

class Station;

// One press of Rip: records the station once its stream addresses are
// known, reading its playlist first when need be, or says why it cannot.
// While the playlist is read it stands in as the station's delegate and
// gives the station back to its own delegate when done, then goes.
class RipRequest : public QObject, public StationDelegate
{
    Q_OBJECT
public:
    // Starts at once; deletes itself when done.
    static void start(const std::shared_ptr<Station> &station);

    void stationDidLoad(Station *station) override;
    void stationDidFailToLoad(Station *station, const QString &reason) override;

private:
    explicit RipRequest(const std::shared_ptr<Station> &station);
    void finish();
    static void record(Station *station);

    std::shared_ptr<Station> m_station;
    StationDelegate *m_previousDelegate = nullptr;
};
