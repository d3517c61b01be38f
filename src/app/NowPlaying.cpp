/*
 * Joins station, song and status into one line with dashes; a song wins over a status, and empty
 * parts leave no stray dash.
 */
#include "NowPlaying.h"

namespace {
const QString kDash = QStringLiteral(" \u2014 ");
}

QString NowPlaying::line() const
{
    if (song.isEmpty() && !status.isEmpty())
        return station.isEmpty() ? status : station + kDash + status;
    if (song.isEmpty())
        return station;
    if (station.isEmpty())
        return song;
    return song + kDash + station;
}

QString NowPlaying::windowTitle(const QString &idleTitle) const
{
    const QString playing = line();
    return playing.isEmpty() ? idleTitle : playing + kDash + QStringLiteral("Tunora");
}
