#pragma once

#include "StreamAddress.h"

#include <QString>

#include <memory>

class Recording;

// Picks the program that records a stream address: ffmpeg for an HLS
// playlist, streamripper for any other stream.
class RecordingFactory
{
public:
    // Starts recording address into folder; the station's name names an HLS
    // recording's folder and file (the ripper names its own from the stream).
    // Null, with the reason in *error, when it cannot be started.
    static std::unique_ptr<Recording> create(const StreamAddress &address, const QString &stationName,
                                             const QString &folder, QString *error = nullptr);
};
