#pragma once

#include "DirectoryEntry.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

class MyStations;
class SongProbePool;

// The songs of the My stations marked "Watch", learned while Tunora runs:
// a round every kIntervalMs (the first at start()), of the first
// kMaxStations of them, by metadata probes of a pool of its own (at most
// SongProbePool::kAtOnce at a time, one per server). HLS stations, those
// that are neither http nor https, and the station playing (its song
// comes from the player) are not probed.
class WatchedStationProbes : public QObject
{
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 2 * 60 * 1000;
    static constexpr int kMaxStations = 20;

    explicit WatchedStationProbes(MyStations *stations, QObject *parent = nullptr);
    ~WatchedStationProbes() override;

    // Before start(): another period (tests).
    void setIntervalMs(int ms);
    int intervalMs() const { return m_timer.interval(); }
    void start();
    void stop();
    bool isRunning() const { return m_timer.isActive(); }
    // The station whose song the player tells; empty when none plays.
    void setPlaying(const QString &address) { m_playing = address; }

    // The addresses the last round asked for, in the list's order (tests).
    QList<QUrl> lastRound() const { return m_round; }

Q_SIGNALS:
    // A watched station's song now (empty: it names none or could not be read).
    void learned(const DirectoryEntry &station, const QString &song);

private:
    void probeRound();

    QPointer<MyStations> m_stations;
    SongProbePool *m_pool;
    QTimer m_timer;
    QString m_playing;
    QList<QUrl> m_round;
    QHash<QUrl, DirectoryEntry> m_asked;
};
