#pragma once

#include "StreamAddress.h"

#include <QString>

#include <memory>

class Recording;
class StreamTap;

// Picks the program that records a stream address: ffmpeg for an HLS
// playlist and for Ogg streams other than Vorbis (Opus, FLAC, an unknown
// codec), streamripper for any other stream (it splits Vorbis into songs).
class RecordingFactory
{
public:
    // Whether ffmpeg records it rather than the ripper.
    static bool needsFfmpeg(const StreamAddress &address);

    // Starts recording address into folder; the station's name names an
    // ffmpeg recording's folder and file (the ripper names its own from the
    // stream). With a stream tap (not owned), an http or https stream that
    // is not HLS is recorded from the tap's loopback address, so that a station both
    // played and recorded has one connection and https stations can be
    // recorded at all; without one, or when the tap cannot serve it, the
    // ripper connects itself. With a tap, a recording program that ends
    // anyway is started again within the tap's limits. Null, with the
    // reason in *error, when it cannot be started.
    static std::unique_ptr<Recording> create(const StreamAddress &address, const QString &stationName,
                                             const QString &folder, QString *error = nullptr,
                                             StreamTap *tap = nullptr);
};
