#pragma once

#include "TappedStation.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>

#include "TapConsumer.h"

// The stream tap: Tunora holds the one connection to a station and serves
// its audio on loopback to the programs that play and record it, so that
// they need neither TLS (mplayer reads ICY titles only over plain http,
// streamripper cannot read https at all) nor a connection of their own.
//
// Listens on 127.0.0.1, on a free port, from the first open(). Each station
// is served at an address whose path is an unguessable token; anything else
// is answered 404. ICY metadata is read here and put in again, in UTF-8, for
// each program that asks for it. Connections that have not named a station
// yet are few at a time (a local program could otherwise hold every
// descriptor): past the limit, the one waiting longest is closed to make room.
//
// The token reaches the programs in their command line, where other users
// of the machine can read it (/proc/PID/cmdline): streamripper takes its
// address nowhere else, so a playlist file for mplayer or ffmpeg would hide
// nothing. What it opens is little: a station this user opened,
// as its own server sends it to anyone, for as long as it is open.
//
// Stations that drop are reconnected (TappedStation); when the system says
// the network is back, they are tried again at once.
class StreamTap : public QObject
{
    Q_OBJECT
public:
    explicit StreamTap(QObject *parent = nullptr);
    ~StreamTap() override;

    // The loopback address that serves the stream at `upstream`:
    // "http://127.0.0.1:PORT/TOKEN"; the same one while the station is
    // open. Empty when the address is not http, https or icy with a host,
    // or when the tap cannot listen.
    QUrl open(const QUrl &upstream);
    // The loopback address of open() for a program that writes the stream
    // to files (the ripper): it gets metadata blocks closer together, and a
    // name for every song (TapConsumer). station() takes it too.
    static QUrl forRecorder(const QUrl &localUrl);
    // The station behind an upstream address or its loopback one; null
    // when it is not open.
    TappedStation *station(const QUrl &address) const;
    // Lets a station go now: programs connected to it are cut off and its
    // address answers 404 from now on. It is deleted from the next event.
    void close(const QUrl &address);

    quint16 port() const { return m_server.serverPort(); }

    // For every station, open ones too: an idle one waits its idle time
    // from now, connections and programs from now on keep the new bounds.
    void setLimits(const StreamLimits &limits);
    const StreamLimits &limits() const { return m_limits; }
    void setIdleTimeout(int ms);
    // Stations waiting to reconnect try again now.
    void retryNow();
    // Connections open that have not named a station yet.
    int unidentifiedConnections() const;

    static constexpr int kTokenBits = 128;

private:
    void acceptConnections();
    void route(TapConsumer *consumer);
    void watchNetwork();
    void remove(TappedStation *station);
    static QString upstreamKey(const QUrl &upstream);
    static QByteArray newToken();

    QTcpServer m_server;
    StreamLimits m_limits;
    QList<QPointer<TapConsumer>> m_unidentified; // oldest first
    bool m_watchingNetwork = false;
    QHash<QString, TappedStation *> m_byUpstream;
    QHash<QByteArray, TappedStation *> m_byPath; // "/TOKEN"
};
