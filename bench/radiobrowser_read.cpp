// Reads a generated 10,000-station Radio Browser answer (about 12 MB, every
// field a real answer has) into directory entries, and times python3's
// json.loads on the same bytes (timed inside python, best of five) as the
// yardstick; the goal is at least three times python's speed.
// QJsonDocument is timed too, reading the same fields (without the reader's
// clean-up of names, tags and countries), for comparison.
#include "BestTime.h"
#include "RadioBrowserSampleJson.h"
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

// Joins generated station objects into one JSON array and times three readers on it:
// RadioBrowserStations::read, QJsonDocument and python3's json module. The first two take the
// bytes from memory; python3 gets them through a temporary file, which has to be complete before
// it starts. Its script prints its best time and object count on one line, which main splits for
// the table and the ratios.
constexpr int kStations = 10000;

// The same fields read with QJsonDocument, for comparison.
qsizetype readWithQJsonDocument(const QByteArray &bytes)
{
    // Input that does not parse gives a null document and so an empty array; the count returned is
    // then 0.
    const QJsonArray array = QJsonDocument::fromJson(bytes).array();
    QList<DirectoryEntry> entries;
    entries.reserve(array.size());
    for (const QJsonValue &v : array) {
        const QJsonObject o = v.toObject();
        DirectoryEntry e;
        e.stationId = o.value("stationuuid"_L1).toString();
        e.streamDescription = o.value("name"_L1).toString().trimmed();
        const QString resolved = o.value("url_resolved"_L1).toString();
        // An absent url_resolved and an empty one are treated alike, as toString() of an undefined
        // value is empty: both fall back to url.
        e.urlPlaylist = resolved.isEmpty() ? o.value("url"_L1).toString() : resolved;
        // Joined without separators: tags jazz, country France and codec MP3 give jazzFranceMP3.
        e.details = o.value("tags"_L1).toString() + o.value("country"_L1).toString() + o.value("codec"_L1).toString();
        e.iconUrl = o.value("favicon"_L1).toString();
        e.streamUsage = QString::number(o.value("clickcount"_L1).toInteger());
        e.bitrate = o.value("bitrate"_L1).toInt();
        e.hls = o.value("hls"_L1).toInt() != 0;
        entries.append(e);
    }
    // The list is freed on return, so that cost falls within the timed call too.
    return entries.size();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QByteArrayList stations;
    for (int i = 0; i < kStations; ++i)
        stations.append(RadioBrowserSampleJson::station(i));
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
    // After -c the script's own arguments follow, so path is sys.argv[1]. The file is read before
    // the first clock reading, which leaves interpreter start and file access out of the figure.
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
    // A python3 that cannot be started makes waitForFinished() false, and an exception in the
    // script gives a nonzero exit code; either way there is no yardstick to divide by.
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
    // 90 ms for python3 against 30 ms here gives 3.00, just at the goal.
    std::printf("  python3 / ours:                                     %8.2f x   (goal: at least 3 x)\n", py / ours);
    std::printf("  python3 / QJsonDocument:                            %8.2f x\n", py / qt);
    return 0;
}
