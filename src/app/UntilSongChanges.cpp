/*
 * Follows one recording through its signals: each change leads to check(), and a different song or
 * the timer leads to stop(). Both ways, and the recording's own end, finish in deleteLater(), so
 * the object must be on the heap.
 */
#include "UntilSongChanges.h"

#include "Recording.h"

UntilSongChanges::UntilSongChanges(Recording *recording, QObject *parent)
    : QObject(parent), m_recording(recording)
{
    m_longest.setSingleShot(true);
    connect(&m_longest, &QTimer::timeout, this, &UntilSongChanges::stop);
    m_longest.start(kLongestMs);
    if (!m_recording) {
        deleteLater();
        return;
    }
    connect(m_recording, &Recording::changed, this, &UntilSongChanges::check);
    connect(m_recording, &Recording::ended, this, &QObject::deleteLater);
    connect(m_recording, &QObject::destroyed, this, &QObject::deleteLater);
    check();
}

void UntilSongChanges::check()
{
    if (!m_recording)
        return;
    const QString song = m_recording->currentSong().trimmed();
    if (song.isEmpty())
        return;
    // With titles “A”, “A”, “B”, the first is remembered, the second ignored and the third stops
    // the recording. Empty titles never count as a change.
    if (m_song.isEmpty())
        m_song = song;
    else if (song != m_song)
        stop();
}

void UntilSongChanges::stop()
{
    m_longest.stop();
    // A recording already ending by itself is not stopped again.
    if (m_recording && m_recording->state() == Recording::kRunning)
        m_recording->stopRip();
    deleteLater();
}
