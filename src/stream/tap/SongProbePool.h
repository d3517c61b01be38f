#pragma once

#include "StreamLimits.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

class SongLookup;

// The songs of the stations a list shows, learned by metadata probes: at
// most StreamLimits::songProbesAtOnce at a time and one per server, each
// song kept songKeepMs. Each
// asker (a table, a search) says which stations it wants, most wanted
// first (the rows on screen); what is wanted is every asker's, the first
// asker's first. A station no asker wants any more has its probe cancelled.
class SongProbePool : public QObject
{
    Q_OBJECT
public:
    explicit SongProbePool(QObject *parent = nullptr);
    ~SongProbePool() override;

    // The addresses (streams or playlists) whose songs the asker wants now,
    // in place of those it wanted before; an asker that goes wants nothing.
    void want(const QObject *asker, const QList<QUrl> &addresses);
    // The same for the pool's own asker (a single user of the pool).
    void want(const QList<QUrl> &addresses) { want(this, addresses); }
    // A song learned another way (the station playing says it): kept as a
    // probe's would be, and told; a probe of the address under way ends.
    void tell(const QUrl &address, const QString &song);
    // The song learned for an address within songKeepMs: empty when the
    // station names none; nothing when unknown or older.
    std::optional<QString> song(const QUrl &address) const;
    // Lookups under way, for tests and benchmarks.
    int running() const { return int(m_running.size()); }
    // Before want(): a shorter keeping time (tests).
    void setKeepMs(int ms) { m_limits.songKeepMs = ms; }

Q_SIGNALS:
    // A song learned (empty: the station names none, sends no titles, or
    // could not be read), from an event of its own.
    void learned(const QUrl &address, const QString &song);

private:
    struct Known
    {
        QString song;
        QDeadlineTimer fresh;
    };

    void update();
    void startWaiting();
    void onFinished(SongLookup *lookup);

    StreamLimits m_limits;
    // Each asker's addresses, askers in the order they first asked.
    QList<QPair<const QObject *, QList<QUrl>>> m_wants;
    QHash<QUrl, Known> m_known;
    QList<QUrl> m_waiting;
    QHash<QUrl, SongLookup *> m_running;
};
