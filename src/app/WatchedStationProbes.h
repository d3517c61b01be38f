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
// kMaxStations of them, through the probe pool the tables use (so that all
// of Tunora's probes keep its bounds: StreamLimits::songProbesAtOnce at a time, one
// per server); a song the pool learned lately serves the round as it is.
// HLS stations, those that are neither http nor https, and the station
// playing (its song comes from the player) are not probed.
class WatchedStationProbes : public QObject
{
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 2 * 60 * 1000;
    static constexpr int kMaxStations = 20;

    // Neither is owned.
    WatchedStationProbes(MyStations *stations, SongProbePool *pool, QObject *parent = nullptr);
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
    QPointer<SongProbePool> m_pool; // may go first, with the owner of both
    QTimer m_timer;
    quint64 m_roundNumber = 0; // a round's known songs are told from an event of its own
    QString m_playing;
    QList<QUrl> m_round;
    QHash<QUrl, DirectoryEntry> m_asked;
};
