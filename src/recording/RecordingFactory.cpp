#include "RecordingFactory.h"

#include "FfmpegRecording.h"
#include "HttpStream.h"
#include "StreamTap.h"
#include "Streamripper.h"
#include "WebAddress.h"

bool RecordingFactory::needsFfmpeg(const StreamAddress &address)
{
    // The ripper takes other Ogg codecs for MP3 and writes garbage, or crashes.
    return address.hls || (address.ogg && address.oggCodec != OggCodec::Vorbis);
}

std::unique_ptr<Recording> RecordingFactory::create(const StreamAddress &address, const QString &stationName,
                                                    const QString &folder, QString *error, StreamTap *tap)
{
    if (address.hls)
        return FfmpegRecording::create(address.url, stationName, folder, error);
    const QString stationUrl = address.url.toString(QUrl::FullyEncoded);
    const QUrl local = tap && WebAddress::isFetchable(address.url) ? tap->open(address.url) : QUrl();
    if (needsFfmpeg(address)) {
        FfmpegRecording::Options options;
        options.ogg = true;
        options.oggCodec = address.oggCodec;
        if (local.isEmpty())
            return FfmpegRecording::create(address.url, stationName, folder, error, options);
        options.station = tap->station(local);
        options.shownAddress = address.url;
        return FfmpegRecording::create(local, stationName, folder, error, options);
    }
    if (!local.isEmpty())
        return Streamripper::createTapped(local.toString(QUrl::FullyEncoded), folder, {stationUrl, tap->station(local)},
                                          error);
    return Streamripper::create(stationUrl, folder, error);
}
