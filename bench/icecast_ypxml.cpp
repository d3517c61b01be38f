// Reading a 10,000-entry yp.xml (about the Icecast directory's size and
// shape, with its quirks) into stations: Tunora's reader (its plain-shape
// scanner under a byte filter) on the whole file and fed in network-sized
// chunks, the same reader on expat alone (what it falls back to), a reader
// of the same fields on QXmlStreamReader (the parser Qt ships, measured to show why
// it was not chosen), expat alone with no handlers, and python3's
// xml.etree.ElementTree (expat under C code too) parsing the same bytes.
// Figures are processor time, best of the rounds; what a round read is freed
// after its clock stops. Prints them side by side and asserts nothing.
//
//   bench_icecast_ypxml [ENTRIES] [ROUNDS]
#include "YpFields.h"
#include "YpXmlReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <expat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kChunk = 16 * 1024;
constexpr double kGoal = 3.0;

// A small deterministic generator, so that every run reads the same file.
class Random
{
public:
    quint32 next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
    int below(int n) { return int(next() % quint32(n)); }
    template<typename T, size_t N>
    const T &pick(const T (&items)[N])
    {
        return items[below(int(N))];
    }

private:
    quint32 m_state = 20240601u;
};

const char *const kNameWords[] = {
    "Radio", "FM", "Rock", "Antenne", "Jazz", "Classic", "Hits", "Café", "Lounge", "Night",
    "Soul", "Underground", "Città", "Zürich", "Metal", "Chill", "Deep", "House", "Live", "Oldies",
    "Kraków", "Dance", "Retro", "80s", "Smooth", "Tokyo", "東京", "Gold", "Alternative", "Country",
};
const char *const kGenres[] = {
    "rock", "pop", "jazz", "electronic", "dance", "house", "techno", "metal", "classical", "news",
    "talk", "hip hop", "rap", "country", "oldies", "80s", "90s", "chillout", "ambient", "lounge",
    "blues", "soul", "funk", "reggae", "indie", "alternative", "punk", "trance", "latin", "world",
    "Various", "Top 40", "Misc", "christian", "folk", "r&b", "drum and bass", "dubstep", "schlager", "français",
};
const char *const kArtists[] = {
    "Miles Davis", "AC/DC", "Daft Punk", "Édith Piaf", "Björk", "The Beatles", "Sade", "Nirvana",
    "Kraftwerk", "Beyoncé", "Rammstein", "Mötley Crüe", "Simon & Garfunkel", "Guns N' Roses", "坂本龍一",
};
const char *const kTitles[] = {
    "So What", "Thunderstruck", "One More Time", "Non, je ne regrette rien", "Jóga", "Yesterday",
    "Smooth Operator", "Come As You Are", "Das Modell", "Halo", "Du hast", "Kickstart My Heart",
    "The Boxer", "Sweet Child O' Mine", "Merry Christmas Mr. Lawrence",
};
const char *const kTypes[] = {"audio/mpeg", "audio/mpeg", "audio/mpeg", "audio/aacp", "audio/aac", "application/ogg"};
const char *const kBitrates[] = {"128", "128", "192", "320", "64", "96", "128000", "64k", "128-320",
                                 "Quality 4,00", "vbr", "256", "32", "48000", ""};

QByteArray escaped(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\'': out += "&#039;"; break;
        default: out += c;
        }
    }
    return out;
}

// A yp.xml of `entries` entries, the real file's layout and quirks included:
// texts escaped once or twice, runs of blanks, free-text bit rates, genres
// in several spellings, channels and samplerate 0, a few entries without an
// address or repeating one.
QByteArray generate(int entries)
{
    Random random;
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<directory>\n";
    xml.reserve(qsizetype(entries) * 420);
    for (int i = 0; i < entries; ++i) {
        QByteArray name = QByteArray(random.pick(kNameWords)) + ' ' + random.pick(kNameWords);
        if (random.below(3) == 0)
            name += QByteArray(" ") + random.pick(kNameWords) + ' ' + QByteArray::number(random.below(200));
        if (random.below(20) == 0)
            name = "  " + name + "   [Live]  ";
        QByteArray genre = random.pick(kGenres);
        for (int extra = random.below(4); extra > 0; --extra)
            genre += QByteArray(random.below(4) == 0 ? ", " : random.below(3) == 0 ? "/" : " ") + random.pick(kGenres);
        const QByteArray song = random.below(8) == 0
            ? QByteArray()
            : QByteArray(random.pick(kArtists)) + " - " + random.pick(kTitles);
        QByteArray url = "http://stream" + QByteArray::number(random.below(400)) + ".example.net:"
            + QByteArray::number(8000 + random.below(100)) + "/" + QByteArray::number(i) + ".mp3";
        if (random.below(200) == 0)
            url.clear(); // no address: skipped
        else if (random.below(300) == 0 && i > 0)
            url = "http://stream0.example.net:8000/" + QByteArray::number(i - 1) + ".mp3"; // may repeat one
        const bool twice = random.below(25) == 0;
        const auto text = [twice](const QByteArray &t) { return twice ? escaped(escaped(t)) : escaped(t); };
        xml += "<entry>\n<server_name>" + text(name) + "</server_name>\n<listen_url>" + escaped(url)
            + "</listen_url>\n<server_type>" + random.pick(kTypes) + "</server_type>\n<bitrate>"
            + random.pick(kBitrates) + "</bitrate>\n<channels>0</channels>\n<samplerate>0</samplerate>\n<genre>"
            + text(genre) + "</genre>\n<current_song>" + text(song) + "</current_song>\n</entry>\n";
    }
    xml += "</directory>\n";
    return xml;
}

// The same stations read with QXmlStreamReader: the fields of each entry
// collected, then turned into stations exactly as Tunora's reader does.
QList<IcecastStation> readWithQXmlStreamReader(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    QList<IcecastStation> stations;
    QSet<QString> urls;
    QString fields[6];
    static const QLatin1StringView kNames[] = {"server_name"_L1, "listen_url"_L1, "server_type"_L1,
                                               "bitrate"_L1, "genre"_L1, "current_song"_L1};
    int depth = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (depth == 2) {
                for (QString &f : fields)
                    f.clear();
            } else if (depth == 3) {
                const QStringView name = xml.name();
                for (int f = 0; f < 6; ++f) {
                    if (name == kNames[f]) {
                        fields[f] = xml.readElementText();
                        --depth; // readElementText consumed the end
                        break;
                    }
                }
            }
            break;
        case QXmlStreamReader::EndElement:
            if (depth == 2) {
                IcecastStation s;
                s.listenUrl = YpFields::cleanText(fields[1]);
                if (YpFields::isListenUrl(s.listenUrl) && !urls.contains(s.listenUrl)) {
                    urls.insert(s.listenUrl);
                    s.name = YpFields::cleanText(fields[0]);
                    s.serverType = YpFields::cleanText(fields[2]);
                    s.bitrate = YpFields::bitrate(YpFields::cleanText(fields[3]));
                    s.genre = YpFields::cleanText(fields[4]);
                    s.genreWords = YpFields::genreWords(s.genre);
                    s.currentSong = YpFields::cleanText(fields[5]);
                    stations.append(std::move(s));
                }
            }
            --depth;
            break;
        default:
            break;
        }
    }
    return stations;
}

// The processor time this thread has used, in milliseconds: steadier than
// the wall clock on a machine that is busy with other work.
double cpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The best of `rounds` runs, in milliseconds of processor time. What a run
// read is freed after the clock stops (so is Python's tree).
double best(int rounds, const std::function<QList<IcecastStation>()> &run, qsizetype *count)
{
    double result = 1e300;
    for (int i = 0; i < rounds; ++i) {
        const double start = cpuMilliseconds();
        const QList<IcecastStation> stations = run();
        result = std::min(result, cpuMilliseconds() - start);
        *count = stations.size();
    }
    return result;
}

const char kPython[] = R"(
import sys, time
import xml.etree.ElementTree as ET
data = open(sys.argv[1], 'rb').read()
rounds = int(sys.argv[2])
best = float('inf')
for _ in range(rounds):
    root = None
    start = time.thread_time()
    root = ET.fromstring(data)
    best = min(best, time.thread_time() - start)
print(best * 1000.0, len(root.findall('entry')))
)";

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int entries = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 7;

    const QByteArray file = generate(entries);
    const double megabytes = double(file.size()) / 1e6;
    std::printf("yp.xml: %d entries, %.2f MB, best of %d rounds\n", entries, megabytes, rounds);

    qsizetype whole = 0;
    qsizetype chunked = 0;
    qsizetype qt = 0;
    const double tWhole = best(rounds, [&] { return YpXmlReader::read(file).stations; }, &whole);
    const double tChunked = best(
        rounds,
        [&] {
            YpXmlReader reader;
            for (qsizetype i = 0; i < file.size(); i += kChunk)
                reader.addData(QByteArrayView(file).sliced(i, std::min(kChunk, file.size() - i)));
            reader.finish();
            return reader.takeStations();
        },
        &chunked);
    qsizetype parsed = 0;
    const double tParsed = best(
        rounds, [&] { return YpXmlReader::read(file, YpXmlReader::Reading::ParserOnly).stations; }, &parsed);
    const double tQt = best(rounds, [&] { return readWithQXmlStreamReader(file); }, &qt);
    qsizetype none = 0;
    const double tExpat = best(
        rounds,
        [&] {
            const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"),
                                                                                       &XML_ParserFree);
            XML_Parse(parser.get(), file.constData(), int(file.size()), XML_TRUE);
            return QList<IcecastStation>();
        },
        &none);

    const auto line = [megabytes](const char *what, double ms, qsizetype stations) {
        std::printf("  %-52s %8.1f ms %7.1f MB/s  %6lld stations\n", what, ms, megabytes / (ms / 1000.0),
                    static_cast<long long>(stations));
    };
    line("Tunora YpXmlReader, whole file", tWhole, whole);
    line("Tunora YpXmlReader, 16 KiB chunks", tChunked, chunked);
    line("Tunora YpXmlReader on expat alone, whole file", tParsed, parsed);
    line("same fields with QXmlStreamReader", tQt, qt);
    line("expat alone, nothing kept (under Tunora and Python)", tExpat, 0);

    const QString python = QStandardPaths::findExecutable(u"python3"_s);
    QTemporaryDir dir;
    QFile out(dir.filePath(u"yp.xml"_s));
    if (python.isEmpty() || !dir.isValid() || !out.open(QIODevice::WriteOnly) || out.write(file) != file.size()) {
        std::printf("  python3 xml.etree.ElementTree: not measured (no python3 or no temporary file)\n");
        return 0;
    }
    out.close();
    QProcess process;
    process.start(python, {u"-c"_s, QString::fromUtf8(kPython), out.fileName(), QString::number(rounds)});
    if (!process.waitForFinished(300000) || process.exitCode() != 0) {
        std::printf("  python3 xml.etree.ElementTree: failed: %s\n", process.readAllStandardError().constData());
        return 0;
    }
    const QList<QByteArray> answer = process.readAllStandardOutput().trimmed().split(' ');
    const double tPython = answer.value(0).toDouble();
    line("python3 xml.etree.ElementTree.fromstring (parse only)", tPython, answer.value(1).toLongLong());
    const double slowest = std::max(tWhole, tChunked);
    std::printf("  Tunora vs ElementTree: %.1fx faster (whole file %.1fx, chunks %.1fx); goal %.0fx: %s\n",
                tPython / slowest, tPython / tWhole, tPython / tChunked, kGoal,
                tPython / slowest >= kGoal ? "met" : "NOT met");
    std::printf("  Tunora vs QXmlStreamReader: %.1fx faster\n", tQt / tWhole);
    return 0;
}
