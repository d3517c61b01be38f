#pragma once

#include <QString>

// What a copy of a station carries: its song, description, bit rate and
// playing flag; no stream addresses, no playlist address, no player.
struct StationSnapshot
{
    QString currentSong;       // "CurrentSong"
    QString streamDescription; // "StreamDescription"
    int bitrate = 0;           // "Bitrate"
    bool isPlaying = false;    // "isPlaying"

    bool operator==(const StationSnapshot &) const = default;
};
