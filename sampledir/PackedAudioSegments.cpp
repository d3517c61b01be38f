/*
 * Makes an endless stream by looping a fixed set of AAC segments. The constructor loads them,
 * counts their samples by walking the ADTS headers, and gives the start positions, total and rate
 * to setTiming(). segment() then puts a tag with the running timestamp before the looped audio.
 */
#include "PackedAudioSegments.h"

#include <iterator>

namespace {

constexpr qint64 timestampRange = qint64(1) << 33;
constexpr int rates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};

// Samples in a run of ADTS frames, and their sampling rate; 0 when the
// bytes are not whole ADTS frames.
qint64 adtsSamples(const QByteArray &adts, int *rate)
{
    const auto *b = reinterpret_cast<const uchar *>(adts.constData());
    qsizetype at = 0;
    qint64 samples = 0;
    while (at < adts.size()) {
        if (at + 7 > adts.size() || b[at] != 0xff || (b[at + 1] & 0xf0) != 0xf0)
            return 0;
        const int rateIndex = (b[at + 2] >> 2) & 0xf;
        if (rateIndex >= int(std::size(rates)))
            return 0;
        *rate = rates[rateIndex];
        // The two low bits hold the number of 1024-sample blocks less one: 0 means 1024 samples, 3
        // means 4096.
        samples += 1024 * ((b[at + 6] & 3) + 1);
        // The 13-bit length is spread over three bytes and includes the header. A value under 7 is
        // refused, since a length of 0 would keep the loop in place for ever.
        const int frameLength = ((b[at + 3] & 3) << 11) | (b[at + 4] << 3) | (b[at + 5] >> 5);
        if (frameLength < 7)
            return 0;
        at += frameLength;
    }
    // A last frame that claims more bytes than remain leaves the position past the end, which
    // gives 0.
    return at == adts.size() ? samples : 0;
}

// An ID3v2 size: 28 bits, seven to a byte.
QByteArray syncSafe(quint32 size)
{
    QByteArray bytes(4, '\0');
    // The highest seven bits go first: 200 becomes 0, 0, 1, 72.
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((size >> (21 - 7 * i)) & 0x7f);
    return bytes;
}

} // namespace

PackedAudioSegments::PackedAudioSegments(const QByteArray &shapeName)
{
    QList<qint64> starts;
    qint64 samples = 0;
    int rate = 0;
    for (int i = 0; i < TUNORA_HLS_SEGMENTS; ++i) {
        const QByteArray adts = resource(shapeName, QStringLiteral("seg%1.aac").arg(i));
        const qint64 own = adtsSamples(adts, &rate);
        if (own == 0)
            qFatal("An HLS segment of the sample directory is not made of ADTS frames");
        starts.append(samples);
        samples += own;
        m_segments.append(adts);
    }
    setTiming(starts, samples, rate);
}

QByteArray PackedAudioSegments::timestampTag(qint64 ticks)
{
    QByteArray timestamp(8, '\0');
    const quint64 value = quint64(ticks % timestampRange);
    for (int i = 0; i < 8; ++i)
        timestamp[i] = char(value >> (56 - 8 * i));
    // The explicit length of 45 keeps the NUL after the 44 characters of the owner name.
    const QByteArray data = QByteArray("com.apple.streaming.transportStreamTimestamp", 45) + timestamp; // owner, NUL, value
    const QByteArray frame = "PRIV" + syncSafe(quint32(data.size())) + QByteArray(2, '\0') + data;
    return "ID3" + QByteArray("\x04\x00\x00", 3) + syncSafe(quint32(frame.size())) + frame;
}

QByteArray PackedAudioSegments::segment(qint64 n) const
{
    return timestampTag(firstTimestamp + startTicks(n)) + m_segments.at(int(n % count()));
}
