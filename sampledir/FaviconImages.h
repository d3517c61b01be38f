#pragma once

#include <QByteArray>
#include <QtGlobal>

// The bytes of the sample service's favicons, made here with zlib alone
// (the service links no image library): plain PNG and ICO files in a colour
// of the station's own, and the hostile shapes a directory's favicon field
// can point at. Tests build the same bytes to compare with what is shown.
namespace FaviconImages {

struct Rgb
{
    quint8 red = 0;
    quint8 green = 0;
    quint8 blue = 0;
    bool operator==(const Rgb &) const = default;
};

// A colour for each station, bright enough to tell from a table's background.
Rgb colourOf(int stationId);
// A solid side x side RGB PNG.
QByteArray png(int side, Rgb colour);
// A PNG of exactly this many bytes (at least 100): a solid 16 x 16 image
// padded with an ancillary chunk decoders skip.
QByteArray pngOfSize(qsizetype bytes, Rgb colour);
// A 320 x 320 PNG of fixed noise, stored uncompressed: some 300 KiB, more
// than a client fetches for an icon.
QByteArray oversizedPng();
// A valid PNG of about 60 KiB whose 4000 x 4000 RGBA pixels (all
// transparent) take 64 MB once decoded.
QByteArray decompressionBomb();
// A PNG whose header claims 100000 x 100000 pixels, its data a few bytes.
QByteArray hugeDimensions();
// An icon file with two 32-bit images, 16 x 16 and 48 x 48.
QByteArray ico(Rgb colour);
// A square in the colour, as SVG text.
QByteArray svg(Rgb colour);

} // namespace FaviconImages
