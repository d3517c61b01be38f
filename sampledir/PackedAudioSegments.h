#pragma once

#include "HlsSegments.h"

// HLS segments of packed audio (RFC 8216, 3.4): ADTS frames of AAC, with an
// ID3 tag in front whose PRIV frame gives the timestamp of the first sample
// (com.apple.streaming.transportStreamTimestamp), as the format asks. The
// tag is made for every segment of the endless stream, so its timestamps
// run on across the loop.
class PackedAudioSegments : public HlsSegments
{
public:
    explicit PackedAudioSegments(const QByteArray &shapeName);

    QByteArray segment(qint64 n) const override;

    // The ID3 tag that tells a segment's first timestamp (90 kHz, 33 bits).
    static QByteArray timestampTag(qint64 ticks);

    // The timestamp of the stream's first sample, as the MPEG-TS muxer sets its own.
    static constexpr qint64 firstTimestamp = 126000;

private:
    QList<QByteArray> m_segments; // the ADTS frames alone
};
