#pragma once

#include "ResolveFailure.h"
#include "StreamAddress.h"
#include "StreamLimits.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

class AddressProbe;

// From an address a directory gives, the stream addresses to try, in
// order. Each address is fetched once to see what it is (AddressProbe): a
// bare stream is the address itself, an HLS playlist is a stream of its own
// (marked hls), a playlist's entries are looked at in turn, depth first.
// Playlists naming playlists are followed kMaxDepth levels deep; an entry
// that fails is skipped. When nothing is found, the first failure met says
// why. Only http, https and icy (as http) addresses are ever fetched.
//
// To play, one stream is enough: with firstOnly, the resolution stops at the
// first stream found, and findNext() goes on from there when that one fails
// (a dead first mirror); entries after it cost no connection until then.
//
// finished() comes once per start() or findNext(), from an event of its
// own. Deleting the resolver cancels it and ends its connection.
class AddressResolver : public QObject
{
    Q_OBJECT
public:
    using Failure = ResolveFailure;

    // Levels of playlists followed: a playlist, one it names, one that names.
    static constexpr int kMaxDepth = 3;
    // Entries looked at per playlist, and fetches per resolution.
    static constexpr int kMaxEntriesFollowed = 10;
    static constexpr int kMaxFetches = 25;

    explicit AddressResolver(const QUrl &address, QObject *parent = nullptr);
    ~AddressResolver() override;

    // Before start(): the bounds each fetch keeps.
    void setLimits(const StreamLimits &limits) { m_limits = limits; }
    // Before start(): stop at each stream found (see findNext()).
    void setFirstOnly(bool firstOnly) { m_firstOnly = firstOnly; }
    void start();
    // After finished(): looks further for one more stream; finished() comes
    // again, with one more address, or none when nothing more was found
    // (hasMore() is false then).
    void findNext();
    // Whether entries remain that have not been looked at.
    bool hasMore() const { return !m_pending.isEmpty() && m_fetches < kMaxFetches; }

    QUrl address() const { return m_address; }
    // The streams found, in the order to try them; empty on failure.
    const StreamAddresses &addresses() const { return m_addresses; }
    Failure failure() const { return m_failure; }
    // A sentence for the user; empty unless nothing was found.
    QString errorString() const { return m_errorString; }

Q_SIGNALS:
    void finished();

private:
    struct Pending
    {
        StreamAddress entry;
        int depth = 1; // 1: the address itself
    };

    void probeNext();
    void onProbeFinished();
    // A stream found: true when the resolution stops here.
    bool found(const StreamAddress &address);
    void noteFailure(Failure failure, const QString &why);
    void finish();

    QUrl m_address;
    StreamLimits m_limits;
    bool m_firstOnly = false;
    bool m_started = false;
    bool m_running = false;
    QList<Pending> m_pending; // depth first: a playlist's entries go to the front
    Pending m_current;
    QPointer<AddressProbe> m_probe;
    QSet<QUrl> m_fetched;
    int m_fetches = 0;
    StreamAddresses m_addresses;
    Failure m_failure = Failure::None;
    QString m_errorString;
};
