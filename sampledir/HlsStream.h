#pragma once

#include "RequestRouter.h"
#include "SampleDirectoryServer.h"

#include <QByteArray>
#include <QString>

class Catalogue;

// A live-looking HLS stream for every station in every shape (HlsShapes),
// made of the looped segments (HlsSegments):
//   /hls/ID/SHAPE/master.m3u8  a master playlist with one variant,
//   /hls/ID/SHAPE/media.m3u8   a media playlist whose window of the last few
//                              segments slides on with the clock (no end tag),
//   /hls/ID/SHAPE/init.mp4     the init segment (fragmented MP4 only),
//   /hls/ID/SHAPE/segN.EXT     segment N of the endless stream.
// /hls/ID/NAME is the same as /hls/ID/ts-mono-48k/NAME.
// The clock starts with the first media playlist or segment the process
// serves, as if the stream had been running for one window's length by then.
class HlsStream
{
public:
    using Shape = SampleDirectoryServer::HlsShape;

    static constexpr char pathPrefix[] = "/hls/";
    // Segments the media playlist lists at a time.
    static constexpr int windowSize = 3;

    // ended: the media playlist lists the window with an end tag, as a
    // stream that has stopped does; its segments stay served.
    explicit HlsStream(const Catalogue &catalogue, bool ended = false) : m_catalogue(catalogue), m_ended(ended) {}

    // The answer for a path under pathPrefix; 404 for anything unknown,
    // including segments the window has not reached yet.
    RequestRouter::Answer answer(const QByteArray &path) const;

    static QString masterUrl(const QString &baseUrl, int stationId);
    static QString masterUrl(const QString &baseUrl, int stationId, Shape shape);

    // The media playlist as it stands when the stream has run this long
    // (in 90 kHz ticks).
    static QByteArray mediaPlaylist(qint64 elapsedTicks, bool ended = false, Shape shape = Shape::TsMono48k);
    static QByteArray masterPlaylist(Shape shape = Shape::TsMono48k);

private:
    // Segments that are complete after this long: the window ends there.
    static qint64 segmentsAvailable(Shape shape, qint64 elapsedTicks);
    static qint64 elapsedTicks();
    static int version(Shape shape);

    const Catalogue &m_catalogue;
    bool m_ended = false;
};
