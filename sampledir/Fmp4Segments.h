#pragma once

#include "HlsSegments.h"

// HLS segments of fragmented MP4: an init segment (ftyp, moov) and media
// segments of one fragment each (styp, sidx, moof, mdat). A looped segment
// has its decode time (tfdt) and presentation time (sidx) moved on by the
// loops before it, and its fragment sequence number (mfhd) counts on.
class Fmp4Segments : public HlsSegments
{
public:
    explicit Fmp4Segments(const QByteArray &shapeName);

    QByteArray segment(qint64 n) const override;
    QByteArray initSegment() const override { return m_init; }

private:
    struct Fragment
    {
        QByteArray bytes;
        qint64 decodeTime = 0; // tfdt, in the track's timescale
        qint64 duration = 0;   // the sum of its samples' durations
    };

    static Fragment readFragment(const QByteArray &bytes);

    QByteArray m_init;
    QList<Fragment> m_fragments;
};
