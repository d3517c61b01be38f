#pragma once

#include "OggHeaderPages.h"
#include "ReconnectBackoff.h"
#include "StreamLimits.h"
#include "TapConsumer.h"
#include "UpstreamReader.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

class HttpStream;

// One station served by the stream tap: the one upstream connection to it,
// opened when the first program connects and closed when the last leaves,
// and the programs it feeds. Carries the station's live state: its title
// (from ICY metadata or Ogg comments), its name, genre and bit rate from
// the answer's headers, and the end of its stream.
//
// A station that has played and then drops (the connection breaks, the
// server ends the stream or stops sending audio, an error answer) is
// reconnected, with growing waits, while its programs stay connected: they
// hear a gap, not an end. It ends for good when it answers that it is gone
// (404, 410, a web page) or has been away longer than the limits allow.
//
// Made and owned by StreamTap; it goes away when nobody has been connected
// for the tap's idle time, or when the tap closes it (hold it in a
// QPointer). Receivers of its signals must not delete it: use
// StreamTap::close(), which ends it from the next event.
class TappedStation : public QObject
{
    Q_OBJECT
public:
    TappedStation(const QUrl &upstream, const QUrl &localUrl, const StreamLimits &limits, QObject *parent = nullptr);
    ~TappedStation() override;

    QUrl upstream() const { return m_upstreamUrl; }
    // The loopback address that serves this station.
    QUrl localUrl() const { return m_localUrl; }

    // Null until the station has announced a title.
    QString title() const { return m_title; }
    // From the answer's icy-name, icy-genre, icy-br; empty or 0 until known.
    QString name() const { return m_name; }
    QString genre() const { return m_genre; }
    int bitRate() const { return m_bitRate; }
    QByteArray contentType() const { return m_contentType; }

    // Programs connected right now, and whether the upstream connection is open.
    int consumerCount() const { return int(m_consumers.size()); }
    bool isConnected() const { return m_upstream != nullptr; }

    // Between a drop and the audio flowing again: which attempt is under
    // way or waited for (1 for the first), and how long the station has
    // been away (milliseconds).
    bool isReconnecting() const { return m_backoff.isRetrying(); }
    int attempt() const { return m_backoff.attempt(); }
    qint64 awayMs() const { return m_backoff.awayMs(); }
    // Tries again now rather than at the end of the wait (the network is back).
    void retryNow();
    // The last end was for good: the station answered that it is gone (404,
    // 410, a web page) or stayed away past the limit; not a first connection
    // that failed.
    bool isGone() const { return m_gone; }

    // For the tap: a program whose request named this station.
    void addConsumer(TapConsumer *consumer);
    // For the tap: its address has been handed out again. An idle station
    // waits the whole idle time anew for the program to connect.
    void handedOut();
    // New limits; an idle station waits its idle time from now.
    void setLimits(const StreamLimits &limits);
    // While nobody is connected, what is left of the idle time; else -1.
    int idleRemainingMs() const { return m_idleTimer.remainingTime(); }

Q_SIGNALS:
    void titleChanged(const QString &title);
    // Name, genre, bit rate and content type are known (again, after a reconnection).
    void infoChanged();
    // The station has dropped (reason: a sentence for the user); its
    // programs stay connected while it is reconnected.
    void dropped(const QString &reason);
    // Attempt n to reach it again begins now.
    void reconnecting(int attempt);
    // Audio flows again after a drop.
    void reconnected();
    // The station's stream has ended or failed for good, with a sentence
    // for the user; every program connected has seen its end. A program
    // that connects afterwards opens a new connection to the station.
    void ended(const QString &reason);
    // Nobody has been connected for the idle time: the tap lets it go.
    void idle();

private:
    void connectUpstream();
    void onUpstreamHeaders();
    void onUpstreamData();
    void onUpstreamFinished();
    void relay(const QList<UpstreamReader::Piece> &pieces);
    // The connection is lost: reconnect if the station has played, else end.
    void lose(const QString &reason);
    enum class End { Failed, Gone };
    void endStream(const QString &reason, End end);
    void closeUpstream();
    void removeConsumer(TapConsumer *consumer);
    QByteArray headerLines() const;
    // The title a recorder hears for a song the station gives none: the
    // station's name, else its server's.
    QString untitledName() const;

    QUrl m_upstreamUrl;
    QUrl m_localUrl;
    StreamLimits m_limits;
    HttpStream *m_upstream = nullptr;
    UpstreamReader m_reader;
    OggHeaderPages m_oggHeaders; // for programs that join an Ogg stream mid-way
    bool m_headersKnown = false;  // of this connection
    bool m_streamStarted = false; // the programs have had their answer's head
    bool m_played = false;        // audio came since the station was opened or last ended
    QList<QPointer<TapConsumer>> m_consumers;
    QTimer m_idleTimer;
    QTimer m_silence;   // no audio this long: dropped
    ReconnectBackoff m_backoff;
    bool m_gone = false;
    QString m_lastReason;
    QString m_title;
    QString m_name;
    QString m_genre;
    int m_bitRate = 0;
    QByteArray m_contentType;
};
