#include "RecordingFactory.h"

#include "HlsRecording.h"
#include "Streamripper.h"

std::unique_ptr<Recording> RecordingFactory::create(const StreamAddress &address, const QString &stationName,
                                                    const QString &folder, QString *error)
{
    if (address.hls)
        return HlsRecording::create(address.url, stationName, folder, error);
    return Streamripper::create(address.url.toString(QUrl::FullyEncoded), folder, error);
}
