#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>

// The HLS stream's audio: the tone, encoded as AAC in a few MPEG-TS
// segments at build time, looped for ever. Segment number n of the endless
// stream is segment n % count() of the loop, with its timestamps (PTS, DTS,
// PCR) moved on by the loops before it and its continuity counters carried
// on, so that a client sees one unbroken live stream, not a jump back at
// every turn of the loop.
class HlsSegments
{
public:
    static const HlsSegments &instance();

    // Segments in one turn of the loop.
    int count() const { return int(m_segments.size()); }
    // Segment n of the endless stream (n >= 0).
    QByteArray segment(qint64 n) const;
    // Its length in 90 kHz ticks, and where it begins from the stream's start.
    qint64 durationTicks(qint64 n) const;
    qint64 startTicks(qint64 n) const;

    static constexpr qint64 ticksPerSecond = 90000;

private:
    struct Segment
    {
        QByteArray bytes;
        qint64 firstPts = 0;
        QHash<int, int> payloadPackets; // PID -> packets that carry payload
    };

    HlsSegments();
    void scan(Segment &segment, bool last);

    QList<Segment> m_segments;
    qint64 m_loopTicks = 0;
};
