#pragma once

#include "IconOutcome.h"

#include <QByteArray>
#include <QImage>

// Turns the bytes a server sent as a station's icon into a small image, or
// says why not. The bytes are hostile until proven otherwise: the format is
// taken from their first bytes (never from the server's Content-Type or
// the address), only raster formats are read (SVG is refused: the time its
// rendering takes has no bound, and it runs on the window's thread), the
// sides and the pixel count are checked from the header before any pixel
// is read (a decompression bomb is refused there, before its data is
// inflated), and QImageReader decodes under an allocation limit, for the
// images whose header does not tell.
class IconDecoder
{
public:
    // Kept at most this size, large enough for a sound menu's cover.
    static constexpr int kKeptSide = 64;
    // Larger sides, or more pixels, are refused from the header alone.
    static constexpr int kMaxSide = 4096;
    static constexpr qint64 kMaxPixels = 4LL * 1024 * 1024;
    // QImageReader allocates no more than this for one image (the pixels
    // above, at 32 bits each).
    static constexpr int kAllocationLimitMb = 16;

    struct Result
    {
        IconOutcome outcome = IconOutcome::Undecodable;
        QImage image; // ARGB32, at most kKeptSide on each side; null unless Shown
    };

    static Result decode(const QByteArray &bytes);
    // The raster format the bytes begin as ("png", "jpeg", "gif", "bmp",
    // "ico", "webp"); empty for anything else.
    static QByteArray formatOf(const QByteArray &bytes);
};
