/*
 * Makes an endless live MPEG-TS stream out of a fixed set of segments. The constructor loads them
 * and has scan() find each one's first timestamp, end time and payload packets per PID, from which
 * the loop's timing is set. segment() then copies a stored segment and rewrites its clocks and
 * continuity counters to fit the position asked for. Nothing is remembered between calls, so
 * segments can be asked for in any order and repeatedly. Broken resources stop the program at
 * construction.
 */
#include "TsSegments.h"

#include <iterator>

namespace {

constexpr qsizetype packetSize = 188;
constexpr qint64 timestampRange = qint64(1) << 33; // PTS, DTS and the PCR base wrap here
constexpr int nullPid = 0x1fff;

struct Packet
{
    int pid = 0;
    bool unitStart = false;
    bool payload = false;
    qsizetype payloadOffset = 4; // within the packet
};

// The PID is 13 bits across two bytes: 0x41, 0x00 gives 256 with unitStart set. An adaptation
// field pushes the payload back by its length byte and its content, so a length of 7 gives offset
// 12.
Packet readPacket(const uchar *p)
{
    Packet packet;
    packet.pid = ((p[1] & 0x1f) << 8) | p[2];
    packet.unitStart = p[1] & 0x40;
    const int control = (p[3] >> 4) & 3;
    packet.payload = control & 1;
    if (control & 2)
        packet.payloadOffset += 1 + p[4];
    return packet;
}

// The first bytes of a PES packet (rather than of a PSI table) begin here.
bool isPesStart(const uchar *p, const Packet &packet)
{
    // The 14 bytes are the 9 fixed PES header bytes and a 5-byte PTS, so callers can read both
    // without leaving the packet.
    return packet.unitStart && packet.payload && packet.payloadOffset + 14 <= packetSize
        && p[packet.payloadOffset] == 0 && p[packet.payloadOffset + 1] == 0 && p[packet.payloadOffset + 2] == 1;
}

// The 33 bits are split 3, 15 and 15, with a marker bit after each group. The bytes 21 00 05 bf 21
// (hex) give 2 * 32768 + 191 * 128 + 16 = 90000.
qint64 readTimestamp(const uchar *b)
{
    return (qint64((b[0] >> 1) & 7) << 30) | (qint64(b[1]) << 22) | (qint64(b[2] >> 1) << 15)
        | (qint64(b[3]) << 7) | (b[4] >> 1);
}

void writeTimestamp(uchar *b, qint64 ts)
{
    // The prefix nibble and the marker bits stay as they were.
    b[0] = uchar((b[0] & 0xf1) | ((ts >> 29) & 0x0e));
    b[1] = uchar(ts >> 22);
    b[2] = uchar(((ts >> 14) & 0xfe) | 1);
    b[3] = uchar(ts >> 7);
    b[4] = uchar(((ts << 1) & 0xfe) | 1);
}

// Moves the PCR of the packet's adaptation field, if it has one.
void shiftPcr(uchar *p, qint64 ticks)
{
    // A PCR needs an adaptation field of at least 7 bytes: one of flags and six of PCR.
    if (!((p[3] >> 4) & 2) || p[4] < 7 || !(p[5] & 0x10))
        return;
    uchar *pcr = p + 6;
    qint64 base = (qint64(pcr[0]) << 25) | (qint64(pcr[1]) << 17) | (qint64(pcr[2]) << 9) | (qint64(pcr[3]) << 1)
        | (pcr[4] >> 7);
    base = (base + ticks) % timestampRange;
    pcr[0] = uchar(base >> 25);
    pcr[1] = uchar(base >> 17);
    pcr[2] = uchar(base >> 9);
    pcr[3] = uchar(base >> 1);
    // The low 7 bits belong to the reserved bits and the PCR extension, which a shift by whole
    // base ticks leaves alone.
    pcr[4] = uchar(((base & 1) << 7) | (pcr[4] & 0x7f));
}

// Moves the PTS and DTS of a PES header that begins in this packet.
void shiftPes(uchar *p, const Packet &packet, qint64 ticks)
{
    uchar *pes = p + packet.payloadOffset;
    const int flags = pes[7] >> 6; // 2: PTS, 3: PTS and DTS
    if (flags & 2)
        writeTimestamp(pes + 9, (readTimestamp(pes + 9) + ticks) % timestampRange);
    if (flags == 3 && packet.payloadOffset + 19 <= packetSize)
        writeTimestamp(pes + 14, (readTimestamp(pes + 14) + ticks) % timestampRange);
}

// Samples in the ADTS frames of one PES payload, and their sampling rate.
qint64 adtsSamples(const QByteArray &pes, int *rate)
{
    static constexpr int rates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                    22050, 16000, 12000, 11025, 8000,  7350};
    if (pes.size() < 9)
        return 0;
    const auto *b = reinterpret_cast<const uchar *>(pes.constData());
    // Byte 8 is the length of the optional header fields: with a PTS alone it is 5, so the audio
    // begins at 14.
    qsizetype at = 9 + b[8];
    qint64 samples = 0;
    while (at + 7 <= pes.size() && b[at] == 0xff && (b[at + 1] & 0xf0) == 0xf0) {
        const int rateIndex = (b[at + 2] >> 2) & 0xf;
        if (rateIndex < int(std::size(rates)))
            *rate = rates[rateIndex];
        // A frame holds one to four blocks of 1024 samples, stored as the number less one.
        samples += 1024 * ((b[at + 6] & 3) + 1);
        const int frameLength = ((b[at + 3] & 3) << 11) | (b[at + 4] << 3) | (b[at + 5] >> 5);
        // A length below the header's own 7 bytes is invalid, and 0 would keep the loop in place
        // for ever.
        if (frameLength < 7)
            break;
        at += frameLength;
    }
    return samples;
}

} // namespace

TsSegments::TsSegments(const QByteArray &shapeName)
{
    QList<qint64> starts;
    qint64 end = 0;
    for (int i = 0; i < TUNORA_HLS_SEGMENTS; ++i) {
        Segment segment;
        segment.bytes = resource(shapeName, QStringLiteral("seg%1.ts").arg(i));
        if (segment.bytes.size() % packetSize != 0)
            qFatal("An HLS segment of the sample directory is no transport stream");
        // scan() also fills in the segment's first PTS and packet counts, so it must run before
        // the segment is copied into the list.
        end = scan(segment);
        m_segments.append(segment);
        starts.append(segment.firstPts - m_segments.constFirst().firstPts);
    }
    setTiming(starts, end - m_segments.constFirst().firstPts, ticksPerSecond);
}

// Returns where the segment's audio ends: its last PTS plus the playing time of the PES packet
// that carries it. Four frames of 1024 samples at 48000 Hz last 7680 ticks of a 90 kHz clock.
qint64 TsSegments::scan(Segment &segment)
{
    const auto *data = reinterpret_cast<const uchar *>(segment.bytes.constData());
    bool ptsSeen = false;
    qint64 lastPts = 0;
    int lastPesPid = -1;
    QByteArray lastPes; // the payload of the segment's last PES packet
    for (qsizetype at = 0; at < segment.bytes.size(); at += packetSize) {
        const uchar *p = data + at;
        const Packet packet = readPacket(p);
        if (packet.payload)
            ++segment.payloadPackets[packet.pid];
        if (isPesStart(p, packet) && (p[packet.payloadOffset + 7] & 0x80)) {
            lastPts = readTimestamp(p + packet.payloadOffset + 9);
            if (!ptsSeen)
                segment.firstPts = lastPts;
            ptsSeen = true;
            lastPesPid = packet.pid;
            // Starting afresh at each timestamped packet leaves just the last one's payload at the
            // end.
            lastPes.clear();
        }
        if (packet.pid == lastPesPid && packet.payload && packet.payloadOffset < packetSize)
            lastPes.append(reinterpret_cast<const char *>(p + packet.payloadOffset), packetSize - packet.payloadOffset);
    }
    int rate = 0;
    const qint64 samples = adtsSamples(lastPes, &rate);
    if (!ptsSeen || samples == 0 || rate == 0)
        qFatal("An HLS segment of the sample directory carries no timestamped AAC audio");
    return lastPts + samples * ticksPerSecond / rate;
}

// Were there 4 segments, n = 9 would be the third pass (loops = 2) over index 1, with its clocks
// moved on by two loop lengths.
QByteArray TsSegments::segment(qint64 n) const
{
    const qint64 loops = n / count();
    const int index = int(n % count());
    const qint64 shift = loops * loopLength();

    // Continuity counters go on from the payload packets of every PID before this segment.
    QHash<int, qint64> sent;
    // With 10 payload packets of a PID in each of 4 segments, n = 9 has 2 * 40 + 10 = 90 before
    // it, so its first counter is 90 & 15 = 10.
    for (const auto &[pid, packets] : m_segments.at(index).payloadPackets.asKeyValueRange()) {
        qint64 before = 0;
        for (const Segment &segment : m_segments)
            before += loops * segment.payloadPackets.value(pid);
        for (int i = 0; i < index; ++i)
            before += m_segments.at(i).payloadPackets.value(pid);
        sent.insert(pid, before);
    }

    // data() detaches the copy, so the stored segment keeps its original clocks for the next call.
    QByteArray bytes = m_segments.at(index).bytes;
    auto *data = reinterpret_cast<uchar *>(bytes.data());
    for (qsizetype at = 0; at < bytes.size(); at += packetSize) {
        uchar *p = data + at;
        const Packet packet = readPacket(p);
        if (packet.pid == nullPid)
            continue;
        qint64 &packets = sent[packet.pid];
        // A packet without payload repeats the counter of the one before.
        const qint64 counter = packet.payload ? packets++ : packets - 1;
        // The upper four bits, scrambling and adaptation control, must survive.
        p[3] = uchar((p[3] & 0xf0) | (counter & 0x0f));
        shiftPcr(p, shift);
        if (isPesStart(p, packet))
            shiftPes(p, packet, shift);
    }
    return bytes;
}
