#pragma once

#include "DirectoryEntry.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class IcecastSource;
class SongProbePool;

// Who plays this now: the stations whose song holds a text (letter case and
// accents aside), looked for in three places at once. The Icecast
// directory's current songs, from a yp.xml at most five minutes old; My
// stations, by probe; and the first hundred rows of the list shown, by
// probe where the list names no song. Results come as they are found, each
// station once, grouped by where they were found.
class SongSearch : public QObject
{
    Q_OBJECT
public:
    enum class Source { MyStations, List, IcecastDirectory };
    struct Result
    {
        DirectoryEntry station; // its currentSong the song found
        Source source;
    };

    static constexpr qsizetype kListRowsProbed = 100;
    static constexpr qint64 kIcecastFreshSeconds = 5 * 60;

    // Probes go through the pool (not owned), within its bounds.
    explicit SongSearch(SongProbePool *pool, QObject *parent = nullptr);
    ~SongSearch() override;

    // The Icecast directory searched from now on; an empty address leaves
    // it out (the list shown is that directory already, say).
    void setIcecastUrl(const QUrl &url);
    // How old the Icecast directory's songs may be (kIcecastFreshSeconds
    // unless set; tests make it shorter).
    void setIcecastFreshSeconds(qint64 seconds) { m_icecastFreshSeconds = seconds; }

    // Begins a search, in place of one under way; a blank text finds
    // nothing. resultsChanged() follows each station found, finished() once.
    // listName: what the list is, as a result found there says ("Jazz").
    void start(const QString &text, const QList<DirectoryEntry> &myStations, const QList<DirectoryEntry> &list,
               const QString &listName);
    void cancel();

    QString text() const { return m_text; }
    const QList<Result> &results() const { return m_results; }
    // The stations found, in order, each with its song and, as its usage,
    // where it was found (for a table's audience column).
    QList<DirectoryEntry> stations() const;
    bool isFinished() const { return m_finished; }
    // Why a place could not be searched (or was searched in an older
    // copy), one sentence each.
    const QStringList &problems() const { return m_problems; }
    // Whether the last search read the Icecast directory's songs.
    bool icecastSearched() const { return m_icecastSearched; }

    // Where a result was found, as the window says it.
    QString sourceName(Source source) const;

Q_SIGNALS:
    void resultsChanged();
    void finished();

private:
    void probe(const QList<DirectoryEntry> &entries, Source source);
    void onLearned(const QUrl &address, const QString &song);
    void searchIcecast();
    void onIcecastAnswered();
    void onIcecastFailed(const QString &reason);
    void add(const DirectoryEntry &station, const QString &song, Source source);
    void finishWhenDone();
    void reportSoon();

    QPointer<SongProbePool> m_pool; // may go first, with the owner of both
    QUrl m_icecastUrl;
    qint64 m_icecastFreshSeconds = kIcecastFreshSeconds;
    std::unique_ptr<IcecastSource> m_icecast;
    bool m_icecastPending = false;
    bool m_icecastSearched = false;
    QString m_text;
    QString m_listName;
    QString m_wanted; // the text folded
    // Stations waiting for their probe, by address.
    QHash<QUrl, QPair<DirectoryEntry, Source>> m_probing;
    QList<Result> m_results;
    QStringList m_problems;
    bool m_finished = true;
    bool m_reportDue = false;
    quint64 m_generation = 0; // a search begun anew makes the older one's events report nothing
};
