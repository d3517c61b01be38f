/*
 * Reads, builds and renumbers Ogg pages. split() walks a buffer page by page and joins lacing
 * segments into packets; paginate() goes the other way, cutting packets into segments and opening
 * a new page when the lacing table is full. Both paginate() and moved() finish a page with
 * putChecksum(), which has to come last because the checksum covers all the other fields.
 */
#include "OggPages.h"

#include <QtEndian>

#include <array>

namespace {

constexpr qsizetype headerSize = 27;
constexpr int maxSegments = 255;

// The Ogg CRC: polynomial 0x04c11db7, no reflection, no final inversion.
const std::array<quint32, 256> &crcTable()
{
    // Each entry is one byte value carried through eight shift steps, which lets checksum() work a
    // byte at a time; entry 1 is the polynomial itself.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 r = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    return table;
}

void putChecksum(QByteArray &page)
{
    qToLittleEndian<quint32>(0, page.data() + 22);
    qToLittleEndian<quint32>(OggPages::checksum(page), page.data() + 22);
}

QByteArray page(quint8 flags, qint64 granule, quint32 serial, quint32 sequence, const QByteArray &lacing,
                 const QByteArray &body)
{
    QByteArray bytes(headerSize, '\0');
    bytes.replace(0, 4, "OggS");
    bytes[5] = char(flags);
    qToLittleEndian<qint64>(granule, bytes.data() + 6);
    qToLittleEndian<quint32>(serial, bytes.data() + 14);
    qToLittleEndian<quint32>(sequence, bytes.data() + 18);
    // The segment count has a single byte, so lacing may hold at most 255 entries; paginate()
    // flushes before it would exceed that.
    bytes[26] = char(lacing.size());
    bytes += lacing + body;
    putChecksum(bytes);
    return bytes;
}

} // namespace

quint32 OggPages::checksum(const QByteArray &page)
{
    const auto &table = crcTable();
    quint32 crc = 0;
    for (qsizetype i = 0; i < page.size(); ++i) {
        // The checksum's own four bytes count as zero, so split() can check a page that still
        // carries its stored value.
        const quint8 byte = (i >= 22 && i < 26) ? 0 : quint8(page.at(i));
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xff];
    }
    return crc;
}

QList<OggPages::Page> OggPages::split(const QByteArray &bytes)
{
    QList<Page> pages;
    QByteArray partial; // a packet that goes on from the page before
    qsizetype at = 0;
    while (at < bytes.size()) {
        // A malformed page discards the pages read before it too, so callers get the whole file or
        // nothing.
        if (bytes.size() - at < headerSize || bytes.mid(at, 4) != "OggS")
            return {};
        const auto *h = reinterpret_cast<const uchar *>(bytes.constData() + at);
        const int segments = h[26];
        // The lacing table must be known to fit before the loop below reads it.
        if (bytes.size() - at < headerSize + segments)
            return {};
        qsizetype bodySize = 0;
        for (int i = 0; i < segments; ++i)
            bodySize += h[headerSize + i];
        const qsizetype size = headerSize + segments + bodySize;
        if (bytes.size() - at < size)
            return {};
        Page p;
        p.bytes = bytes.mid(at, size);
        p.flags = h[5];
        p.granule = qFromLittleEndian<qint64>(h + 6);
        p.serial = qFromLittleEndian<quint32>(h + 14);
        if (qFromLittleEndian<quint32>(h + 22) != checksum(p.bytes))
            return {};
        qsizetype body = at + headerSize + segments;
        for (int i = 0; i < segments; ++i) {
            const int lace = h[headerSize + i];
            partial += bytes.mid(body, lace);
            body += lace;
            // A lace of 255 means the packet goes on, perhaps on the next page; a smaller one ends
            // it. A 510-byte packet thus has laces 255, 255 and 0. A packet still open at the end
            // of the data is dropped.
            if (lace < 255) {
                p.packets.append(partial);
                partial.clear();
            }
        }
        pages.append(p);
        at += size;
    }
    return pages;
}

QByteArrayList OggPages::paginate(const QByteArrayList &packets, quint8 firstFlags, qint64 granule, quint32 serial,
                                  quint32 firstSequence)
{
    QByteArrayList pages;
    QByteArray lacing;
    QByteArray body;
    quint8 flags = firstFlags;
    bool packetEnded = false;
    // Resetting the flags here keeps firstFlags to the first page alone.
    const auto flush = [&] {
        pages.append(page(flags, packetEnded ? granule : -1, serial, firstSequence + quint32(pages.size()), lacing, body));
        lacing.clear();
        body.clear();
        packetEnded = false;
        flags = 0;
    };
    for (const QByteArray &packet : packets) {
        qsizetype at = 0;
        while (true) {
            // Fullness is checked before a segment is added, and only a page opened in mid-packet
            // is marked continued. A lone packet of 65025 bytes fills 255 laces of 255; its second
            // page is marked continued and holds just the closing lace of 0.
            if (lacing.size() == maxSegments) {
                flush();
                if (at > 0)
                    flags |= continued;
            }
            const qsizetype lace = std::min<qsizetype>(255, packet.size() - at);
            lacing.append(char(lace));
            body += packet.mid(at, lace);
            at += lace;
            if (lace < 255) {
                packetEnded = true;
                break;
            }
        }
    }
    if (!lacing.isEmpty())
        flush();
    return pages;
}

// Expects a whole page, as the header fields are written at fixed offsets without a size check.
// Lacing, body, flags and granule stay as they were.
QByteArray OggPages::moved(const QByteArray &page, quint32 serial, quint32 sequence)
{
    QByteArray bytes = page;
    qToLittleEndian<quint32>(serial, bytes.data() + 14);
    qToLittleEndian<quint32>(sequence, bytes.data() + 18);
    putChecksum(bytes);
    return bytes;
}
