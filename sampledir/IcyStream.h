#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

class QTcpSocket;
class ServerState;

// A live MP3 stream on a socket whose response head has been written:
// the tone audio looped, paced at its bit rate after a short start burst,
// with an ICY metadata block every metaInterval audio bytes when the client
// asked for metadata.
class IcyStream : public QObject
{
    Q_OBJECT
public:
    static constexpr int metaInterval = 16000;
    static constexpr int burstSeconds = 2;

    struct Options
    {
        QStringList titles;     // looped; changes every titleIntervalS of audio
        bool metadata = false;
        int titleIntervalS = 3;
        int durationS = 0;      // 0 = endless
    };

    IcyStream(QTcpSocket *socket, const Options &options, ServerState &state, QObject *parent = nullptr);
    ~IcyStream() override;

    // The metadata block for a title: one length byte (in 16-byte units),
    // then "StreamTitle='...';" padded with NUL bytes. The text is
    // ISO-8859-1, as stream clients expect by default (streamripper reads
    // it so unless told otherwise); other characters become '?'.
    static QByteArray metadataBlock(const QString &title);

    // The title in the metadata block that follows audio byte position
    // blockEnd (a multiple of metaInterval), for a stream of this byte rate.
    static int titleIndexAt(qint64 blockEnd, int bytesPerSecond, int titleIntervalS, int titleCount);

private:
    void pump();
    void write(const QByteArray &bytes);

    QTcpSocket *m_socket;
    Options m_options;
    ServerState &m_state;
    QElapsedTimer m_clock;
    QTimer m_ticker;
    qint64 m_audioSent = 0;
};
