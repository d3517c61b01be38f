/*
 * Builds image files byte by byte in memory. A PNG is put together from header(), an IDAT chunk
 * filled by deflated() and an empty IEND chunk, with chunk() adding the length and checksum to
 * each. Icons take a separate path: little-endian fields and uncompressed pixels from iconImage(),
 * placed behind a directory. No state is shared between calls, so a result depends on the
 * arguments alone.
 */
#include "FaviconImages.h"

#include <QString> // the string builder, for the byte arrays too

#include <zlib.h>

#include <array>

namespace {

void appendBigEndian(QByteArray &out, quint32 value)
{
    out += char(value >> 24);
    out += char(value >> 16);
    out += char(value >> 8);
    out += char(value);
}

void appendLittleEndian(QByteArray &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += char(value >> (8 * i));
}

QByteArray chunk(const char (&type)[5], const QByteArray &data)
{
    QByteArray out;
    appendBigEndian(out, quint32(data.size()));
    // The length field counts the data alone, while the checksum covers the four type letters as
    // well, so the two are joined before crc32() runs. The array's fifth element is the
    // terminating null and is left out.
    const QByteArray typed = QByteArray(type, 4) + data;
    out += typed;
    appendBigEndian(out, quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))));
    return out;
}

QByteArray header(quint32 width, quint32 height, char colourType)
{
    QByteArray ihdr;
    appendBigEndian(ihdr, width);
    appendBigEndian(ihdr, height);
    ihdr += char(8);        // bits per sample
    ihdr += colourType;     // 2: RGB, 6: RGBA
    ihdr += QByteArray(3, '\0'); // deflate, adaptive filtering, no interlace
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr);
}

// The rows handed to deflate as they come, so that a large image of zeros
// never sits in memory whole.
QByteArray deflated(qsizetype rows, const QByteArray &row, int level)
{
    z_stream stream = {};
    deflateInit(&stream, level);
    QByteArray out;
    std::array<char, 65536> buffer;
    // One pass more than there are rows: the extra one brings no input and asks deflate to finish,
    // which writes out what it still holds and ends the stream.
    for (qsizetype i = 0; i <= rows; ++i) {
        const bool last = i == rows;
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(row.constData()));
        stream.avail_in = last ? 0 : uInt(row.size());
        // A full output buffer means deflate may have more to give, so it is called again until
        // some room is left.
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer.data());
            stream.avail_out = uInt(buffer.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer.data(), qsizetype(buffer.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

QByteArray solidRow(int side, FaviconImages::Rgb colour)
{
    QByteArray row(1, '\0'); // filter: none
    for (int x = 0; x < side; ++x)
        row.append(char(colour.red)).append(char(colour.green)).append(char(colour.blue));
    return row;
}

// 32-bit BGRA, bottom-up, then the transparency mask (all opaque), as icon files hold images.
QByteArray iconImage(int side, FaviconImages::Rgb colour)
{
    QByteArray out;
    appendLittleEndian(out, 40, 4);       // header size
    appendLittleEndian(out, quint32(side), 4);
    appendLittleEndian(out, quint32(2 * side), 4); // the image and its mask
    appendLittleEndian(out, 1, 2);        // planes
    appendLittleEndian(out, 32, 2);       // bits per pixel
    out += QByteArray(24, '\0');          // no compression, sizes and palette unset
    for (int i = 0; i < side * side; ++i)
        out.append(char(colour.blue)).append(char(colour.green)).append(char(colour.red)).append(char(0xff));
    // Mask rows hold one bit per pixel, rounded up to whole 32-bit words: 16 pixels take 4 bytes,
    // 48 take 8.
    const int maskRow = (side + 31) / 32 * 4;
    out += QByteArray(qsizetype(maskRow) * side, '\0');
    return out;
}

} // namespace

FaviconImages::Rgb FaviconImages::colourOf(int stationId)
{
    // For small ids from 0 up, each channel lands between 64 and 223; station 3 gets 223, 195 and
    // 151.
    const auto channel = [stationId](int factor) { return quint8(64 + (stationId * factor) % 160); };
    return {channel(53), channel(97), channel(29)};
}

QByteArray FaviconImages::png(int side, Rgb colour)
{
    return header(quint32(side), quint32(side), 2) + chunk("IDAT", deflated(side, solidRow(side, colour), 9))
        + chunk("IEND", {});
}

QByteArray FaviconImages::pngOfSize(qsizetype bytes, Rgb colour)
{
    const QByteArray plain = png(16, colour);
    const QByteArray end = chunk("IEND", {});
    // 12 is the cost of an empty chunk: length, type and checksum at 4 bytes each. A request too
    // small to hold it gets zero padding, so the result is then longer than asked.
    const qsizetype padding = qMax<qsizetype>(0, bytes - plain.size() - 12);
    // A private ancillary chunk: decoders that do not know it skip it.
    return plain.left(plain.size() - end.size()) + chunk("tuNa", QByteArray(padding, 'x')) + end;
}

QByteArray FaviconImages::oversizedPng()
{
    constexpr int side = 320;
    QByteArray raw;
    quint32 noise = 12345;
    // Each row starts with its filter byte, so the whole image, 320 x 961 bytes, can go to
    // deflated() as a single row.
    for (int y = 0; y < side; ++y) {
        raw += '\0';
        for (int x = 0; x < 3 * side; ++x) {
            noise = noise * 1103515245u + 12345u;
            raw += char(noise >> 16);
        }
    }
    return header(side, side, 2) + chunk("IDAT", deflated(1, raw, 0)) + chunk("IEND", {});
}

QByteArray FaviconImages::decompressionBomb()
{
    constexpr int side = 4000;
    // The same 16001 zero bytes go in 4000 times; the first of them doubles as the row's filter
    // byte.
    return header(side, side, 6) + chunk("IDAT", deflated(side, QByteArray(1 + 4 * side, '\0'), 9))
        + chunk("IEND", {});
}

QByteArray FaviconImages::hugeDimensions()
{
    return header(100000, 100000, 2) + chunk("IDAT", deflated(1, QByteArray(16, '\0'), 9)) + chunk("IEND", {});
}

QByteArray FaviconImages::ico(Rgb colour)
{
    const std::array<int, 2> sides{16, 48};
    QByteArray directory;
    appendLittleEndian(directory, 0, 2); // reserved
    appendLittleEndian(directory, 1, 2); // an icon
    appendLittleEndian(directory, quint32(sides.size()), 2);
    QByteArray images;
    // Images follow the 6-byte header and one 16-byte entry per image: the first starts at 38 and,
    // being 40 + 1024 + 64 = 1128 bytes long, puts the second at 1166.
    quint32 offset = quint32(6 + 16 * sides.size());
    for (const int side : sides) {
        const QByteArray image = iconImage(side, colour);
        directory += char(side);
        directory += char(side);
        directory += QByteArray(2, '\0');      // no palette, reserved
        appendLittleEndian(directory, 1, 2);   // planes
        appendLittleEndian(directory, 32, 2);  // bits per pixel
        appendLittleEndian(directory, quint32(image.size()), 4);
        appendLittleEndian(directory, offset, 4);
        offset += quint32(image.size());
        images += image;
    }
    return directory + images;
}

QByteArray FaviconImages::svg(Rgb colour)
{
    // Padding keeps leading zeros: red 5, green 0 and blue 255 give 500ff, which becomes 0500ff.
    const QByteArray hex = QByteArray::number((colour.red << 16) | (colour.green << 8) | colour.blue, 16)
                               .rightJustified(6, '0');
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">"
           "<rect width=\"32\" height=\"32\" fill=\"#" + hex + "\"/></svg>\n";
}
