/*
 * Derives the play position from a stored time plus scaled elapsed time instead of ticking;
 * setRate restarts that measurement.
 */
#include "Movie.h"

#include <algorithm>

namespace MediaPlatform {

Movie::Movie(std::vector<std::unique_ptr<MovieTrack>> tracks, MovieTimeValue duration, bool active)
    : m_tracks(std::move(tracks)), m_duration(std::max(duration, MovieTimeValue(0))), m_active(active)
{
}

MovieTrack *Movie::track(int index) const
{
    if (index < 1 || index > trackCount())
        return nullptr;
    return m_tracks[size_t(index) - 1].get();
}

MovieTimeValue Movie::currentTime() const
{
    if (m_rate == 0 || !m_sinceRateChange.isValid())
        return m_timeAtRateChange;
    // At rate 0x8000, half speed, 500 ms elapsed moves 250 ms.
    const qint64 moved = m_sinceRateChange.elapsed() * m_rate / kRateNormal;
    return MovieTimeValue(std::clamp<qint64>(m_timeAtRateChange + moved, 0, m_duration));
}

void Movie::setRate(FixedRate rate)
{
    // Must precede the new rate, which would otherwise apply to time already played.
    m_timeAtRateChange = currentTime();
    m_rate = rate;
    m_sinceRateChange.start();
}

} // namespace MediaPlatform
