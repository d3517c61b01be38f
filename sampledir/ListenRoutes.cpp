/*
 * Answers a request by splitting its path into a station id and a name, then trying the name
 * against the playlist files, the chained playlists, the web page and the two stream names;
 * whatever is left gets a 404. The playlist kind ties a file name, a body and a content type
 * together through three switches. route() matches against the same fileName() and chainName()
 * that callers can pass to url(), so links and routes stay in step. Nothing is remembered between
 * requests.
 */
#include "ListenRoutes.h"

#include "Catalogue.h"
#include "HttpRequest.h"
#include "IcyStream.h"
#include "SitePages.h"
#include "ToneAudio.h"

using namespace Qt::StringLiterals;
using Kind = SampleDirectoryServer::PlaylistKind;

namespace {

RequestRouter::Answer notFound()
{
    RequestRouter::Answer a;
    a.status = 404;
    a.contentType = "text/html; charset=utf-8";
    a.body = SitePages::errorPage(404, RequestRouter::reasonPhrase(404));
    return a;
}

RequestRouter::Answer text(const QByteArray &contentType, const QString &body)
{
    RequestRouter::Answer a;
    a.contentType = contentType;
    a.body = body.toUtf8();
    return a;
}

QString xml(const QString &text)
{
    // Escapes the double quote as well, which the HREF attributes of the ASX playlist rely on.
    return text.toHtmlEscaped();
}

// Header values cannot hold line breaks; they go out as UTF-8.
QByteArray headerText(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // A line break in a station name would otherwise end the header early and start another one.
    // Replacing after encoding is fine, since UTF-8 uses these two bytes for nothing else.
    bytes.replace('\r', ' ').replace('\n', ' ');
    return bytes;
}

// What a playlist needs to know of a station. The relay is the stream address with a query added,
// so two entries can differ in URL and still mean one station.
struct Names
{
    QString name;
    QString stream;
    QString relay;
};

QString playlist(Kind kind, const Names &s, const QString &baseUrl, int id)
{
    const QString n = QString::number(id);
    // Without a default case, a compiler that checks switches over enums can point out a kind that
    // has no body yet.
    switch (kind) {
    case Kind::Pls:
        return u"[playlist]\r\nNumberOfEntries=2\r\nTitle1="_s + s.name + u"\r\nFile1="_s + s.stream
            + u"\r\n\r\nTitle2="_s + s.name + u" (relay)\r\nFile2="_s + s.relay + u"\r\n\r\n"_s;
    // Differs from Pls in the capital of the section name, lower-case keys, the file before the
    // title, bare LF line ends and the lack of an entry count.
    case Kind::PlsAsText:
        return u"[Playlist]\nfile1="_s + s.stream + u"\ntitle1="_s + s.name + u"\nfile2="_s + s.relay
            + u"\ntitle2="_s + s.name + u" (relay)\n"_s;
    case Kind::M3u:
        return s.stream + u"\r\n"_s;
    case Kind::ExtendedM3u:
        // The text starts with a byte order mark, so "#EXTM3U" is not at byte 0. The id fills the
        // last UUID group: 42 becomes 000000000042.
        return u"\uFEFF#EXTM3U\r\n#RADIOBROWSERUUID:00000000-0000-4000-8000-"_s + n.rightJustified(12, u'0')
            + u"\r\n#EXTINF:1,"_s + s.name + u"\r\n"_s + s.stream + u"\r\n"_s;
    case Kind::M3uAsOctetStream:
        return u"#EXTM3U\n#EXTINF:-1,"_s + s.name + u'\n' + s.stream + u'\n';
    case Kind::HlsMaster:
        return u"#EXTM3U\n#EXT-X-VERSION:3\n"_s
               u"#EXT-X-STREAM-INF:BANDWIDTH=64000,CODECS=\"mp4a.40.5\"\nhls/64k/index.m3u8\n"_s
               u"#EXT-X-STREAM-INF:BANDWIDTH=128000,CODECS=\"mp4a.40.2\"\nhls/128k/index.m3u8\n"_s;
    case Kind::HlsMedia:
        return u"#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:6\n#EXT-X-MEDIA-SEQUENCE:184467\n"_s
               u"#EXTINF:6.000,\nsegment-184467.aac\n#EXTINF:6.000,\nsegment-184468.aac\n"_s;
    case Kind::Xspf:
        return u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">"_s
               u"<trackList><track><title>"_s + xml(s.name) + u"</title><location>"_s + xml(s.stream)
            + u"</location><image>"_s + xml(baseUrl) + u"/tunora/logo.png</image><identifier>sampledir:"_s + n
            + u"</identifier></track></trackList></playlist>\n"_s;
    case Kind::Asx: {
        QString mms = s.stream;
        // Readers meet the mms address first and the http one second. A base URL with https is
        // left unchanged, and both entries are then the same.
        mms.replace(u"http://"_s, u"mms://"_s);
        return u"<ASX version=\"3.0\">\r\n  <TITLE>"_s + xml(s.name) + u"</TITLE>\r\n  <ENTRY>\r\n    <TITLE>"_s
            + xml(s.name) + u" live</TITLE>\r\n    <REF HREF=\""_s + xml(mms) + u"\" />\r\n    <REF HREF=\""_s
            + xml(s.stream) + u"\" />\r\n  </ENTRY>\r\n</ASX>\r\n"_s;
    }
    case Kind::Relative:
        // Read from /listen/42/relative.m3u, "../../stream/42" climbs out of "42" and "listen" to
        // /stream/42. The second entry starts at the root of the host instead.
        return u"#EXTM3U\n#EXTINF:-1,"_s + s.name + u"\n../../stream/"_s + n + u"\n#EXTINF:-1,"_s + s.name
            + u" (relay)\n/stream/"_s + n + u"?relay=2\n"_s;
    case Kind::Nested:
        // Points to the XSPF playlist beside this one, so a reader has to open a second format to
        // reach the stream.
        return u"[playlist]\nnumberofentries=1\nFile1="_s + ListenRoutes::fileName(Kind::Xspf) + u"\nTitle1="_s
            + s.name + u"\nLength1=-1\n"_s;
    case Kind::LocalFilesOnly:
        return u"[playlist]\nnumberofentries=5\nFile1=file:///var/lib/radio/"_s + n + u".mp3\nFile2=dvd://1\n"_s
               u"File3=smb://fileserver/radio/"_s + n + u".mp3\nFile4=C:\\Radio\\"_s + n + u".mp3\n"_s
               u"File5=-dumpstream\n"_s;
    }
    return {};
}

QByteArray contentType(Kind kind)
{
    // The type alone does not tell the kind: HlsMedia shares its type with plain M3U files, so a
    // client has to look into the body to recognise it.
    switch (kind) {
    case Kind::Pls:
    case Kind::Nested:
    case Kind::LocalFilesOnly:
        return "audio/x-scpls";
    case Kind::PlsAsText:
        return "text/plain; charset=utf-8";
    case Kind::M3u:
    case Kind::HlsMedia:
    case Kind::Relative:
        return "audio/x-mpegurl";
    case Kind::ExtendedM3u:
        return "audio/mpegurl";
    case Kind::M3uAsOctetStream:
        return "application/octet-stream";
    case Kind::HlsMaster:
        return "application/vnd.apple.mpegurl";
    case Kind::Xspf:
        return "application/xspf+xml";
    case Kind::Asx:
        return "video/x-ms-asf";
    }
    return {};
}

// route() finds just the kinds listed here. A new kind needs an entry besides its three switch
// cases, and no compiler warning tells when it is missing.
constexpr Kind kKinds[] = {Kind::Pls, Kind::PlsAsText, Kind::M3u, Kind::ExtendedM3u, Kind::M3uAsOctetStream,
                           Kind::HlsMaster, Kind::HlsMedia, Kind::Xspf, Kind::Asx, Kind::Relative,
                           Kind::Nested, Kind::LocalFilesOnly};

} // namespace

QString ListenRoutes::fileName(Kind kind)
{
    // Names must be unique, as route() takes the first match, and free of slashes, as it accepts
    // exactly two path parts.
    switch (kind) {
    case Kind::Pls: return u"station.pls"_s;
    case Kind::PlsAsText: return u"text.pls"_s;
    case Kind::M3u: return u"station.m3u"_s;
    case Kind::ExtendedM3u: return u"extended.m3u"_s;
    case Kind::M3uAsOctetStream: return u"download.m3u"_s;
    case Kind::HlsMaster: return u"master.m3u8"_s;
    case Kind::HlsMedia: return u"media.m3u8"_s;
    case Kind::Xspf: return u"station.xspf"_s;
    case Kind::Asx: return u"station.asx"_s;
    case Kind::Relative: return u"relative.m3u"_s;
    case Kind::Nested: return u"nested.pls"_s;
    case Kind::LocalFilesOnly: return u"local.pls"_s;
    }
    return {};
}

QString ListenRoutes::chainName(int levels)
{
    // The number tells how many playlists a reader opens before it has the stream address.
    return u"chain-"_s + QString::number(levels) + u".m3u"_s;
}

QString ListenRoutes::url(const QString &baseUrl, int stationId, const QString &name)
{
    return baseUrl + QLatin1StringView(kPrefix) + QString::number(stationId) + u'/' + name;
}

RequestRouter::Answer ListenRoutes::route(const HttpRequest &request) const
{
    // "/listen/ID/NAME"
    const QList<QByteArray> parts = request.path().mid(kPrefix.size()).split('/');
    // Stays false when the path does not have two parts, because toInt is then never called;
    // "/listen/42/a/b" ends as a 404 this way. It also rejects an id that is no number, for which
    // toInt returns 0.
    bool ok = false;
    const Catalogue::Station *station = parts.size() == 2 ? m_catalogue.station(parts.at(0).toInt(&ok)) : nullptr;
    if (!ok || !station)
        return notFound();
    // The name is not percent-decoded, so "station%2Epls" matches nothing.
    const QString name = QString::fromUtf8(parts.at(1));
    const QString stream = m_baseUrl + u"/stream/"_s + QString::number(station->id);
    const Names names{station->name, stream, stream + u"?relay=2"_s};

    for (const Kind kind : kKinds) {
        if (name == fileName(kind))
            return text(contentType(kind), playlist(kind, names, m_baseUrl, station->id));
    }
    for (int levels = 1; levels <= kMaxChain; ++levels) {
        // chain-3.m3u names chain-2.m3u, that one chain-1.m3u, and chain-1.m3u the full stream
        // address. The inner names are relative to /listen/ID/. Levels 0 and 10 fall through to
        // the 404.
        if (name == chainName(levels))
            return text("audio/x-mpegurl", (levels == 1 ? stream : chainName(levels - 1)) + u'\n');
    }
    if (name == kStationPage) {
        const QString title = xml(station->name);
        return text("text/html; charset=utf-8",
                    u"<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>"_s + title
                        + u"</title></head>\n<body>\n<h1>"_s + title + u"</h1>\n<p>"_s + xml(station->genre.trimmed())
                        + u". Listen: <a href=\"station.pls\">PLS</a>, <a href=\"station.m3u\">M3U</a>.</p>\n"_s
                          u"</body></html>\n"_s);
    }
    if (name == kIcyStatusStream || name == kOctetStream) {
        RequestRouter::Answer a;
        const bool icy = name == kIcyStatusStream;
        // SHOUTcast 1 servers answer "ICY 200 OK"; some servers type a stream vaguely.
        a.icyStatusLine = icy;
        a.contentType = icy ? "audio/mpeg" : "application/octet-stream";
        a.streamStationId = station->id;
        // Metadata is sent on request alone: a client that did not ask would play the blocks as
        // audio.
        a.icyMetadata = request.header("icy-metadata").trimmed() == "1";
        a.headers << "icy-name: " + headerText(station->name)
                  << "icy-br: " + QByteArray::number(ToneAudio::instance().bitrateKbps());
        // Announces the constant that IcyStream itself cuts by; with another number the client
        // would look for the blocks in the wrong places.
        if (a.icyMetadata)
            a.headers << "icy-metaint: " + QByteArray::number(IcyStream::metaInterval);
        return a;
    }
    return notFound();
}
