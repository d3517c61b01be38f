/*
 * Holds the playback values and emits one shared changed() signal when a setter alters one. The
 * value is stored before the signal goes out, so a slot reading it back gets the new one. The
 * signal does not say what changed, and setting station and song one after the other emits twice.
 */
#include "PlaybackState.h"

#include <QtGlobal>

PlaybackState::PlaybackState(QObject *parent)
    : QObject(parent)
{
}

void PlaybackState::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT changed();
}

void PlaybackState::setStationName(const QString &name)
{
    if (name == m_stationName)
        return;
    m_stationName = name;
    Q_EMIT changed();
}

void PlaybackState::setSongTitle(const QString &title)
{
    if (title == m_songTitle)
        return;
    m_songTitle = title;
    Q_EMIT changed();
}

void PlaybackState::setIconUrl(const QUrl &url)
{
    if (url == m_iconUrl)
        return;
    m_iconUrl = url;
    Q_EMIT changed();
}

void PlaybackState::setVolume(double volume)
{
    // NaN would never compare equal and would reach the bus as is.
    const double bounded = qIsNaN(volume) ? 0.0 : qBound(0.0, volume, 1.0);
    // qFuzzyCompare is relative and fails near 0, so both sides are shifted by 1.
    if (qFuzzyCompare(1.0 + bounded, 1.0 + m_volume))
        return;
    m_volume = bounded;
    Q_EMIT changed();
}
