#pragma once

#include "StreamAddress.h"

#include <QByteArrayView>
#include <QString>
#include <QUrl>

// Reads the playlists stations hand out (PLS, M3U and extended M3U, HLS,
// XSPF, ASX) from the bytes of an answer, its Content-Type and its own
// address. What it is comes from the content first, the type second: many
// servers label playlists text/plain or application/octet-stream, and HLS
// hides behind the M3U types.
//
// Entries come in playlist order, resolved against the playlist's address;
// only http, https and icy (given as http) entries are kept: other schemes
// (file:, dvd:, smb:, mms:, rtsp: ...), option-like entries (a leading "-"),
// self-references and repeats are dropped. An HLS playlist is a stream of
// its own: its one entry is its own address, marked hls, never expanded.
namespace PlaylistReader {

enum class Kind { Pls, M3u, Hls, Xspf, Asx, WebPage, Other };

struct Playlist
{
    Kind kind = Kind::Other;
    StreamAddresses entries;
};

// At most this many entries are kept when playing; a list of stations a
// listener imports may hold more.
inline constexpr qsizetype kMaxEntries = 100;

Playlist read(QByteArrayView bytes, QByteArrayView contentType, const QUrl &address,
              qsizetype maxEntries = kMaxEntries);

// What the bytes are (content first, then the type).
Kind kindOf(QByteArrayView bytes, QByteArrayView contentType);
// What a Content-Type claims, parameters and letter case aside: Pls, M3u
// (the HLS types included), Xspf, Asx, WebPage (HTML), else Other.
Kind kindClaimed(QByteArrayView contentType);
// Whether the first bytes of an answer, however few, prove a web page
// (an HTML document type or root element), whatever its type says.
bool startsAsWebPage(QByteArrayView bytes);
// Whether the first lines of an answer make it an HLS playlist: "#EXTM3U",
// then a tag only HLS has, within the first few kilobytes.
bool startsAsHls(QByteArrayView bytes);

// Text as UTF-8 when it is valid UTF-8 (a byte-order mark dropped), UTF-16
// after its byte-order mark, else Windows-1252.
QString decodeText(QByteArrayView bytes);

} // namespace PlaylistReader
