#pragma once

#include <QtGlobal>

#include <algorithm>

// Every bound a station's server can push against, in one place: what one
// connection may take, what reading an address may take, what the stream
// tap holds for each program, and how reconnecting goes. The defaults are
// the program's; tests set them small.
struct StreamLimits
{
    // One connection (HttpStream).
    int stallMs = 30000;            // nothing arrives this long: the connection has failed
    int headDeadlineMs = 15000;     // status and headers, redirects included, within this in all
    qsizetype headBytes = 64 * 1024;
    qsizetype chunkLineBytes = 1024; // a chunk's size line, extensions included

    // Reading an address to learn what it is (AddressProbe).
    int probeDeadlineMs = 30000;     // the whole answer, a playlist's body included
    qint64 playlistBytes = 64 * 1024;
    qint64 hlsPlaylistBytes = 2 * 1024 * 1024; // long timeshift windows list thousands of segments
    qint64 sniffBytes = 16 * 1024;   // how far audio is looked for under a vague type

    // The stream tap.
    int silenceMs = 10000;           // a station that played and sends no audio this long has dropped
    int idleMs = 60000;              // an address without programs this long is given up
    qint64 consumerQueueBytes = 2 * 1024 * 1024; // a program's unsent bytes before it is cut off
    int requestHeadMs = 10000;       // a program on this machine sends its request at once
    int drainMs = 30000;             // after the end, time to read what is left
    int unidentifiedConnections = 16; // connections whose request has not named a station yet

    // Reconnecting to a station that dropped.
    int firstRetryMs = 500;          // doubled at each attempt ...
    int retryEveryMs = 5000;         // ... up to this, then this for ever
    int giveUpMs = 10 * 60 * 1000;   // away this long, the station has gone; negative: never

    // A paused player resumes with a new connection after this long.
    int playLiveAfterMs = 20000;

    // The song a station plays now, learned by a probe (MetadataProbe,
    // SongProbePool): read up to the first metadata block, then closed.
    int songProbeDeadlineMs = 10000;      // the whole probe, redirects included; bytes do not move it
    qint64 songProbeBytes = 128 * 1024;   // the interval and one block, never more than this
    int songProbesAtOnce = 4;             // and one at a time per server
    int songKeepMs = 60000;               // a song learned stands this long

    // The wait before reconnection attempt n (1 for the first).
    int retryDelayMs(int attempt) const
    {
        qint64 delay = firstRetryMs;
        for (int i = 1; i < attempt && delay < retryEveryMs; ++i)
            delay *= 2;
        return int(std::min<qint64>(delay, retryEveryMs));
    }
    // Whether a station away this long is given up.
    bool givesUpAfter(qint64 awayMs) const { return giveUpMs >= 0 && awayMs >= giveUpMs; }
};
