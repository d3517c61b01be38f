// Reads a generated 10,000-station Radio Browser answer (about 12 MB, every
// field a real answer has) into directory entries, and times python3's
// json.loads on the same bytes (timed inside python, best of five) as the
// yardstick; the goal is at least three times python's speed.
// QJsonDocument is timed too, reading the same fields (without the reader's
// clean-up of names, tags and countries), for comparison.
#include "RadioBrowserStations.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int kStations = 10000;

template <typename Run>
double bestMs(int rounds, Run run)
{
    double best = 1e300;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

QByteArray uuid(quint64 seed)
{
    const QByteArray hex = QByteArray::number(seed * 0x9E3779B97F4A7C15ull, 16).rightJustified(16, '0')
        + QByteArray::number(seed * 0xBF58476D1CE4E5B9ull + 7, 16).rightJustified(16, '0');
    return hex.mid(0, 8) + '-' + hex.mid(8, 4) + '-' + hex.mid(12, 4) + '-' + hex.mid(16, 4) + '-' + hex.mid(20, 12);
}

// One station as the directory sends it (field order and kinds of the real
// server; names, tags and addresses of realistic lengths, some non-ASCII).
QByteArray station(int i)
{
    static const char *const names[] = {"Radio Paradise - Main Mix (EU) 320k AAC", "Ñandú FM – Música Latina 24/7",
                                        "BBC Radio 3", "Jazz Café \\\"Live\\\" Zürich", "Łódź Rock Radio",
                                        "  SomaFM: Groove Salad (#1): A nicely chilled plate of ambient beats  "};
    static const char *const tags[] = {"eclectic,rock,world,electronic,ambient,chillout",
                                       "latin,salsa,bachata,reggaeton,merengue", "classical,culture,news,bbc",
                                       "jazz,smooth jazz,lounge,bossa nova", "rock,classic rock,hard rock,polish",
                                       "ambient,chillout,downtempo,electronic,groove"};
    const int k = i % 6;
    const QByteArray n = QByteArray::number(i);
    const QByteArray id = uuid(quint64(i) + 1);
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

// The same fields read with QJsonDocument, for comparison.
qsizetype readWithQJsonDocument(const QByteArray &bytes)
{
    const QJsonArray array = QJsonDocument::fromJson(bytes).array();
    QList<DirectoryEntry> entries;
    entries.reserve(array.size());
    for (const QJsonValue &v : array) {
        const QJsonObject o = v.toObject();
        DirectoryEntry e;
        e.stationId = o.value("stationuuid"_L1).toString();
        e.streamDescription = o.value("name"_L1).toString().trimmed();
        const QString resolved = o.value("url_resolved"_L1).toString();
        e.urlPlaylist = resolved.isEmpty() ? o.value("url"_L1).toString() : resolved;
        e.details = o.value("tags"_L1).toString() + o.value("country"_L1).toString() + o.value("codec"_L1).toString();
        e.iconUrl = o.value("favicon"_L1).toString();
        e.streamUsage = QString::number(o.value("clickcount"_L1).toInteger());
        e.bitrate = o.value("bitrate"_L1).toInt();
        e.hls = o.value("hls"_L1).toInt() != 0;
        entries.append(e);
    }
    return entries.size();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QByteArrayList stations;
    for (int i = 0; i < kStations; ++i)
        stations.append(station(i));
    const QByteArray bytes = '[' + stations.join(',') + ']';

    QTemporaryDir dir;
    const QString path = dir.filePath(u"stations.json"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    file.close();

    qsizetype entries = 0;
    const QString clickBase = u"https://de2.api.radio-browser.info/json/url/"_s;
    const double ours = bestMs(5, [&] { entries = RadioBrowserStations::read(bytes, clickBase)->entries.size(); });
    qsizetype qtEntries = 0;
    const double qt = bestMs(5, [&] { qtEntries = readWithQJsonDocument(bytes); });

    QProcess python;
    python.start(u"python3"_s, {u"-c"_s, uR"(
import json, sys, time
data = open(sys.argv[1], 'rb').read()
best = float('inf')
for _ in range(5):
    start = time.perf_counter()
    stations = json.loads(data)
    best = min(best, time.perf_counter() - start)
print('%.3f %d' % (best * 1000, len(stations)))
)"_s, path});
    if (!python.waitForFinished(-1) || python.exitCode() != 0) {
        std::fprintf(stderr, "python3 failed: %s\n", python.readAllStandardError().constData());
        return 1;
    }
    const QList<QByteArray> answer = python.readAllStandardOutput().trimmed().split(' ');
    const double py = answer.value(0).toDouble();

    std::printf("answer: %d stations, %.1f MB\n", kStations, double(bytes.size()) / 1e6);
    std::printf("  RadioBrowserStations::read (simdjson) into entries: %8.1f ms  (%lld entries)\n", ours,
                static_cast<long long>(entries));
    std::printf("  QJsonDocument + the same fields, for comparison:    %8.1f ms  (%lld entries)\n", qt,
                static_cast<long long>(qtEntries));
    std::printf("  python3 json.loads (timed inside python):           %8.1f ms  (%s objects)\n", py,
                answer.value(1).constData());
    std::printf("  python3 / ours:                                     %8.2f x   (goal: at least 3 x)\n", py / ours);
    std::printf("  python3 / QJsonDocument:                            %8.2f x\n", py / qt);
    return 0;
}
