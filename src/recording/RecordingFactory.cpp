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
    // A recorder that ends anyway is started again within the limits the
    // tap reconnects its stations with (the user's "Keep trying" among them).
    const auto withLimits = [tap](auto recording) {
        if (recording && tap)
            recording->setLimits(tap->limits());
        return recording;
    };
    if (address.hls)
        return withLimits(FfmpegRecording::create(address.url, stationName, folder, error));
    const QString stationUrl = address.url.toString(QUrl::FullyEncoded);
    const QUrl local = tap && WebAddress::isFetchable(address.url) ? tap->open(address.url) : QUrl();
    if (needsFfmpeg(address)) {
        FfmpegRecording::Options options;
        options.ogg = true;
        options.oggCodec = address.oggCodec;
        if (local.isEmpty())
            return withLimits(FfmpegRecording::create(address.url, stationName, folder, error, options));
        options.station = tap->station(local);
        options.shownAddress = address.url;
        return withLimits(FfmpegRecording::create(local, stationName, folder, error, options));
    }
    if (!local.isEmpty())
        return withLimits(Streamripper::createTapped(StreamTap::forRecorder(local).toString(QUrl::FullyEncoded),
                                                     folder, {stationUrl, tap->station(local)}, error));
    return withLimits(Streamripper::create(stationUrl, folder, error));
}
