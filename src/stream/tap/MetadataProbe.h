#pragma once

#include "IcyDeframer.h"
#include "StreamLimits.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

class HttpStream;

// The song a station plays now, learned as a player would: a GET asking for
// ICY metadata, read up to the first metadata block, then closed. Bounded
// whatever the server does (StreamLimits): no more than the interval and one
// block (and never more than songProbeBytes), within one deadline for the
// whole probe that trickling bytes do not move. Only http and https stream
// addresses; a playlist is resolved by the caller first.
class MetadataProbe : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        Pending,
        Song,       // song() holds the title (empty: the station names none now)
        NoMetadata, // the station sends no titles (no icy-metaint)
        Failed,     // errorString() says why
    };
    Q_ENUM(Outcome)

    explicit MetadataProbe(const QUrl &address, QObject *parent = nullptr);
    ~MetadataProbe() override;

    // Before start(): other bounds (tests make them small).
    void setLimits(const StreamLimits &limits) { m_limits = limits; }
    void start();
    void abort();

    QUrl address() const { return m_address; }
    Outcome outcome() const { return m_outcome; }
    QString song() const { return m_song; }
    QString errorString() const { return m_errorString; }
    // Body bytes read, for the benchmarks.
    qint64 bytesRead() const { return m_bytesRead; }

Q_SIGNALS:
    // Once, from an event of its own; the receiver may delete the probe.
    void finished();

private:
    void onHeaders();
    void onReadyRead();
    void onStreamFinished();
    void finish(Outcome outcome, const QString &song = {}, const QString &why = {});

    QUrl m_address;
    QPointer<HttpStream> m_stream;
    QTimer m_deadline;
    StreamLimits m_limits;
    IcyDeframer m_deframer;
    qint64 m_budget = 0;
    qint64 m_bytesRead = 0;
    Outcome m_outcome = Outcome::Pending;
    QString m_song;
    QString m_errorString;
};
