#pragma once

#include <QString>

class Station;

// Loading and playing notices of a station. A delegate answers only what it overrides.
class StationDelegate
{
public:
    // play has begun, before the first stream address is tried.
    virtual void stationIsLoading(Station *station) { (void)station; }
    // The playlist has been read (whether or not it held addresses).
    virtual void stationDidLoad(Station *station) { (void)station; }
    // The player has begun to play (it said so); once per play, from an
    // event of its own.
    virtual void stationDidStartPlaying(Station *station) { (void)station; }
    // The player has ended by itself, normally or not (any alert about it has
    // been answered); not sent after stop().
    virtual void stationDidStopPlaying(Station *station) { (void)station; }
    // The playlist could not be downloaded.
    virtual void stationDidFailToLoad(Station *station, const QString &reason)
    {
        (void)station;
        (void)reason;
    }
    // Nothing could be played, or the station was lost for good after it
    // had played (any alert about it has been answered); reason: a
    // sentence for the user. Not sent after stop().
    virtual void stationDidFailToPlay(Station *station, const QString &reason)
    {
        (void)station;
        (void)reason;
    }

protected:
    ~StationDelegate() = default;
};
