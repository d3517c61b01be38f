/*
 * Serves HLS playlists and segments by working them out from a clock for each request, with no
 * stream kept running. answer() takes the path apart, finds the station and shape, and hands over
 * to the playlist writers or the segment data. Both the media playlist and the check on segment
 * numbers rest on segmentsAvailable(), so a segment that is listed can also be fetched. Stations
 * and shapes share one clock, and the station id serves just to turn unknown stations away: the
 * audio depends on the shape alone.
 */
#include "HlsStream.h"

#include "Catalogue.h"
#include "HlsSegments.h"
#include "HlsShapes.h"
#include "SitePages.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

const QByteArray playlistType = "application/vnd.apple.mpegurl";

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

QString HlsStream::masterUrl(const QString &baseUrl, int stationId, Shape shape)
{
    return baseUrl + QLatin1StringView(pathPrefix) + QString::number(stationId) + u'/'
        + QString::fromLatin1(HlsShapes::of(shape).name) + QStringLiteral("/master.m3u8");
}

int HlsStream::version(Shape shape)
{
    // An #EXT-X-MAP without I-frame playlists asks for version 6; ffmpeg writes 7.
    return HlsShapes::of(shape).container == HlsShapes::Container::Fmp4 ? 7 : 3;
}

// The timer is a function static that the first call starts, so that call returns about 0; 2000 ms
// later the result is 180000. Multiplying before dividing keeps the milliseconds.
qint64 HlsStream::elapsedTicks()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return clock.elapsed() * HlsSegments::ticksPerSecond / 1000;
}

// Counts the segments of whole loops, then those finished in the current loop. With four segments
// of 180000 ticks and 450000 elapsed, no loop is complete and the starts 180000 and 360000 have
// passed: 2 + windowSize gives 5, a window of segments 2 to 4. The start of segment i is the end
// of segment i - 1; the loop's last segment is counted by the division when the loop wraps.
qint64 HlsStream::segmentsAvailable(Shape shape, qint64 elapsedTicks)
{
    const HlsSegments &segments = HlsSegments::instance(shape);
    const qint64 loopTicks = segments.startTicks(segments.count());
    const qint64 intoLoop = elapsedTicks % loopTicks;
    qint64 complete = elapsedTicks / loopTicks * segments.count();
    for (int i = 1; i < segments.count() && segments.startTicks(i) <= intoLoop; ++i)
        ++complete;
    return complete + windowSize;
}

QByteArray HlsStream::masterPlaylist(Shape shape)
{
    // The peak bit rate of any segment, as the variant's bandwidth.
    const HlsSegments &segments = HlsSegments::instance(shape);
    qint64 bandwidth = 0;
    for (int i = 0; i < segments.count(); ++i) {
        // Bits per second from bytes and ticks: 32000 bytes lasting 180000 ticks give 128000.
        bandwidth = std::max(bandwidth, segments.segment(i).size() * 8 * HlsSegments::ticksPerSecond
                                            / segments.durationTicks(i));
    }
    // The relative media.m3u8 resolves beside the master playlist, so this text suits addresses
    // with and without a shape.
    return "#EXTM3U\n#EXT-X-VERSION:" + QByteArray::number(version(shape))
        + "\n#EXT-X-STREAM-INF:BANDWIDTH=" + QByteArray::number(bandwidth) + ",CODECS=\"mp4a.40.2\"\nmedia.m3u8\n";
}

QByteArray HlsStream::mediaPlaylist(qint64 elapsedTicks, bool ended, Shape shape)
{
    const HlsShapes::Info &info = HlsShapes::of(shape);
    const HlsSegments &segments = HlsSegments::instance(shape);
    const qint64 end = segmentsAvailable(shape, elapsedTicks);
    const qint64 first = end - windowSize;
    qint64 longest = 0;
    // Measured over the whole loop, not just the window: HLS does not let the target duration
    // change while the window slides.
    for (int i = 0; i < segments.count(); ++i)
        longest = std::max(longest, segments.durationTicks(i));
    QByteArray body = "#EXTM3U\n#EXT-X-VERSION:" + QByteArray::number(version(shape)) + "\n#EXT-X-TARGETDURATION:"
        + QByteArray::number(qint64(std::ceil(double(longest) / HlsSegments::ticksPerSecond)))
        + "\n#EXT-X-MEDIA-SEQUENCE:" + QByteArray::number(first) + '\n';
    if (info.container == HlsShapes::Container::Fmp4)
        body += "#EXT-X-MAP:URI=\"init.mp4\"\n";
    const QByteArray extension = HlsShapes::segmentExtension(info.container);
    // n is the endless number and passes segments.count() once the loop repeats. It goes into the
    // name unreduced, to agree with the media sequence and to be read back by answer().
    for (qint64 n = first; n < end; ++n) {
        body += "#EXTINF:" + QByteArray::number(double(segments.durationTicks(n)) / HlsSegments::ticksPerSecond, 'f', 3)
            + ",\nseg" + QByteArray::number(n) + '.' + extension + '\n';
    }
    if (ended)
        body += "#EXT-X-ENDLIST\n";
    return body;
}

RequestRouter::Answer HlsStream::answer(const QByteArray &path) const
{
    // ID/NAME or ID/SHAPE/NAME
    const QList<QByteArray> parts = path.mid(qsizetype(std::size(pathPrefix)) - 1).split('/');
    if (parts.size() != 2 && parts.size() != 3)
        return notFound();
    bool ok = false;
    const int stationId = parts.at(0).toInt(&ok);
    if (!ok || !m_catalogue.station(stationId))
        return notFound();
    const HlsShapes::Info *info = parts.size() == 2 ? &HlsShapes::of(Shape::TsMono48k) : HlsShapes::named(parts.at(1));
    if (!info)
        return notFound();
    const QByteArray &name = parts.constLast();
    if (name == "master.m3u8")
        return playlist(masterPlaylist(info->shape));
    if (name == "media.m3u8")
        return playlist(mediaPlaylist(elapsedTicks(), m_ended, info->shape));
    const HlsSegments &segments = HlsSegments::instance(info->shape);
    const QByteArray type = HlsShapes::segmentType(info->container);
    // For a shape without an init segment this name falls through to the segment test, which
    // answers 404.
    if (name == "init.mp4" && !segments.initSegment().isEmpty())
        return {200, type, segments.initSegment(), {}, 0, false};
    const QByteArray extension = '.' + HlsShapes::segmentExtension(info->container);
    if (!name.startsWith("seg") || !name.endsWith(extension))
        return notFound();
    const QByteArray number = name.mid(3, name.size() - 3 - extension.size());
    // An empty or overflowing number leaves ok false. The window sets just an upper bound below:
    // segments that have slid out of it are still served, for a player that lags behind.
    const qint64 n = number.toLongLong(&ok);
    // Digits only: "+1" or " 1" are other names.
    if (!ok || number.isEmpty() || !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })
        || n >= segmentsAvailable(info->shape, elapsedTicks()))
        return notFound();
    return {200, type, segments.segment(n), {}, 0, false};
}
