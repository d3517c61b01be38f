#pragma once

#include "LiveStream.h"
#include "SampleDirectoryServer.h"

#include <QStringList>

// A live MP3 stream: the tone audio looped, paced at its bit rate after a
// short start burst, with an ICY metadata block every metaInterval audio
// bytes (its own interval when the address names one) when the client
// asked for metadata.
class IcyStream : public LiveStream
{
    Q_OBJECT
public:
    static constexpr int metaInterval = 16000;
    // The intervals a station may be given (those real servers use).
    static bool isKnownInterval(int interval);

    struct Options
    {
        QStringList titles;     // looped; changes every titleIntervalS of audio
        bool metadata = false;
        int metaInterval = IcyStream::metaInterval;
        int titleIntervalS = 3;
        int durationS = 0;      // 0 = endless
        int stallS = 0;         // falls silent after this long; 0 = never
        SampleDirectoryServer::TitleEncoding titleEncoding = SampleDirectoryServer::TitleEncoding::Utf8;
    };

    IcyStream(QTcpSocket *socket, const Options &options, ServerState &state, QObject *parent = nullptr);

    // The metadata block for a title: one length byte (in 16-byte units),
    // then "StreamTitle='...';" padded with NUL bytes, at most 255 units
    // (a longer text is cut, terminator and all, as a server would). The
    // title is UTF-8, or Windows-1252 where characters beyond it become '?'.
    // Quotes inside the title are sent as they are: ICY has no escapes.
    static QByteArray metadataBlock(const QString &title,
                                    SampleDirectoryServer::TitleEncoding encoding
                                    = SampleDirectoryServer::TitleEncoding::Utf8);

    // The title in the metadata block that follows audio byte position
    // blockEnd (a multiple of interval), for a stream of this byte rate.
    static int titleIndexAt(qint64 blockEnd, int bytesPerSecond, int titleIntervalS, int titleCount,
                            int interval = metaInterval);
    // The start burst a stream needs so that its first metadata block comes
    // at once, as a real server's burst (64 KiB by default in Icecast) gives it.
    static int burstMsFor(int interval, int bytesPerSecond);

protected:
    void pump() override;

private:
    Options m_options;
    qint64 m_audioSent = 0;
};
