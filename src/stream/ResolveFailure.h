#pragma once

// Why an address gave no stream to try, for code; a sentence for the user
// comes with it (AddressResolver::errorString()).
enum class ResolveFailure {
    None,
    NotFetchable, // not an http, https or icy address
    NoAnswer,     // refused, timed out, no such host, broken off, not HTTP
    ErrorStatus,  // the server answered with an error status
    WebPage,      // a web page, not a stream
    NotAStream,   // neither a stream nor a playlist (a playlist past its size included)
    NoStream,     // a playlist that names no stream
    TooDeep,      // playlists naming playlists further than they are followed
};
