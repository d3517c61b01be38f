/*
 * Loads a shape's init segment and fragments from the resources, reads their timing out of the MP4
 * boxes and serves the loop as an endless stream. The constructor parses once and passes starts
 * and loop length to setTiming(), on which start() and count() depend. After that, segment()
 * overwrites time and sequence fields in a copy of a stored fragment; the fields keep their width,
 * so box sizes stay right. forEachBox() is the walker behind both the reading and the patching.
 */
#include "Fmp4Segments.h"

#include <QtEndian>

#include <functional>

namespace {

// Calls visit(type, offset, size) for each box within [begin, end) of bytes;
// false when a box runs past the end.
bool forEachBox(const QByteArray &bytes, qsizetype begin, qsizetype end,
                const std::function<void(const QByteArray &, qsizetype, qsizetype)> &visit)
{
    qsizetype at = begin;
    while (at + 8 <= end) {
        const qsizetype size = qFromBigEndian<quint32>(bytes.constData() + at);
        // This also refuses the sizes 0 and 1, which MP4 uses for a box up to the end and for a
        // 64-bit length, and guarantees that the walk moves forward.
        if (size < 8 || at + size > end)
            return false;
        visit(bytes.mid(at + 4, 4), at, size);
        at += size;
    }
    // One to seven bytes left over, too few for a box header, count as a failure as well.
    return at == end;
}

// The boxes of this type within a container box's payload (the box header
// is 8 bytes); offsets of whole boxes.
QList<qsizetype> children(const QByteArray &bytes, qsizetype box, qsizetype size, const char *type)
{
    QList<qsizetype> found;
    forEachBox(bytes, box + 8, box + size, [&](const QByteArray &t, qsizetype at, qsizetype) {
        if (t == type)
            found.append(at);
    });
    return found;
}

quint32 u32(const QByteArray &bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

qint64 boxSize(const QByteArray &bytes, qsizetype at)
{
    return u32(bytes, at);
}

// The mdhd timescale of the init segment's (only) track.
qint64 trackTimescale(const QByteArray &init)
{
    qint64 timescale = 0;
    std::function<void(qsizetype, qsizetype)> walk = [&](qsizetype begin, qsizetype end) {
        forEachBox(init, begin, end, [&](const QByteArray &type, qsizetype at, qsizetype size) {
            if (type == "moov" || type == "trak" || type == "mdia")
                walk(at + 8, at + size);
            else if (type == "mdhd")
                timescale = init.at(at + 8) == 1 ? u32(init, at + 8 + 4 + 16) : u32(init, at + 8 + 4 + 8);
        });
    };
    walk(0, init.size());
    return timescale;
}

} // namespace

Fmp4Segments::Fmp4Segments(const QByteArray &shapeName)
{
    m_init = resource(shapeName, QStringLiteral("init.mp4"));
    const qint64 timescale = trackTimescale(m_init);
    QList<qint64> starts;
    for (int i = 0; i < TUNORA_HLS_SEGMENTS; ++i) {
        m_fragments.append(readFragment(resource(shapeName, QStringLiteral("seg%1.m4s").arg(i))));
        // Starts count from the first fragment's decode time, which need not be 0. Decode times
        // 2048 and 98304, the last fragment lasting 96256, give starts 0 and 96256 and a loop of
        // 192512.
        starts.append(m_fragments.constLast().decodeTime - m_fragments.constFirst().decodeTime);
    }
    const Fragment &last = m_fragments.constLast();
    setTiming(starts, last.decodeTime + last.duration - m_fragments.constFirst().decodeTime, timescale);
}

Fmp4Segments::Fragment Fmp4Segments::readFragment(const QByteArray &bytes)
{
    Fragment fragment;
    fragment.bytes = bytes;
    bool read = false;
    const bool whole = forEachBox(bytes, 0, bytes.size(), [&](const QByteArray &type, qsizetype moof, qsizetype size) {
        if (type != "moof")
            return;
        for (const qsizetype traf : children(bytes, moof, size, "traf")) {
            const qsizetype trafSize = boxSize(bytes, traf);
            const QList<qsizetype> tfhd = children(bytes, traf, trafSize, "tfhd");
            const QList<qsizetype> tfdt = children(bytes, traf, trafSize, "tfdt");
            const QList<qsizetype> trun = children(bytes, traf, trafSize, "trun");
            if (tfhd.size() != 1 || tfdt.size() != 1 || trun.isEmpty())
                return;
            const qsizetype d = tfdt.constFirst() + 8;
            fragment.decodeTime = bytes.at(d) == 1 ? qFromBigEndian<qint64>(bytes.constData() + d + 4) : u32(bytes, d + 4);
            // The default duration, when the fragment gives one; AAC frames are 1024 samples.
            const qsizetype h = tfhd.constFirst() + 8;
            const quint32 hflags = u32(bytes, h) & 0xffffff;
            // Optional fields sit before the default duration: behind version, flags and track ID
            // come an 8-byte data offset and a 4-byte description index, each present only if its
            // flag is set.
            qsizetype field = h + 8 + ((hflags & 0x1) ? 8 : 0) + ((hflags & 0x2) ? 4 : 0);
            const qint64 defaultDuration = (hflags & 0x8) ? u32(bytes, field) : 1024;
            for (const qsizetype r : trun) {
                const qsizetype t = r + 8;
                const quint32 flags = u32(bytes, t) & 0xffffff;
                const quint32 samples = u32(bytes, t + 4);
                qsizetype at = t + 8 + ((flags & 0x1) ? 4 : 0) + ((flags & 0x4) ? 4 : 0);
                // A sample entry has 4 bytes for each field the flags announce, the duration
                // first. Flags 0x301 mean a data offset before the table and 8-byte entries of
                // duration and size, starting at t + 12.
                const int perSample = 4 * (((flags & 0x100) ? 1 : 0) + ((flags & 0x200) ? 1 : 0)
                                           + ((flags & 0x400) ? 1 : 0) + ((flags & 0x800) ? 1 : 0));
                for (quint32 s = 0; s < samples; ++s, at += perSample)
                    fragment.duration += (flags & 0x100) ? u32(bytes, at) : defaultDuration;
            }
            read = true;
        }
    });
    if (!whole || !read || fragment.duration <= 0)
        qFatal("An HLS fragment of the sample directory is not laid out as expected");
    return fragment;
}

QByteArray Fmp4Segments::segment(qint64 n) const
{
    // The whole loops before n: with 4 segments and a loop of 192512, segment 9 is segment 1 moved
    // on by 385024.
    const qint64 shift = start(n) - start(n % count());
    QByteArray bytes = m_fragments.at(int(n % count())).bytes;
    // data() detaches the copy from the stored fragment, which therefore keeps its own times for
    // the next turn.
    char *data = bytes.data();
    forEachBox(bytes, 0, bytes.size(), [&](const QByteArray &type, qsizetype box, qsizetype size) {
        if (type == "sidx") {
            // earliest_presentation_time, after version, flags, reference ID and timescale
            const qsizetype at = box + 8 + 12;
            if (bytes.at(box + 8) == 1)
                qToBigEndian<qint64>(qFromBigEndian<qint64>(data + at) + shift, data + at);
            else
                qToBigEndian<quint32>(quint32(u32(bytes, at) + shift), data + at);
        } else if (type == "moof") {
            for (const qsizetype mfhd : children(bytes, box, size, "mfhd"))
                qToBigEndian<quint32>(quint32(n + 1), data + mfhd + 12); // counts from 1
            for (const qsizetype traf : children(bytes, box, size, "traf")) {
                for (const qsizetype tfdt : children(bytes, traf, boxSize(bytes, traf), "tfdt")) {
                    // Version and flags take the 4 bytes after the box header; version 1 holds a
                    // 64-bit time, version 0 a 32-bit one.
                    const qsizetype at = tfdt + 12;
                    if (bytes.at(tfdt + 8) == 1)
                        qToBigEndian<qint64>(qFromBigEndian<qint64>(data + at) + shift, data + at);
                    else
                        qToBigEndian<quint32>(quint32(u32(bytes, at) + shift), data + at);
                }
            }
        }
    });
    return bytes;
}
