#pragma once

#include "DirectoryEntry.h"
#include "TitleWatch.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QPointer>

class MyStations;
class PlaybackSession;
class SongProbePool;
class TitleWatcher;
class WatchList;
class WatchNotifier;
class WatchedStationProbes;

// The title watch while Tunora runs: the songs learned from the station
// playing, from probes of the My stations marked "Watch" and from a
// directory's listing (the Icecast directory's, on each refresh) are
// matched against the watch list, and each match is a desktop
// notification whose Play action plays the station. A watch that also
// records begins a recording of the station (through Rip's path, into the
// folder last chosen for recordings) that ends when the song changes; with
// no folder chosen yet it records nothing and the notification says so.
// Nothing is probed while no title is watched.
class TitleWatchRunner : public QObject
{
    Q_OBJECT
public:
    // None of the four is owned (the pool is the one the tables' probes
    // use); the notifications go over `bus`.
    TitleWatchRunner(WatchList *watches, MyStations *stations, PlaybackSession *session, SongProbePool *pool,
                     const QDBusConnection &bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);
    ~TitleWatchRunner() override;

    // Begins the probes of the watched stations.
    void start();
    // The songs a directory names now for its stations.
    void directorySongs(const QList<DirectoryEntry> &stations);

    TitleWatcher *watcher() const { return m_watcher; }
    WatchedStationProbes *probes() const { return m_probes; }
    WatchNotifier *notifier() const { return m_notifier; }

Q_SIGNALS:
    // Play was chosen on a notification of a station that does not play now.
    void playRequested(const DirectoryEntry &station);

private:
    void watchesChanged();
    void sessionChanged();
    void matched(const DirectoryEntry &station, const QString &song, const TitleWatch &watch);
    void play(quint64 key);
    // Records the station, then notifies with how that went.
    void record(quint64 key, const DirectoryEntry &station, const QString &song, const QString &name);

    QPointer<WatchList> m_watches;
    QPointer<PlaybackSession> m_session;
    TitleWatcher *m_watcher;
    WatchedStationProbes *m_probes;
    WatchNotifier *m_notifier;
    bool m_started = false;
    // The stations of the notifications still shown, by their keys.
    QHash<quint64, DirectoryEntry> m_notified;
    quint64 m_lastKey = 0;
};
