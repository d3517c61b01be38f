#include "HlsStream.h"

#include "Catalogue.h"
#include "HlsSegments.h"
#include "SitePages.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

const QByteArray playlistType = "application/vnd.apple.mpegurl";
const QByteArray segmentType = "video/mp2t";

RequestRouter::Answer notFound()
{
    return {404, "text/html; charset=utf-8", SitePages::errorPage(404, RequestRouter::reasonPhrase(404)), {}, 0, false};
}

// Playlists change with every segment: never to be kept by a cache.
RequestRouter::Answer playlist(const QByteArray &body)
{
    return {200, playlistType, body, {"Cache-Control: no-cache"}, 0, false};
}

} // namespace

QString HlsStream::masterUrl(const QString &baseUrl, int stationId)
{
    return baseUrl + QLatin1StringView(pathPrefix) + QString::number(stationId) + QStringLiteral("/master.m3u8");
}

qint64 HlsStream::elapsedTicks()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return clock.elapsed() * HlsSegments::ticksPerSecond / 1000;
}

qint64 HlsStream::segmentsAvailable(qint64 elapsedTicks)
{
    const HlsSegments &segments = HlsSegments::instance();
    const qint64 loopTicks = segments.startTicks(segments.count());
    const qint64 intoLoop = elapsedTicks % loopTicks;
    qint64 complete = elapsedTicks / loopTicks * segments.count();
    for (int i = 1; i < segments.count() && segments.startTicks(i) <= intoLoop; ++i)
        ++complete;
    return complete + windowSize;
}

QByteArray HlsStream::masterPlaylist()
{
    // The peak bit rate of any segment, as the variant's bandwidth.
    const HlsSegments &segments = HlsSegments::instance();
    qint64 bandwidth = 0;
    for (int i = 0; i < segments.count(); ++i) {
        bandwidth = std::max(bandwidth, segments.segment(i).size() * 8 * HlsSegments::ticksPerSecond
                                            / segments.durationTicks(i));
    }
    return "#EXTM3U\n"
           "#EXT-X-VERSION:3\n"
           "#EXT-X-STREAM-INF:BANDWIDTH="
        + QByteArray::number(bandwidth) + ",CODECS=\"mp4a.40.2\"\nmedia.m3u8\n";
}

QByteArray HlsStream::mediaPlaylist(qint64 elapsedTicks, bool ended)
{
    const HlsSegments &segments = HlsSegments::instance();
    const qint64 end = segmentsAvailable(elapsedTicks);
    const qint64 first = end - windowSize;
    qint64 longest = 0;
    for (int i = 0; i < segments.count(); ++i)
        longest = std::max(longest, segments.durationTicks(i));
    QByteArray body = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:"
        + QByteArray::number(qint64(std::ceil(double(longest) / HlsSegments::ticksPerSecond)))
        + "\n#EXT-X-MEDIA-SEQUENCE:" + QByteArray::number(first) + '\n';
    for (qint64 n = first; n < end; ++n) {
        body += "#EXTINF:" + QByteArray::number(double(segments.durationTicks(n)) / HlsSegments::ticksPerSecond, 'f', 3)
            + ",\nseg" + QByteArray::number(n) + ".ts\n";
    }
    if (ended)
        body += "#EXT-X-ENDLIST\n";
    return body;
}

RequestRouter::Answer HlsStream::answer(const QByteArray &path) const
{
    // ID/name
    const QList<QByteArray> parts = path.mid(qsizetype(std::size(pathPrefix)) - 1).split('/');
    if (parts.size() != 2)
        return notFound();
    bool ok = false;
    const int stationId = parts.at(0).toInt(&ok);
    if (!ok || !m_catalogue.station(stationId))
        return notFound();
    const QByteArray &name = parts.at(1);
    if (name == "master.m3u8")
        return playlist(masterPlaylist());
    if (name == "media.m3u8")
        return playlist(mediaPlaylist(elapsedTicks(), m_ended));
    if (!name.startsWith("seg") || !name.endsWith(".ts"))
        return notFound();
    const QByteArray number = name.mid(3, name.size() - 6);
    const qint64 n = number.toLongLong(&ok);
    // Digits only: "+1" or " 1" are other names.
    if (!ok || number.isEmpty() || !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })
        || n >= segmentsAvailable(elapsedTicks()))
        return notFound();
    return {200, segmentType, HlsSegments::instance().segment(n), {}, 0, false};
}
