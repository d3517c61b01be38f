#include "RecordingFactory.h"

#include "HlsRecording.h"
#include "HttpStream.h"
#include "StreamTap.h"
#include "Streamripper.h"
#include "WebAddress.h"

std::unique_ptr<Recording> RecordingFactory::create(const StreamAddress &address, const QString &stationName,
                                                    const QString &folder, QString *error, StreamTap *tap)
{
    if (address.hls)
        return HlsRecording::create(address.url, stationName, folder, error);
    const QString stationUrl = address.url.toString(QUrl::FullyEncoded);
    if (tap && WebAddress::isFetchable(address.url)) {
        const QUrl local = tap->open(address.url);
        if (!local.isEmpty())
            return Streamripper::createTapped(local.toString(QUrl::FullyEncoded), folder,
                                              {stationUrl, tap->station(local)}, error);
    }
    return Streamripper::create(stationUrl, folder, error);
}
