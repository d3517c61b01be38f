#pragma once

#include "HlsSegments.h"

#include <QHash>

// HLS segments of AAC in MPEG-TS. A looped segment has its PTS, DTS and
// PCR moved on by the loops before it and its continuity counters carried on.
class TsSegments : public HlsSegments
{
public:
    explicit TsSegments(const QByteArray &shapeName);

    QByteArray segment(qint64 n) const override;

private:
    struct Segment
    {
        QByteArray bytes;
        qint64 firstPts = 0;
        QHash<int, int> payloadPackets; // PID -> packets that carry payload
    };

    // Notes where the segment's audio begins and how many packets each PID
    // fills; returns where its audio ends.
    static qint64 scan(Segment &segment);

    QList<Segment> m_segments;
};
