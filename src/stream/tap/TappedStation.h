#pragma once

#include "IcyDeframer.h"
#include "TapConsumer.h"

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
// from the ICY metadata, its name, genre and bit rate from the answer's
// headers, and the end of its stream.
//
// Made and owned by StreamTap; it goes away when nobody has been connected
// for the tap's idle time, or when the tap closes it (hold it in a
// QPointer). Receivers of its signals must not delete it: use
// StreamTap::close(), which ends it from the next event.
class TappedStation : public QObject
{
    Q_OBJECT
public:
    struct Settings
    {
        int stallTimeoutMs = 30000;         // nothing from the station this long ends it
        int idleTimeoutMs = 60000;          // without programs this long, it goes
        qint64 queueLimit = TapConsumer::kDefaultQueueLimit; // a program's unsent bytes before it is cut off
    };

    TappedStation(const QUrl &upstream, const QUrl &localUrl, const Settings &settings, QObject *parent = nullptr);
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

    // For the tap: a program whose request named this station.
    void addConsumer(TapConsumer *consumer);
    // For the tap: its address has been handed out again. An idle station
    // waits the whole idle time anew for the program to connect.
    void handedOut();
    // A new idle time; an idle station waits it from now.
    void setIdleTimeout(int ms);
    // While nobody is connected, what is left of the idle time; else -1.
    int idleRemainingMs() const { return m_idleTimer.remainingTime(); }

Q_SIGNALS:
    void titleChanged(const QString &title);
    // Name, genre, bit rate and content type are known (again, after a reconnection).
    void infoChanged();
    // The station's stream has ended or failed, with a sentence for the
    // user; every program connected has seen its end. A program that
    // connects afterwards opens a new connection to the station.
    void ended(const QString &reason);
    // Nobody has been connected for the idle time: the tap lets it go.
    void idle();

private:
    void connectUpstream();
    void onUpstreamHeaders();
    void onUpstreamData();
    void onUpstreamFinished();
    void endStream(const QString &reason);
    void closeUpstream();
    void removeConsumer(TapConsumer *consumer);
    QByteArray headerLines() const;

    QUrl m_upstreamUrl;
    QUrl m_localUrl;
    Settings m_settings;
    HttpStream *m_upstream = nullptr;
    IcyDeframer m_deframer;
    bool m_headersKnown = false;
    QList<QPointer<TapConsumer>> m_consumers;
    QTimer m_idleTimer;
    QString m_title;
    QString m_name;
    QString m_genre;
    int m_bitRate = 0;
    QByteArray m_contentType;
};
