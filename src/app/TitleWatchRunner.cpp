/*
 * Songs come to one TitleWatcher by three paths: probe results, the session's current song and a
 * directory's listing. Its matched signal returns here, where each match gets a key and ends in a
 * notification, at once or after the outcome of a recording is known. The notifier hands back only
 * that key, so m_notified is what turns a chosen Play into a station again.
 */
#include "TitleWatchRunner.h"

#include "Format.h"
#include "HtmlText.h"
#include "Localisation.h"
#include "PlaybackSession.h"
#include "RecordingFolderChoice.h"
#include "RipRequest.h"
#include "Station.h"
#include "StationRecord.h"
#include "TitleWatcher.h"
#include "UntilSongChanges.h"
#include "WatchList.h"
#include "WatchNotifier.h"
#include "WatchedStationProbes.h"

TitleWatchRunner::TitleWatchRunner(WatchList *watches, MyStations *stations, PlaybackSession *session,
                                   SongProbePool *pool, const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_watches(watches), m_session(session), m_watcher(new TitleWatcher(this)),
      m_probes(new WatchedStationProbes(stations, pool, this)), m_notifier(new WatchNotifier(bus, this))
{
    connect(m_watches, &WatchList::changed, this, &TitleWatchRunner::watchesChanged);
    connect(m_session, &PlaybackSession::changed, this, &TitleWatchRunner::sessionChanged);
    connect(m_probes, &WatchedStationProbes::learned, m_watcher, &TitleWatcher::learned);
    connect(m_watcher, &TitleWatcher::matched, this, &TitleWatchRunner::matched);
    connect(m_notifier, &WatchNotifier::playRequested, this, &TitleWatchRunner::play);
    // Once a notification is done its key is forgotten, and play() with that key then does
    // nothing.
    connect(m_notifier, &WatchNotifier::done, this, [this](quint64 key) { m_notified.remove(key); });
    // The watcher has its list before start(), so the session's and the directory's songs are
    // matched from construction on; only the probes wait.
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
    // A watch list already destroyed counts as an empty one, which stops the probes below.
    const QList<TitleWatch> watches = m_watches ? m_watches->watches() : QList<TitleWatch>();
    m_watcher->setWatches(watches);
    if (!m_started)
        return;
    // Probes already running are left alone, so adding a second title does not start them over.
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
    // Keys count up from 1 and are not reused, so a late Play on an old notification cannot reach
    // a newer match's station.
    const quint64 key = ++m_lastKey;
    m_notified.insert(key, station);
    // The name may hold HTML entities: "Rock &amp; Roll" is shown as "Rock & Roll". A blank one
    // gives way to the address.
    QString name = HtmlText::decodeEntities(station.streamDescription).trimmed();
    if (name.isEmpty())
        name = station.urlPlaylist;
    if (watch.alsoRecord)
        record(key, station, song, name);
    else
        m_notifier->notify(key, song, name);
}

void TitleWatchRunner::record(quint64 key, const DirectoryEntry &station, const QString &song, const QString &name)
{
    // Never a folder sheet from out of the blue: the one chosen last, or none.
    const QString folder = RecordingFolderChoice::chosenFolder();
    const std::shared_ptr<Station> recorded = folder.isEmpty() ? nullptr : Station::create(station);
    if (!recorded) {
        m_notifier->notify(key, song, name,
                           folder.isEmpty()
                               ? L("Not recorded: no folder has been chosen for recordings yet.")
                               : L("Not recorded: the station could not be located."));
        return;
    }
    // The outcome may come after this object is gone; the guarded pointer is null then and the
    // callback does nothing.
    const QPointer<TitleWatchRunner> alive(this);
    RipRequest::startInFolder(recorded, folder, [alive, key, song, name](Recording *recording, const QString &why) {
        if (!alive)
            return;
        if (recording)
            new UntilSongChanges(recording, alive);
        alive->m_notifier->notify(key, song, name,
                                  recording ? L("Recording until the song changes.")
                                            : Format::format(L("Not recorded: %@"), why));
    });
}

void TitleWatchRunner::play(quint64 key)
{
    const auto it = m_notified.constFind(key);
    if (it == m_notified.cend())
        return;
    // A copy, since the entry may leave m_notified while the receivers of playRequested run.
    const DirectoryEntry station = *it;
    // The station playing already goes on as it is.
    const std::optional<DirectoryEntry> &playing = m_session->entry();
    // The address alone does not settle it: a session that holds this station but is not active
    // has it played again.
    if (m_session->isActive() && playing && StationRecord::sameAddress(playing->urlPlaylist, station.urlPlaylist))
        return;
    Q_EMIT playRequested(station);
}
