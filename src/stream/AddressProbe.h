#pragma once

#include "ResolveFailure.h"
#include "StreamAddress.h"
#include "StreamLimits.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

class HttpStream;

// One fetch of one address, and what the answer is: a bare stream, an HLS
// playlist, a playlist with entries, or why it is none of them. A stream is
// known from its status line, headers or first bytes, and the connection
// ends there (an Ogg one once its first page tells its codec, within the
// sniffing bound): a live stream is never read as if it were a playlist. A
// playlist is read to its end, up to its limit (an HLS playlist, known from
// its first lines, has a larger one), and the whole answer must come
// within the probe's deadline however slowly its bytes trickle in.
//
// finished() comes once, from an event of its own. Deleting the probe ends
// its connection.
class AddressProbe : public QObject
{
    Q_OBJECT
public:
    enum class Result { Pending, Stream, Hls, Playlist, Failed };

    explicit AddressProbe(const QUrl &url, QObject *parent = nullptr);
    ~AddressProbe() override;

    // Before start(): the bounds to keep (StreamLimits' defaults unless set).
    void setLimits(const StreamLimits &limits) { m_limits = limits; }
    void start();

    QUrl url() const { return m_url; }
    Result result() const { return m_result; }
    // A playlist's entries, resolved against the address that answered.
    const StreamAddresses &entries() const { return m_entries; }
    ResolveFailure failure() const { return m_failure; }
    // A stream found is an Ogg one (by its type or its first bytes).
    bool isOgg() const { return m_ogg; }
    // An Ogg stream's codec; Unknown when its first page did not come or tell.
    OggCodec oggCodec() const { return m_oggCodec; }
    // A sentence for the user; empty unless the probe failed.
    QString errorString() const { return m_errorString; }

    // "404 Not Found", or the bare number for a status without a common name.
    static QString statusText(int status);

Q_SIGNALS:
    void finished();

private:
    void onHeadersReceived();
    void onReadyRead();
    void onStreamFinished();
    void decideFromBody();
    // An Ogg stream: succeeds once its first page tells the codec, or (at
    // the end of what is read) without it.
    void readOggCodec(bool last);
    void succeed(Result result, const StreamAddresses &entries = {});
    void fail(ResolveFailure failure, const QString &why);
    void report();
    void dropStream();

    qint64 bodyLimit() const;

    QUrl m_url;
    StreamLimits m_limits;
    QTimer m_deadline;
    QPointer<HttpStream> m_stream;
    QByteArray m_contentType;
    QByteArray m_body;
    Result m_result = Result::Pending;
    bool m_ogg = false;
    bool m_readingOggPage = false; // a stream, known Ogg, its codec still to read
    OggCodec m_oggCodec = OggCodec::Unknown;
    StreamAddresses m_entries;
    ResolveFailure m_failure = ResolveFailure::None;
    QString m_errorString;
};
