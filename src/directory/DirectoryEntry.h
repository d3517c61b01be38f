#pragma once

#include <QString>

// One station of a directory listing. Never changed once built. A field
// added here is one for KeptFrontPage to write and read too.
struct DirectoryEntry
{
    int rank = 0;               // "Rank": 1-based position in the listing
    QString urlPlaylist;        // "URLPlaylist": base address + the station's playlist link
    QString streamDescription;  // "StreamDescription"
    QString currentSong;        // "CurrentSong", may be empty
    QString streamUsage;        // "StreamUsage": the audience cell as text ("N/M")
    int bitrate = 0;            // "Bitrate": kbit/s, 0 when absent

    // What the directories beyond the classic one carry.

    // How urlPlaylist is read: the classic directory's playlist, by line
    // position; or any address (a bare stream, a playlist of any kind, HLS),
    // resolved.
    enum class AddressKind { ClassicPlaylist, Resolvable };
    AddressKind addressKind = AddressKind::ClassicPlaylist;
    QString directory;   // the directory that listed it ("radio-browser", "icecast", "sample", or an address)
    QString stationId;   // the directory's own id for it (Radio Browser's stationuuid)
    QString clickUrl;    // asked first for a fresh address when set (Radio Browser counts the click there)
    QString details;     // the second line when there is no song (tags, country, codec)
    QString iconUrl;
    bool hls = false;    // the address is known to be HLS

    bool operator==(const DirectoryEntry &) const = default;
};
