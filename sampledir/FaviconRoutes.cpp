/*
 * Maps a station id to a favicon address, and an address back to an answer. Both directions rest
 * on the same name table and on url(): answer() splits the path into kind and id, rebuilds the
 * address from them and serves that kind only if the two agree. Whatever does not fit ends as a
 * 404 page. An instance holds just the base address, which goes in front of the redirect targets.
 */
#include "FaviconRoutes.h"

#include "FaviconImages.h"
#include "SitePages.h"

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using Kind = FaviconRoutes::Kind;

// Kind::None has no entry, so no path can name it; a new kind needs a line here to get an address
// that answer() accepts.
constexpr std::array<std::pair<Kind, const char *>, 10> kNames{{
    {Kind::Png, "png"},
    {Kind::Ico, "ico"},
    {Kind::Svg, "svg"},
    {Kind::Oversized, "oversized"},
    {Kind::NotAnImage, "not-an-image"},
    {Kind::Missing, "missing"},
    {Kind::RedirectLoop, "loop"},
    {Kind::Moved, "moved"},
    {Kind::Bomb, "bomb"},
    {Kind::HugeDimensions, "huge"},
}};

// The spread over the stations: about a third plain PNG, every other kind once.
constexpr std::array<Kind, 14> kSpread{Kind::None, Kind::Png, Kind::Ico, Kind::Png, Kind::Svg,
                                       Kind::Oversized, Kind::Png, Kind::NotAnImage, Kind::Missing,
                                       Kind::Png, Kind::RedirectLoop, Kind::Moved, Kind::Bomb,
                                       Kind::HugeDimensions};

QString nameOf(Kind kind)
{
    for (const auto &[k, name] : kNames) {
        if (k == kind)
            return QString::fromLatin1(name);
    }
    return {};
}

QString extensionOf(Kind kind)
{
    return kind == Kind::Ico ? u"ico"_s : kind == Kind::Svg ? u"svg"_s : u"png"_s;
}

RequestRouter::Answer image(const QByteArray &type, const QByteArray &body)
{
    RequestRouter::Answer a;
    a.contentType = type;
    a.body = body;
    a.headers = {"Cache-Control: max-age=86400"};
    return a;
}

RequestRouter::Answer redirect(int status, const QString &to)
{
    RequestRouter::Answer a;
    a.status = status;
    a.contentType = "text/html; charset=utf-8";
    a.headers = {"Location: " + to.toUtf8()};
    return a;
}

} // namespace

FaviconRoutes::Kind FaviconRoutes::kindOf(int stationId)
{
    // The spread repeats after 14 ids: station 16 falls on index 2, an icon file.
    return kSpread[std::size_t(stationId) % kSpread.size()];
}

QString FaviconRoutes::url(const QString &baseUrl, int stationId)
{
    return url(baseUrl, kindOf(stationId), stationId);
}

QString FaviconRoutes::url(const QString &baseUrl, Kind kind, int stationId)
{
    if (kind == Kind::None)
        return {};
    return baseUrl + QString::fromLatin1(kPrefix) + nameOf(kind) + u'/' + QString::number(stationId) + u'.'
        + extensionOf(kind);
}

RequestRouter::Answer FaviconRoutes::answer(const QByteArray &path) const
{
    // KIND/ID.EXT
    const QList<QByteArray> parts = path.mid(kPrefix.size()).split('/');
    bool ok = false;
    const int id = parts.size() == 2 ? parts.at(1).split('.').constFirst().toInt(&ok) : 0;
    Kind kind = Kind::None;
    for (const auto &[k, name] : kNames) {
        if (parts.constFirst() == name)
            kind = k;
    }
    // Rebuilding the path refuses other spellings of an id and wrong extensions:
    // /favicons/png/07.png parses as id 7 but rebuilds as /favicons/png/7.png, so it counts as
    // missing.
    if (!ok || id < 0 || kind == Kind::None || path != url({}, kind, id).toUtf8())
        kind = Kind::Missing;

    const FaviconImages::Rgb colour = FaviconImages::colourOf(id);
    switch (kind) {
    case Kind::Png:
        return image("image/png", FaviconImages::png(32, colour));
    case Kind::Ico:
        return image("image/x-icon", FaviconImages::ico(colour));
    case Kind::Svg:
        return image("image/svg+xml", FaviconImages::svg(colour));
    case Kind::Oversized: {
        // The bytes do not depend on the station, so they are built at the first request and kept.
        static const QByteArray oversized = FaviconImages::oversizedPng();
        return image("image/png", oversized);
    }
    case Kind::NotAnImage:
        // A misconfigured server's page, typed as the image asked for.
        return image("image/png", SitePages::errorPage(200, "OK"));
    case Kind::RedirectLoop:
        // The target is the address just asked for, so a client that follows it comes straight
        // back.
        return redirect(302, url(m_baseUrl, Kind::RedirectLoop, id));
    case Kind::Moved:
        return redirect(301, url(m_baseUrl, Kind::Png, id));
    case Kind::Bomb: {
        static const QByteArray bomb = FaviconImages::decompressionBomb();
        return image("image/png", bomb);
    }
    case Kind::HugeDimensions:
        return image("image/png", FaviconImages::hugeDimensions());
    // None was turned into Missing above; it stands here so that the switch names each kind.
    case Kind::None:
    case Kind::Missing:
        break;
    }
    return {404, "text/html; charset=utf-8", SitePages::errorPage(404, RequestRouter::reasonPhrase(404)), {}, 0, false};
}
