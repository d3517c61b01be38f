#pragma once

#include "IcyInterleaver.h"
#include "StreamLimits.h"
#include "TapRequest.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <optional>

class QTcpSocket;

// One program connected to the tap: reads its request, then writes it one
// station's stream, with ICY metadata blocks when it asked for them and the
// station has them. Its queue is bounded: a program that reads too slowly
// is cut off rather than let memory grow or hold up the others. It deletes
// itself once its connection has gone.
class TapConsumer : public QObject
{
    Q_OBJECT
public:
    // The interval of the metadata blocks the tap puts in.
    static constexpr int kMetaInterval = 8192;
    // The same for a recorder. The ripper keeps the last three blocks back
    // until it knows which song they belong to, and a stop loses them:
    // short blocks make that a fraction of a second at common bit rates,
    // and put a song's end nearer to where the station changed its title.
    static constexpr int kRecorderMetaInterval = 2048;
    TapConsumer(QTcpSocket *socket, const StreamLimits &limits, QObject *parent = nullptr);
    ~TapConsumer() override;

    // Once requestReceived() has come.
    const TapRequest &request() const { return *m_request; }

    // Answers with the stream: status line and these header lines ("Name:
    // value\r\n" each), plus icy-metaint when the station has metadata to
    // offer and the program asked for it. A recorder is given `untitled`
    // (the station's name) as the title where the station has none, so
    // that no song it writes is named " - ".
    void startStream(const QByteArray &headerLines, bool offerMetadata, const QString &untitled);
    bool isStreaming() const { return m_streaming; }
    // Audio to pass on; `title` is the station's title as it goes out.
    void sendAudio(const QByteArray &audio, const QString &title);
    // The stream has ended: the connection closes after what is queued.
    void finish();
    // An answer without a stream (an error status), then the end.
    void refuse(int status);
    // Closes the connection now, nothing more sent.
    void cutOff();
    // Whether the program has sent its request (a valid one or not).
    bool hasAsked() const { return m_request.has_value(); }

    qint64 bytesSent() const { return m_bytesSent; }

Q_SIGNALS:
    void requestReceived();
    // The connection has closed or was cut off; sent once.
    void gone();

private:
    void readRequest();
    void write(const QByteArray &bytes);
    void end();

    QPointer<QTcpSocket> m_socket;
    QByteArray m_head;
    std::optional<TapRequest> m_request;
    std::optional<IcyInterleaver> m_interleaver;
    QString m_untitled; // a recorder's title while the station has none
    QTimer m_deadline; // for the request head, and for the last bytes after finish()
    StreamLimits m_limits;
    qint64 m_bytesSent = 0;
    bool m_streaming = false;
    bool m_finishing = false;
    bool m_gone = false;
};
