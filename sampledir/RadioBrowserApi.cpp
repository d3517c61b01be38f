/*
 * Answers a station directory's JSON requests. answer() first applies any fault set in the knobs,
 * then picks a handler by path; the handlers filter and sort the stations and put their JSON
 * together as text. A handler that fails says so through the status, which turns the reply into
 * plain text, while a good one is gzipped if the client accepts that. click() adds to the counters
 * that search() and stats() read, so a click shows up in later answers.
 */
#include "RadioBrowserApi.h"

#include "Catalogue.h"
#include "FaviconRoutes.h"
#include "HttpRequest.h"
#include "ListenRoutes.h"
#include "RadioBrowserCatalogue.h"
#include "SitePages.h"

#include <zlib.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Returns the text as a quoted JSON string, working on its UTF-8 bytes. Every byte of a multi-byte
// character is 0x80 or above, so such characters pass through unescaped.
QByteArray jsonText(const QString &text)
{
    QByteArray out = "\"";
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (uchar(c) < 0x20)
                out += "\\u00" + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    return out + '"';
}

// Folded as the directory's name column compares: case and accents aside.
QString folded(const QString &text)
{
    // Decomposition splits an accented letter into the letter and a combining mark, which the next
    // step can then remove: "É" ends up as "e".
    QString key = text.normalized(QString::NormalizationForm_D);
    key.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return key.toCaseFolded();
}

bool isTrue(const HttpRequest &request, const QString &key)
{
    // Like the directory: only "true" is true.
    return request.queryValue(key) == "true"_L1;
}

// Compresses everything in one call and returns an empty array on failure.
QByteArray gzip(const QByteArray &data)
{
    z_stream stream{};
    // 16 + window bits: a gzip wrapper rather than zlib's own.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound() gives the largest size the result can have, so a single deflate() with
    // Z_FINISH has room to end the stream; the buffer is then cut to what was written.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

RequestRouter::Answer html(int status, const QByteArray &body)
{
    RequestRouter::Answer a;
    a.status = status;
    a.contentType = "text/html; charset=utf-8";
    a.body = body;
    return a;
}

} // namespace

RadioBrowserApi::RadioBrowserApi(const Catalogue &catalogue, const QString &baseUrl, const RadioBrowserKnobs &knobs)
    : m_stations(RadioBrowserCatalogue::of(catalogue)), m_baseUrl(baseUrl), m_knobs(knobs)
{
}

// With numbersAsText set, 42 is sent as a quoted string. The handlers pass their numbers through
// here so that the setting reaches them all.
QByteArray RadioBrowserApi::number(qint64 n) const
{
    const QByteArray digits = QByteArray::number(n);
    return m_knobs.numbersAsText ? '"' + digits + '"' : digits;
}

// Quotes a boolean under the same setting as number().
QByteArray RadioBrowserApi::flag(bool b) const
{
    const QByteArray word = b ? "true" : "false";
    return m_knobs.numbersAsText ? '"' + word + '"' : word;
}

RequestRouter::Answer RadioBrowserApi::answer(const HttpRequest &request) const
{
    using Fault = RadioBrowserKnobs::Fault;
    // Faults are dealt with before the path is looked at, so they answer unknown paths as well.
    // The HTML page below has status 200, so a client cannot tell it from a good answer by the
    // status alone.
    if (m_knobs.fault == Fault::Status503)
        return html(503, SitePages::errorPage(503, RequestRouter::reasonPhrase(503)));
    if (m_knobs.fault == Fault::HtmlPage) {
        return html(200, "<!DOCTYPE html>\n<html><head><title>Maintenance</title></head>\n"
                         "<body><h1>This server is being looked after</h1><p>Please come back later.</p></body></html>\n");
    }
    const QByteArray path = request.path();
    RequestRouter::Answer a;
    a.contentType = "application/json";
    // tags() and click() get a pointer to the status because they can fail; search() and stats()
    // have no error to report.
    if (path == "/json/tags")
        a.body = tags(request, &a.status);
    else if (path == "/json/stats")
        a.body = stats();
    else if (path == "/json/stations/search")
        a.body = search(request);
    else if (path.startsWith("/json/url/"))
        a.body = click(QString::fromUtf8(QByteArray::fromPercentEncoding(path.mid(10))), &a.status);
    else
        a.status = 404;
    // Errors leave here, before compression, with whatever body the handler gave; an unknown path
    // has none.
    if (a.status != 200) {
        a.contentType = "text/plain; charset=utf-8";
        return a;
    }
    // Vary tells caches that the body depends on the request's Accept-Encoding, so a packed copy
    // is not handed to a client that cannot read it.
    if (request.header("accept-encoding").contains("gzip")) {
        a.body = gzip(a.body);
        a.headers << "Content-Encoding: gzip" << "Vary: Accept-Encoding";
        m_knobs.counters->gzipAnswered();
    }
    return a;
}

QByteArray RadioBrowserApi::tags(const HttpRequest &request, int *status) const
{
    struct Row
    {
        QString name;
        int count;
    };
    QList<Row> rows;
    for (auto it = m_stations.tagCounts().cbegin(); it != m_stations.tagCounts().cend(); ++it)
        rows.append({it.key(), it.value()});
    // Only a missing order falls back to name. One that is present but unknown, even empty, is an
    // error here, whereas search() then sorts by name.
    const QString order = request.hasQueryItem(u"order"_s) ? request.queryValue(u"order"_s) : u"name"_s;
    if (order != "name"_L1 && order != "stationcount"_L1) {
        *status = 500;
        return "IllegalOrderError '" + order.toUtf8() + "'";
    }
    const bool byCount = order == "stationcount"_L1;
    const bool reverse = isTrue(request, u"reverse"_s);
    // Reverse turns only the chosen key round; equal counts stay in ascending name order. With pop
    // 9, rock 5 and jazz 5, the reversed count order is pop, jazz, rock.
    std::sort(rows.begin(), rows.end(), [&](const Row &a, const Row &b) {
        if (byCount && a.count != b.count)
            return reverse ? a.count > b.count : a.count < b.count;
        return reverse && !byCount ? a.name > b.name : a.name < b.name;
    });
    // Negative values become 0. An offset past the last row, or a limit of 0, gives an empty array
    // rather than an error.
    const int offset = std::max(0, request.queryInt(u"offset"_s, 0));
    const int limit = std::max(0, request.queryInt(u"limit"_s, 999999));
    QByteArrayList items;
    for (qsizetype i = offset; i < rows.size() && items.size() < limit; ++i) {
        items.append("{\"name\":" + jsonText(rows.at(i).name) + ",\"stationcount\":" + number(rows.at(i).count) + '}');
    }
    return '[' + items.join(',') + ']';
}

QByteArray RadioBrowserApi::stats() const
{
    // A day's clicks are each station's listeners plus the clicks counted for it; the hourly
    // figure is a 24th of that, rounded down, so 100 gives 4.
    qint64 clicks = 0;
    for (const auto &s : m_stations.stations())
        clicks += s.station->listeners + m_knobs.counters->clicks(s.station->id);
    return "{\"supported_version\":" + number(1) + ",\"software_version\":\"sampledir\",\"status\":\"OK\""
        + ",\"stations\":" + number(m_stations.stations().size()) + ",\"stations_broken\":" + number(0)
        + ",\"tags\":" + number(m_stations.tagCounts().size()) + ",\"clicks_last_hour\":" + number(clicks / 24)
        + ",\"clicks_last_day\":" + number(clicks) + ",\"languages\":" + number(1) + ",\"countries\":" + number(5)
        + '}';
}

QByteArray RadioBrowserApi::search(const HttpRequest &request) const
{
    // Points at a station in the list that stations() hands out, which therefore has to outlive
    // the rows. The click count is read once, so sorting and output use the same number.
    struct Row
    {
        const RadioBrowserCatalogue::Station *s;
        qint64 clicks;
    };
    const QString name = folded(request.queryValue(u"name"_s));
    const bool nameExact = isTrue(request, u"nameExact"_s);
    // Without tagExact the tag is sought in the comma-joined list, so "k,j" matches a station
    // tagged rock and jazz. An empty tag then matches every station, but with tagExact only one
    // that has an empty tag.
    const bool hasTag = request.hasQueryItem(u"tag"_s);
    const QString tag = request.queryValue(u"tag"_s);
    const bool tagExact = isTrue(request, u"tagExact"_s);
    QList<Row> rows;
    for (const auto &s : m_stations.stations()) {
        // An empty name filters nothing, even with nameExact. Otherwise both sides are folded
        // before they are compared.
        if (!name.isEmpty()) {
            const QString n = folded(s.station->name);
            if (nameExact ? n != name : !n.contains(name))
                continue;
        }
        // Tags compare case-sensitively, as the directory stores them.
        if (hasTag && (tagExact ? !s.tags.contains(tag) : !s.tags.join(u',').contains(tag)))
            continue;
        rows.append({&s, s.station->listeners + m_knobs.counters->clicks(s.station->id)});
    }
    const QString order = request.queryValue(u"order"_s);
    const bool reverse = isTrue(request, u"reverse"_s);
    // Each key fills one half of the pair and leaves the other the same for all rows, so one
    // comparison serves numbers and names alike. Names are compared here unfolded, so capitals
    // sort before small letters.
    auto key = [&](const Row &r) -> std::pair<qint64, QString> {
        if (order == "clickcount"_L1)
            return {r.clicks, {}};
        if (order == "votes"_L1)
            return {r.s->votes, {}};
        if (order == "bitrate"_L1)
            return {r.s->station->bitrate, {}};
        return {0, r.s->station->name}; // unknown orders are by name, as the directory does
    };
    // The id as a last resort makes the order complete, so as long as the clicks stand still,
    // successive pages fit together without gaps or repeats.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row &a, const Row &b) {
        const auto ka = key(a), kb = key(b);
        if (ka != kb)
            return reverse ? kb < ka : ka < kb;
        return a.s->station->id < b.s->station->id; // ties in id order, either way
    });

    int offset = std::max(0, request.queryInt(u"offset"_s, 0));
    const int limit = std::max(0, request.queryInt(u"limit"_s, 999999));
    // The limit stays the same: offset 20 with limit 20 gives rows 19 to 38, counted from 0.
    if (m_knobs.repeatAcrossPages && offset > 0)
        --offset; // the station that ended the page before comes again
    QByteArrayList items;
    for (qsizetype i = offset; i < rows.size() && items.size() < limit; ++i) {
        const Catalogue::Station &s = *rows.at(i).s->station;
        // Decides both the codec and the hls field, which keeps the two in agreement.
        const bool hls = RadioBrowserCatalogue::isHls(s.id);
        const QByteArray uuid = jsonText(rows.at(i).s->uuid);
        // Text from the catalogue goes through jsonText(), since one raw quote would break the
        // whole array. The fields written as plain literals are the same for every station.
        items.append(
            "{\"changeuuid\":" + uuid + ",\"stationuuid\":" + uuid + ",\"serveruuid\":null"
            + ",\"name\":" + jsonText(RadioBrowserCatalogue::sentName(s))
            + ",\"url\":" + jsonText(RadioBrowserCatalogue::url(m_baseUrl, s.id))
            + ",\"url_resolved\":" + jsonText(RadioBrowserCatalogue::urlResolved(m_baseUrl, s.id))
            + ",\"homepage\":" + jsonText(ListenRoutes::url(m_baseUrl, s.id, ListenRoutes::kStationPage))
            + ",\"favicon\":" + jsonText(FaviconRoutes::url(m_baseUrl, s.id))
            + ",\"tags\":" + jsonText(rows.at(i).s->tags.join(u','))
            + ",\"country\":" + jsonText(RadioBrowserCatalogue::country(s.id))
            + ",\"countrycode\":" + jsonText(RadioBrowserCatalogue::countryCode(s.id))
            + ",\"iso_3166_2\":null,\"state\":\"\",\"language\":\"english\",\"languagecodes\":\"en\""
            + ",\"votes\":" + number(rows.at(i).s->votes)
            + ",\"lastchangetime\":\"2026-01-02 03:04:05\",\"lastchangetime_iso8601\":\"2026-01-02T03:04:05Z\""
            + ",\"codec\":" + (hls ? "\"AAC\"" : "\"MP3\"") + ",\"bitrate\":" + number(s.bitrate)
            + ",\"hls\":" + number(hls ? 1 : 0) + ",\"lastcheckok\":" + number(1)
            + ",\"lastchecktime\":\"2026-01-02 03:04:05\",\"lastchecktime_iso8601\":\"2026-01-02T03:04:05Z\""
            + ",\"clicktimestamp\":\"\",\"clicktimestamp_iso8601\":null"
            + ",\"clickcount\":" + number(rows.at(i).clicks) + ",\"clicktrend\":" + number(0)
            + ",\"ssl_error\":" + number(0) + ",\"geo_lat\":null,\"geo_long\":null,\"has_extended_info\":false}");
    }
    return '[' + items.join(',') + ']';
}

// Looks up the station, counts the click and returns the address to play. The lookup comes first,
// so an unknown uuid changes no counter.
QByteArray RadioBrowserApi::click(const QString &uuid, int *status) const
{
    const RadioBrowserCatalogue::Station *s = m_stations.byUuid(uuid);
    if (!s) {
        *status = 404; // with an empty body, as the directory answers
        return {};
    }
    // The count returned becomes the address's query, such as ?click=7; an HLS station gets its
    // usual address without one.
    const int clicks = m_knobs.counters->click(s->station->id);
    // A fresh address each time, as tokens make them.
    const QString url = RadioBrowserCatalogue::isHls(s->station->id)
        ? RadioBrowserCatalogue::url(m_baseUrl, s->station->id)
        : RequestRouter::streamUrls(m_baseUrl, s->station->id).constFirst() + u"?click="_s + QString::number(clicks);
    return "{\"ok\":" + flag(true) + ",\"message\":\"retrieved station url\",\"stationuuid\":" + jsonText(s->uuid)
        + ",\"name\":" + jsonText(s->station->name) + ",\"url\":" + jsonText(url) + '}';
}
