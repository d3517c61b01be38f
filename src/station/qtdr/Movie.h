#pragma once

#include "MediaTypes.h"
#include "MovieTrack.h"

#include <QElapsedTimer>

#include <memory>
#include <vector>

namespace MediaPlatform {

// A movie read from a media file: its tracks, its duration, and a clock
// that runs at the movie's rate. Nothing is decoded or played out.
class Movie
{
public:
    Movie(std::vector<std::unique_ptr<MovieTrack>> tracks, MovieTimeValue duration, bool active);

    int trackCount() const { return int(m_tracks.size()); }
    // Tracks count from 1; null when there is no such track.
    MovieTrack *track(int index) const;
    bool isActive() const { return m_active; }
    MovieTimeValue duration() const { return m_duration; }

    // Where the clock stands, from 0 to the duration.
    MovieTimeValue currentTime() const;
    FixedRate rate() const { return m_rate; }
    // The rate the movie is meant to play at.
    FixedRate preferredRate() const { return kRateNormal; }
    void setRate(FixedRate rate);

private:
    std::vector<std::unique_ptr<MovieTrack>> m_tracks;
    MovieTimeValue m_duration;
    bool m_active;
    FixedRate m_rate = 0;
    MovieTimeValue m_timeAtRateChange = 0;
    QElapsedTimer m_sinceRateChange;
};

} // namespace MediaPlatform
