#pragma once

#include <QString>

class Recording;
struct StreamAddress;

// What lists and keeps the recordings (the recorder window's controller):
// a recording started here is one of its rows, as one started by Rip.
class RecordingHost
{
public:
    // Starts recording the address into the folder, as Rip does (through the
    // stream tap, HLS by ffmpeg) and lists it; the host owns it and keeps it
    // until the application ends. Null, with the reason in *why, when it
    // cannot be started.
    virtual Recording *startRecording(const StreamAddress &address, const QString &stationName,
                                      const QString &folder, QString *why) = 0;

protected:
    ~RecordingHost() = default;
};
