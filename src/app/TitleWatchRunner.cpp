#include "TitleWatchRunner.h"

#include "HtmlText.h"
#include "PlaybackSession.h"
#include "StationRecord.h"
#include "TitleWatcher.h"
#include "WatchList.h"
#include "WatchNotifier.h"
#include "WatchedStationProbes.h"

TitleWatchRunner::TitleWatchRunner(WatchList *watches, MyStations *stations, PlaybackSession *session,
                                   const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_watches(watches), m_session(session), m_watcher(new TitleWatcher(this)),
      m_probes(new WatchedStationProbes(stations, this)), m_notifier(new WatchNotifier(bus, this))
{
    connect(m_watches, &WatchList::changed, this, &TitleWatchRunner::watchesChanged);
    connect(m_session, &PlaybackSession::changed, this, &TitleWatchRunner::sessionChanged);
    connect(m_probes, &WatchedStationProbes::learned, m_watcher, &TitleWatcher::learned);
    connect(m_watcher, &TitleWatcher::matched, this, &TitleWatchRunner::matched);
    connect(m_notifier, &WatchNotifier::playRequested, this, &TitleWatchRunner::play);
    connect(m_notifier, &WatchNotifier::done, this, [this](quint64 key) { m_notified.remove(key); });
    m_watcher->setWatches(m_watches->watches());
}

TitleWatchRunner::~TitleWatchRunner() = default;

void TitleWatchRunner::start()
{
    m_started = true;
    watchesChanged();
}

void TitleWatchRunner::watchesChanged()
{
    const QList<TitleWatch> watches = m_watches ? m_watches->watches() : QList<TitleWatch>();
    m_watcher->setWatches(watches);
    if (!m_started)
        return;
    if (watches.isEmpty())
        m_probes->stop();
    else if (!m_probes->isRunning())
        m_probes->start();
}

void TitleWatchRunner::directorySongs(const QList<DirectoryEntry> &stations)
{
    if (m_watcher->watches().isEmpty())
        return;
    for (const DirectoryEntry &station : stations)
        m_watcher->learned(station, station.currentSong);
}

void TitleWatchRunner::sessionChanged()
{
    const std::optional<DirectoryEntry> &entry = m_session->entry();
    m_probes->setPlaying(entry ? entry->urlPlaylist : QString());
    if (entry)
        m_watcher->learned(*entry, m_session->song());
}

void TitleWatchRunner::matched(const DirectoryEntry &station, const QString &song, const TitleWatch &watch)
{
    Q_UNUSED(watch);
    const quint64 key = ++m_lastKey;
    m_notified.insert(key, station);
    const QString name = HtmlText::decodeEntities(station.streamDescription).trimmed();
    m_notifier->notify(key, song, name.isEmpty() ? station.urlPlaylist : name);
}

void TitleWatchRunner::play(quint64 key)
{
    const auto it = m_notified.constFind(key);
    if (it == m_notified.cend())
        return;
    const DirectoryEntry station = *it;
    // The station playing already goes on as it is.
    const std::optional<DirectoryEntry> &playing = m_session->entry();
    if (m_session->isActive() && playing && StationRecord::sameAddress(playing->urlPlaylist, station.urlPlaylist))
        return;
    Q_EMIT playRequested(station);
}
