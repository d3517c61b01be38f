#pragma once

#include "SampleDirectoryServer.h"

#include <QByteArray>
#include <QList>

// An HLS stream's audio: the tone, cut into a few segments at build time
// in one of the shapes (HlsShapes), looped for ever. Segment n of the
// endless stream is segment n % count() of the loop with its timestamps
// moved on by the loops before it (how depends on the container: see the
// subclasses), so that a client sees one unbroken live stream, not a jump
// back at every turn of the loop.
class HlsSegments
{
public:
    // The shape of hlsUrl(id): AAC in MPEG-TS, mono, 48 kHz.
    static const HlsSegments &instance();
    static const HlsSegments &instance(SampleDirectoryServer::HlsShape shape);

    virtual ~HlsSegments();
    HlsSegments(const HlsSegments &) = delete;
    HlsSegments &operator=(const HlsSegments &) = delete;

    // Segments in one turn of the loop.
    int count() const { return int(m_starts.size()); }
    // Segment n of the endless stream (n >= 0).
    virtual QByteArray segment(qint64 n) const = 0;
    // The init segment (#EXT-X-MAP) that comes before every segment; empty
    // for containers that need none.
    virtual QByteArray initSegment() const { return {}; }
    // Its length in 90 kHz ticks, and where it begins from the stream's start.
    qint64 durationTicks(qint64 n) const;
    qint64 startTicks(qint64 n) const;

    static constexpr qint64 ticksPerSecond = 90000;

protected:
    HlsSegments() = default;
    // A segment file of a shape, as the build made it.
    static QByteArray resource(const QByteArray &shapeName, const QString &fileName);
    // Where each segment of the loop begins and how long the loop is, in
    // units of timescale per second; the first begins at 0.
    void setTiming(const QList<qint64> &starts, qint64 loopLength, qint64 timescale);
    // Where segment n begins, in those units, and the loops before it.
    qint64 start(qint64 n) const;
    qint64 loopLength() const { return m_loopLength; }

private:
    QList<qint64> m_starts;
    qint64 m_loopLength = 0;
    qint64 m_timescale = ticksPerSecond;
};
