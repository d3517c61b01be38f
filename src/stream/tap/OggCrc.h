#pragma once

#include <QByteArrayView>

// Ogg's CRC-32: polynomial 0x04c11db7, initial value 0, bits not reflected,
// nothing xored at the end. It is linear, so the CRC of bytes followed by
// more follows from the CRC of the first and the bytes after, or from the
// two CRCs and the length of the second; that gives the CRC of any stretch
// of a stream from running values at its two ends.
class OggCrc
{
public:
    // The CRC of what crc is the CRC of, followed by bytes.
    static quint32 update(quint32 crc, QByteArrayView bytes);

    // The CRC of what crc is the CRC of, followed by count zero bytes; in
    // time that grows with the bits of count, not with count.
    static quint32 shifted(quint32 crc, quint64 count);
};
