#pragma once

#include "StreamAddress.h"

#include <QString>

#include <memory>

class Recording;
class StreamTap;

// Picks the program that records a stream address: ffmpeg for an HLS
// playlist, streamripper for any other stream.
class RecordingFactory
{
public:
    // Starts recording address into folder; the station's name names an HLS
    // recording's folder and file (the ripper names its own from the stream).
    // With a stream tap (not owned), an http or https stream that is not HLS
    // is recorded from the tap's loopback address, so that a station both
    // played and recorded has one connection and https stations can be
    // recorded at all; without one, or when the tap cannot serve it, the
    // ripper connects itself. Null, with the reason in *error, when it
    // cannot be started.
    static std::unique_ptr<Recording> create(const StreamAddress &address, const QString &stationName,
                                             const QString &folder, QString *error = nullptr,
                                             StreamTap *tap = nullptr);
};
