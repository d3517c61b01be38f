#pragma once

// How fetching and decoding a station's icon ended.
enum class IconOutcome {
    Shown,          // decoded and kept
    NotWebAddress,  // not an http or https address: never fetched
    NoAnswer,       // no connection, a broken transfer, a redirect loop, a timeout
    ErrorStatus,    // the server answered, but not with 2xx
    TooLarge,       // more bytes than an icon may have
    NotAnImage,     // no image format Tunora reads
    VectorImage,    // SVG, which is not drawn (its rendering time has no bound)
    TooManyPixels,  // dimensions or decoded size past the limits
    Undecodable,    // an image format, but broken data
};
