#pragma once

#include <QString>

// One station of a directory listing. Never changed once built.
struct DirectoryEntry
{
    int rank = 0;               // "Rank": 1-based position in the listing
    QString urlPlaylist;        // "URLPlaylist": base address + the station's playlist link
    QString streamDescription;  // "StreamDescription"
    QString currentSong;        // "CurrentSong", may be empty
    QString streamUsage;        // "StreamUsage": the audience cell as text ("N/M")
    int bitrate = 0;            // "Bitrate": kbit/s, 0 when absent

    bool operator==(const DirectoryEntry &) const = default;
};
