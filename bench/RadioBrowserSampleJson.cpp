/*
 * Builds made-up station answers by pasting numbers and fixed texts into JSON by hand, with no
 * JSON writer involved. What varies comes from the station's index through remainders and
 * multiplications, so no state is kept and pages with different starts agree on the stations they
 * share. page() joins the objects from station() into an array, and station() gets its ids from
 * uuid().
 */
#include "RadioBrowserSampleJson.h"

#include <QString> // the string builder, for the byte arrays too

namespace {

QByteArray uuid(quint64 seed)
{
    // The unsigned products wrap at 64 bits. Padding each to 16 digits makes hex exactly 32
    // characters, which the cuts below rely on; seed 1 gives a text starting 9e3779b9-7f4a-7c15.
    const QByteArray hex = QByteArray::number(seed * 0x9E3779B97F4A7C15ull, 16).rightJustified(16, '0')
        + QByteArray::number(seed * 0xBF58476D1CE4E5B9ull + 7, 16).rightJustified(16, '0');
    return hex.mid(0, 8) + '-' + hex.mid(8, 4) + '-' + hex.mid(12, 4) + '-' + hex.mid(16, 4) + '-' + hex.mid(20, 12);
}

} // namespace

QByteArray RadioBrowserSampleJson::station(int i)
{
    // These texts enter the JSON unchanged, so quotes must already carry their JSON backslash, as
    // in the fourth name.
    static const char *const names[] = {"Radio Paradise - Main Mix (EU) 320k AAC", "Ñandú FM – Música Latina 24/7",
                                        "BBC Radio 3", "Jazz Café \\\"Live\\\" Zürich", "Łódź Rock Radio",
                                        "  SomaFM: Groove Salad (#1): A nicely chilled plate of ambient beats  "};
    static const char *const tags[] = {"eclectic,rock,world,electronic,ambient,chillout",
                                       "latin,salsa,bachata,reggaeton,merengue", "classical,culture,news,bbc",
                                       "jazz,smooth jazz,lounge,bossa nova", "rock,classic rock,hard rock,polish",
                                       "ambient,chillout,downtempo,electronic,groove"};
    // One index picks both name and tags, so the two tables must stay six long, and i must not be
    // negative.
    const int k = i % 6;
    const QByteArray n = QByteArray::number(i);
    const QByteArray id = uuid(quint64(i) + 1);
    // Remainders spread the special cases: station 13 has a null serveruuid, an empty
    // url_resolved, bitrate 192 and clicktrend -7. The quotes of serveruuid belong to its value,
    // so that null stays bare.
    return "{\"changeuuid\":\"" + uuid(quint64(i) + 100000) + "\",\"stationuuid\":\"" + id
        + "\",\"serveruuid\":" + (i % 3 ? QByteArray("null") : QByteArray('"' + uuid(quint64(i) + 200000) + '"'))
        + ",\"name\":\"" + names[k] + ' ' + n + "\",\"url\":\"http://stream" + n
        + ".radio-example-network.com:8000/listen/live/stream.pls\",\"url_resolved\":\""
        + (i % 10 == 3 ? QByteArray() : QByteArray("https://stream" + n + ".radio-example-network.com:8443/live/stream-320.aac"))
        + "\",\"homepage\":\"https://www.radio-example-network.com/stations/" + n + "/\",\"favicon\":\""
        + (i % 4 ? QByteArray("https://www.radio-example-network.com/static/images/logos/station-" + n + "-512x512.png") : QByteArray())
        + "\",\"tags\":\"" + tags[k] + "\",\"country\":\"The United Kingdom Of Great Britain And Northern Ireland\","
          "\"countrycode\":\"GB\",\"iso_3166_2\":\"GB-ENG\",\"state\":\"London\",\"language\":\"english,spanish\","
          "\"languagecodes\":\"en,es\",\"votes\":" + QByteArray::number(i * 37 % 100000)
        + ",\"lastchangetime\":\"2025-11-02 14:03:27\",\"lastchangetime_iso8601\":\"2025-11-02T14:03:27Z\","
          "\"codec\":\"" + (k == 0 ? "AAC+" : "MP3") + "\",\"bitrate\":" + QByteArray::number((i % 5) * 64)
        + ",\"hls\":" + (i % 25 ? '0' : '1')
        + ",\"lastcheckok\":1,\"lastchecktime\":\"2026-01-30 06:12:44\",\"lastchecktime_iso8601\":\"2026-01-30T06:12:44Z\","
          "\"lastcheckoktime\":\"2026-01-30 06:12:44\",\"lastcheckoktime_iso8601\":\"2026-01-30T06:12:44Z\","
          "\"lastlocalchecktime\":\"2026-01-30 02:40:10\",\"lastlocalchecktime_iso8601\":\"2026-01-30T02:40:10Z\","
          "\"clicktimestamp\":\"2026-01-30 09:15:02\",\"clicktimestamp_iso8601\":\"2026-01-30T09:15:02Z\","
          "\"clickcount\":" + QByteArray::number(i * 7919 % 20000) + ",\"clicktrend\":" + QByteArray::number(i % 41 - 20)
        + ",\"ssl_error\":0,\"geo_lat\":51.507222,\"geo_long\":-0.1275,\"geo_distance\":null,"
          "\"has_extended_info\":false}";
}


QByteArray RadioBrowserSampleJson::page(int first, int count)
{
    QByteArray json;
    // Room for about 1300 bytes a station plus the brackets, to save regrowing; the cast keeps the
    // product out of int.
    json.reserve(qsizetype(count) * 1300 + 2);
    json += '[';
    for (int i = first; i < first + count; ++i) {
        if (i > first)
            json += ',';
        json += station(i);
    }
    json += ']';
    return json;
}
