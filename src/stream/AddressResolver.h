#pragma once

#include "ResolveFailure.h"
#include "StreamAddress.h"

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
// finished() comes once, from an event of its own, never inside start().
// Deleting the resolver cancels it and ends its connection.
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

    // Before start(): how long each fetch may wait for the next byte.
    void setStallTimeout(int ms) { m_stallTimeoutMs = ms; }
    void start();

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
    void noteFailure(Failure failure, const QString &why);
    void finish();

    QUrl m_address;
    int m_stallTimeoutMs = 0;
    bool m_started = false;
    QList<Pending> m_pending; // depth first: a playlist's entries go to the front
    Pending m_current;
    QPointer<AddressProbe> m_probe;
    QSet<QUrl> m_fetched;
    int m_fetches = 0;
    StreamAddresses m_addresses;
    Failure m_failure = Failure::None;
    QString m_errorString;
};
