/*
 * Turns a request into an Answer. route() checks the method, compares the path with the known
 * pages and prefixes, and either builds the body here or hands over to the class that owns that
 * part of the site. Live audio has no body: stream() and oggStream() set streamStationId instead,
 * and the audio follows the head. Settings come in with each call, and the router itself keeps
 * just the catalogue reference and the base address. streamUrls() and oggUrl() build addresses
 * that route() later takes apart, so both sides have to change together.
 */
#include "RequestRouter.h"

#include "Catalogue.h"
#include "DirectoryPages.h"
#include "FaviconRoutes.h"
#include "HlsStream.h"
#include "HttpRequest.h"
#include "IcecastDirectory.h"
#include "IcyStream.h"
#include "ListenRoutes.h"
#include "OggLinks.h"
#include "PlaylistFile.h"
#include "RadioBrowserApi.h"
#include "SitePages.h"
#include "ToneAudio.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QByteArrayView htmlType = "text/html; charset=utf-8";
// Shared by route() and extraLatency(), so the delay applies to the same path that serves the
// result pages.
const QByteArray resultPath = "/directory/index.phtml";
const QByteArray playlistPath = "/sbin/shoutcast-playlist.pls";
const QByteArray streamPrefix = "/stream/";
const QByteArray oggPrefix = "/ogg/";

RequestRouter::Answer error(int status)
{
    // The braces fill Answer in member order, up to icyMetadata. The 0 is streamStationId: no
    // audio follows an error page.
    return {status, htmlType.toByteArray(), SitePages::errorPage(status, RequestRouter::reasonPhrase(status)), {}, 0, false};
}

// Header texts go out as UTF-8: streamripper echoes icy-name unchanged on
// its error output, which its readers take as UTF-8. (Titles inside the
// stream are another matter: see IcyStream::metadataBlock.)
QByteArray headerText(const QString &text)
{
    // Header values cannot hold line breaks.
    QByteArray bytes = text.toUtf8();
    // Each character becomes a blank, so "\r\n" turns into two. Left in, a line break in a station
    // name would end the header early and start another line.
    bytes.replace('\r', ' ').replace('\n', ' ');
    return bytes;
}

} // namespace

QByteArray RequestRouter::reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status";
    }
}

QStringList RequestRouter::streamUrls(const QString &baseUrl, int stationId)
{
    // The two addresses differ in the query alone, so both take the same route to the same
    // station.
    const QString stream = baseUrl + u"/stream/"_s + QString::number(stationId);
    return {stream, stream + u"?relay=2"_s};
}

QString RequestRouter::oggUrl(const QString &baseUrl, int stationId, SampleDirectoryServer::OggCodec codec)
{
    // These names have to match the ones oggStream() accepts after the prefix.
    const QString name = codec == SampleDirectoryServer::OggCodec::Vorbis ? u"vorbis/"_s : u"opus/"_s;
    return baseUrl + QString::fromLatin1(oggPrefix) + name + QString::number(stationId);
}

int RequestRouter::extraLatency(const HttpRequest &request, const ServerState::Settings &settings)
{
    if (request.path() != resultPath || settings.pageLatencyMs.isEmpty())
        return 0;
    // The delay is looked up by the exact startat: an entry for 100 delays startat=100 but not
    // startat=200. Negative values count as 0, as they do in route().
    return settings.pageLatencyMs.value(std::max(0, request.queryInt(u"startat"_s, 0)), 0);
}

RequestRouter::Answer RequestRouter::route(const HttpRequest &request, const ServerState::Settings &settings) const
{
    // HEAD is routed just like GET and gets the same Answer, body included; leaving the body out
    // is not decided here.
    if (request.method() != "GET" && request.method() != "HEAD")
        return error(405);
    const QByteArray &path = request.path();
    if (path == "/" || path == "/index.html")
        return {200, htmlType.toByteArray(), DirectoryPages(m_catalogue).frontPage(), {}, 0, false};
    if (path == resultPath) {
        DirectoryPages::Query q;
        q.genre = request.queryValue(u"sgenre"_s);
        q.search = request.queryValue(u"s"_s);
        // Kept within 1 to 10000: numresult=0 gives one station, numresult=20000 gives 10000 at
        // most.
        q.numresult = std::clamp(request.queryInt(u"numresult"_s, 100), 1, 10000);
        q.startat = std::max(0, request.queryInt(u"startat"_s, 0));
        return {200, htmlType.toByteArray(), DirectoryPages(m_catalogue).resultPage(q), {}, 0, false};
    }
    if (path == playlistPath)
        return playlist(request, settings);
    // The handler gets what follows the prefix: "/stream/12" passes on "12".
    if (path.startsWith(streamPrefix))
        return stream(request, path.mid(streamPrefix.size()));
    if (path.startsWith(oggPrefix))
        return oggStream(path.mid(oggPrefix.size()));
    if (path.startsWith(ListenRoutes::kPrefix))
        return ListenRoutes(m_catalogue, m_baseUrl).route(request);
    if (path.startsWith(RadioBrowserApi::kPrefix))
        return RadioBrowserApi(m_catalogue, m_baseUrl, settings.radioBrowser).answer(request);
    if (path.startsWith(FaviconRoutes::kPrefix))
        return FaviconRoutes(m_baseUrl).answer(path);
    if (path.startsWith(HlsStream::pathPrefix))
        return HlsStream(m_catalogue, settings.hlsEnded).answer(path);
    if (path == IcecastDirectory::kPath)
        return IcecastDirectory::answer(request, m_catalogue, m_baseUrl, settings.ypXmlEdition);
    if (path == "/tunora/updates.xml") {
        // An empty feedBody means that none was set, so the feed is made from latestVersion.
        const QByteArray body = settings.feedBody.isEmpty() ? SitePages::updateFeed(settings.latestVersion)
                                                            : settings.feedBody;
        return {200, "application/xml", body, {}, 0, false};
    }
    if (path == "/tunora" || path == "/tunora/" || path == "/tunora/index.html")
        return {200, htmlType.toByteArray(), SitePages::homePage(m_baseUrl), {}, 0, false};
    return error(404);
}

RequestRouter::Answer RequestRouter::playlist(const HttpRequest &request, const ServerState::Settings &settings) const
{
    const Catalogue::Station *station = m_catalogue.station(request.queryInt(u"rn"_s, 0));
    if (!station)
        return error(404);
    QList<PlaylistFile::Entry> entries;
    const QStringList urls = streamUrls(m_baseUrl, station->id);
    for (int i = 0; i < urls.size(); ++i) {
        // Entries are numbered from 1, so the first title reads "(#1 - ", the station's usage, ")
        // " and its name.
        entries.append({urls.at(i), u"(#"_s + QString::number(i + 1) + u" - "_s + station->usage() + u") "_s
                                        + station->name});
    }
    const auto shape = settings.playlistShape;
    // The type follows the shape: the HTML error goes out as HTML, while the other shapes are
    // still announced as a PLS playlist.
    const QByteArray type = shape == ServerState::PlaylistShape::HtmlError ? htmlType.toByteArray()
                                                                           : QByteArray("audio/x-scpls");
    return {200, type, PlaylistFile::render(entries, shape), {}, 0, false};
}

RequestRouter::Answer RequestRouter::stream(const HttpRequest &request, const QByteArray &id) const
{
    bool ok = false;
    // toInt() returns 0 for text that is no number, so ok is tested as well; otherwise "abc" would
    // be looked up as station 0.
    const Catalogue::Station *station = m_catalogue.station(id.toInt(&ok));
    if (!ok || !station)
        return error(404);
    Answer a;
    a.contentType = "audio/mpeg";
    a.streamStationId = station->id;
    // ?metaint=N gives the station an interval of its own (one of those
    // real servers use); ?metadata=none makes it a station that sends no
    // titles at all, whatever the client asks.
    a.icyMetadata = request.header("icy-metadata").trimmed() == "1" && request.queryValue(u"metadata"_s) != u"none";
    const int interval = request.queryInt(u"metaint"_s, IcyStream::metaInterval);
    // An interval that isKnownInterval() turns down is replaced by the usual one; the request does
    // not fail.
    a.metaInterval = IcyStream::isKnownInterval(interval) ? interval : IcyStream::metaInterval;
    a.headers = stationHeaders(station->id, ToneAudio::instance().bitrateKbps());
    // The client counts this many audio bytes between title blocks, so the header has to carry the
    // very number stored in the answer. With another number it would take audio for titles.
    // Clients that get no titles get no such header.
    if (a.icyMetadata)
        a.headers << "icy-metaint: " + QByteArray::number(a.metaInterval);
    return a;
}

RequestRouter::Answer RequestRouter::oggStream(const QByteArray &codecAndId) const
{
    // vorbis/ID or opus/ID. Ogg carries its titles in the stream itself:
    // never ICY metadata, whatever the client asks for.
    using Codec = SampleDirectoryServer::OggCodec;
    const QList<QByteArray> parts = codecAndId.split('/');
    // Exactly two parts are needed: "vorbis/12" passes, while "vorbis" (one part) and "vorbis/12/"
    // (three, the last empty) get 404.
    if (parts.size() != 2 || (parts.at(0) != "vorbis" && parts.at(0) != "opus"))
        return error(404);
    bool ok = false;
    const Catalogue::Station *station = m_catalogue.station(parts.at(1).toInt(&ok));
    if (!ok || !station)
        return error(404);
    // The check above let just two names through, so whatever is not Vorbis is Opus here.
    const Codec codec = parts.at(0) == "vorbis" ? Codec::Vorbis : Codec::Opus;
    Answer a;
    a.contentType = codec == Codec::Vorbis ? "application/ogg" : "audio/ogg";
    a.streamStationId = station->id;
    a.streamKind = codec == Codec::Vorbis ? SampleDirectoryServer::StreamKind::OggVorbis
                                          : SampleDirectoryServer::StreamKind::OggOpus;
    a.headers = stationHeaders(station->id, OggLinks::instance(codec).bitrateKbps());
    return a;
}

QByteArrayList RequestRouter::stationHeaders(int stationId, int bitrateKbps) const
{
    // The pointer is used unchecked: both callers pass the id of a station they have just found,
    // and a new caller has to do the same.
    const Catalogue::Station *station = m_catalogue.station(stationId);
    return {"icy-name: " + headerText(station->name),
            "icy-genre: " + headerText(station->genre.trimmed()),
            "icy-br: " + QByteArray::number(bitrateKbps),
            "icy-url: " + headerText(m_baseUrl) + '/',
            "icy-pub: 1",
            "Cache-Control: no-cache"};
}
