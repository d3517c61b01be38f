/*
 * Checks HLS playlists and segments over HTTP, by direct calls, and with the real ffprobe and
 * ffmpeg, which must be installed. initTestCase() starts the one server that the HTTP tests share
 * and builds the path prefix they use. From there get() fetches a target, readMedia() turns a
 * media playlist into a Playlist, and the results are compared with what HlsSegments gives for the
 * same sequence numbers. The loop tests bypass the server: they write segments to a temporary
 * directory and let the tools judge timing and decoding.
 */
#include "Catalogue.h"
#include "HlsSegments.h"
#include "HlsShapes.h"
#include "HlsStream.h"
#include "HttpProbe.h"
#include "PackedAudioSegments.h"
#include "SampleDirectoryServer.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using Shape = SampleDirectoryServer::HlsShape;

// Registers the type with Qt's meta-type system, through which the "shape" columns and QFETCH pass
// their values. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(SampleDirectoryServer::HlsShape)

namespace {

// The limit for one HTTP answer and for the live window to move on; the FFmpeg tools have their
// own limit in run().
constexpr int kWaitMs = 20000;

struct Playlist
{
    // Stays -1 when the tag is missing. An empty body, as get() returns after a timeout, therefore
    // fails the tests' "sequence >= 0" checks.
    qint64 sequence = -1;
    QByteArrayList segments;
    QList<double> durations;
    int targetDuration = 0;
    bool ended = false;
};

// Goes by line prefixes and ignores tags it does not know. Segments and durations are gathered
// separately, so they pair up by index only if every URI has its #EXTINF; callers compare both
// sizes where that matters.
Playlist readMedia(const QByteArray &body)
{
    Playlist p;
    const QByteArrayList lines = body.split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("#EXT-X-MEDIA-SEQUENCE:"))
            p.sequence = line.mid(22).toLongLong();
        else if (line.startsWith("#EXT-X-TARGETDURATION:"))
            p.targetDuration = line.mid(22).toInt();
        else if (line.startsWith("#EXTINF:"))
            p.durations << line.mid(8, line.indexOf(',') - 8).toDouble();
        else if (line == "#EXT-X-ENDLIST")
            p.ended = true;
        else if (!line.isEmpty() && !line.startsWith('#'))
            p.segments << line;
    }
    return p;
}

// Runs a real FFmpeg tool; its standard output and error together.
QByteArray run(const QString &program, const QStringList &arguments, int *exitCode)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Also false when the program could not be started. The exit code is then left untouched, so
    // callers start it at -1, and the text returned here makes any comparison with empty output
    // fail too.
    if (!process.waitForFinished(30000))
        return "did not finish";
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAll();
}

// The presentation times of the audio packets of a transport stream file.
QList<qint64> packetTimes(const QString &file)
{
    int status = -1;
    const QByteArray out = run(u"ffprobe"_s, {u"-v"_s, u"error"_s, u"-select_streams"_s, u"a"_s, u"-show_entries"_s,
                                              u"packet=pts"_s, u"-of"_s, u"csv=p=0"_s, file},
                               &status);
    // One line per packet, "PTS" or "PTS,side_data,"; side data adds blank lines.
    QList<qint64> times;
    for (const QByteArray &line : out.split('\n')) {
        bool number = false;
        // "1920,side_data," gives 1920; blank lines and error messages do not parse as a number
        // and are passed over.
        const qint64 pts = line.split(',').constFirst().trimmed().toLongLong(&number);
        if (number)
            times << pts;
    }
    // A failed run gives an empty list even if some times were printed, and callers reject an
    // empty list.
    return status == 0 ? times : QList<qint64>();
}

} // namespace

// The sample service's HLS stream: playlists of the live shape, and
// segments that make one unbroken stream however often the loop turns.
class TestHlsStream : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this slot before the others and runs none of them if it fails.
    void initTestCase();
    void playlistsOverHttp();
    // A slot ending in _data fills the table for the test of the same name, which then runs once
    // per row.
    void notFound_data();
    void notFound();
    void windowFollowsTheClock_data();
    void windowFollowsTheClock();
    void windowSlidesWhileServed();
    void loopedSegmentsMakeOneStream();
    void shapes_data();
    void shapes();
    void loopedShapesMakeOneStream_data();
    void loopedShapesMakeOneStream();
    void packedAudioTimestampTag();

private:
    QByteArray get(const QByteArray &target, int *status = nullptr, QByteArray *type = nullptr);

    // Lives for the whole run, so a setting changed by one test is still in force in the next.
    SampleDirectoryServer m_server;
    int m_station = 0;
    // Path of the station's streams with a slash at the end; for station 7 it would be "/hls/7/".
    QByteArray m_prefix;
};

void TestHlsStream::initTestCase()
{
    QVERIFY(m_server.listen());
    m_station = m_server.catalogue().stations().constFirst().id;
    m_prefix = "/hls/" + QByteArray::number(m_station) + '/';
    // Ties the address the service hands out to the prefix the tests build by hand.
    QCOMPARE(m_server.hlsUrl(m_station), m_server.baseUrl() + QString::fromLatin1(m_prefix) + u"master.m3u8"_s);
}

// wait() runs the event loop that the probe's socket depends on. After a timeout the body is empty
// and neither output is written, which is why callers start status at 0, a value no test expects.
QByteArray TestHlsStream::get(const QByteArray &target, int *status, QByteArray *type)
{
    HttpProbe probe(m_server.port(), target);
    QSignalSpy finished(&probe, &HttpProbe::finished);
    if (!finished.wait(kWaitMs))
        return QByteArray();
    if (status)
        *status = probe.status();
    if (type)
        *type = probe.header("Content-Type");
    return probe.body();
}

void TestHlsStream::playlistsOverHttp()
{
    int status = 0;
    QByteArray type;
    const QByteArray master = get(m_prefix + "master.m3u8", &status, &type);
    QCOMPARE(status, 200);
    QCOMPARE(type, QByteArray("application/vnd.apple.mpegurl"));
    // Without the multiline option ^ matches only at the start of the text, so this admits exactly
    // one variant, media.m3u8, and no other tags.
    QVERIFY2(QRegularExpression(u"^#EXTM3U\n(#EXT-X-VERSION:3\n)?#EXT-X-STREAM-INF:BANDWIDTH=[1-9][0-9]*,"
                                "CODECS=\"mp4a\\.40\\.2\"\nmedia\\.m3u8\n$"_s)
                 .match(QString::fromLatin1(master))
                 .hasMatch(),
             master.constData());

    const QByteArray body = get(m_prefix + "media.m3u8", &status, &type);
    QCOMPARE(status, 200);
    QCOMPARE(type, QByteArray("application/vnd.apple.mpegurl"));
    QVERIFY(body.startsWith("#EXTM3U\n"));
    const Playlist media = readMedia(body);
    QVERIFY(!media.ended); // live
    QVERIFY(media.sequence >= 0);
    QCOMPARE(media.segments.size(), HlsStream::windowSize);
    QCOMPARE(media.durations.size(), HlsStream::windowSize);
    for (qsizetype i = 0; i < media.segments.size(); ++i) {
        // Names carry the running sequence number: a window starting at 5 lists seg5.ts, seg6.ts
        // and so on.
        QCOMPARE(media.segments.at(i), "seg" + QByteArray::number(media.sequence + i) + ".ts");
        QVERIFY(media.durations.at(i) > 1.0 && media.durations.at(i) <= media.targetDuration);
        const QByteArray segment = get(m_prefix + media.segments.at(i), &status, &type);
        QCOMPARE(status, 200);
        QCOMPARE(type, QByteArray("video/mp2t"));
        QVERIFY(!segment.isEmpty());
        // A transport stream consists of 188-byte packets, each starting with the sync byte 0x47.
        QCOMPARE(segment.size() % 188, 0);
        QCOMPARE(segment.at(0), '\x47');
        // Shows that the number in the URL selects the same segment as the index given to
        // HlsSegments.
        QCOMPARE(segment, HlsSegments::instance().segment(media.sequence + i));
    }
}

void TestHlsStream::notFound_data()
{
    // "ID" stands for the station's id.
    QTest::addColumn<QByteArray>("target");
    // Well past the window: the stream has not got there yet.
    QTest::newRow("future segment") << QByteArray("/hls/ID/seg1000000.ts");
    QTest::newRow("negative segment") << QByteArray("/hls/ID/seg-1.ts");
    // Qt's number parsing would take "+1" as 1 and "-1" as -1, so these two rows need names
    // checked for plain digits.
    QTest::newRow("signed segment") << QByteArray("/hls/ID/seg+1.ts");
    QTest::newRow("segment without number") << QByteArray("/hls/ID/seg.ts");
    QTest::newRow("other name") << QByteArray("/hls/ID/index.m3u8");
    QTest::newRow("deeper path") << QByteArray("/hls/ID/x/master.m3u8");
    QTest::newRow("trailing slash") << QByteArray("/hls/ID/master.m3u8/");
    QTest::newRow("unknown station") << QByteArray("/hls/999999/master.m3u8");
    QTest::newRow("no station") << QByteArray("/hls/abc/master.m3u8");
}

void TestHlsStream::notFound()
{
    // QFETCH makes a local copy, so replacing in place leaves the table alone. Each "ID" in the
    // target is replaced, so a new row must not contain those letters elsewhere.
    QFETCH(QByteArray, target);
    int status = 0;
    get(target.replace("ID", QByteArray::number(m_station)), &status);
    QCOMPARE(status, 404);
}

// The window as it stands at given times: it ends at the segments complete
// by then, as if the stream had run for one window's length at time 0.
void TestHlsStream::windowFollowsTheClock_data()
{
    const HlsSegments &s = HlsSegments::instance();
    // The start of the segment after the last one is the length of one turn.
    const qint64 loop = s.startTicks(s.count());
    QTest::addColumn<qint64>("elapsedTicks");
    QTest::addColumn<qint64>("sequence");
    // The casts are needed: Qt Test requires a value's type to match its column, and a bare 0 is
    // an int.
    QTest::newRow("start") << qint64(0) << qint64(0);
    QTest::newRow("just before the first segment ends") << s.startTicks(1) - 1 << qint64(0);
    // A segment counts as complete at the very tick it ends; one tick earlier, in the row above,
    // the window has not moved.
    QTest::newRow("first segment complete") << s.startTicks(1) << qint64(1);
    QTest::newRow("one loop") << loop << qint64(s.count());
    // With 4 segments in the loop this expects sequence 9: two turns of 4, plus one. Numbers run
    // on and do not restart with the loop.
    QTest::newRow("into the third loop") << 2 * loop + s.startTicks(1) << qint64(2 * s.count() + 1);
}

void TestHlsStream::windowFollowsTheClock()
{
    QFETCH(qint64, elapsedTicks);
    QFETCH(qint64, sequence);
    // The time is passed in, with neither server nor real clock involved, so the ticks at the
    // edges can be tested exactly.
    const Playlist media = readMedia(HlsStream::mediaPlaylist(elapsedTicks));
    QCOMPARE(media.sequence, sequence);
    QCOMPARE(media.segments.size(), HlsStream::windowSize);
    QCOMPARE(media.segments.constFirst(), "seg" + QByteArray::number(sequence) + ".ts");
    for (qsizetype i = 0; i < media.durations.size(); ++i) {
        const double expected = double(HlsSegments::instance().durationTicks(sequence + i)) / HlsSegments::ticksPerSecond;
        // The tolerance leaves room for seconds rounded to three decimals, which are off by at
        // most 0.0005.
        QVERIFY(qAbs(media.durations.at(i) - expected) < 0.001);
    }
}

void TestHlsStream::windowSlidesWhileServed()
{
    const Playlist before = readMedia(get(m_prefix + "media.m3u8"));
    // Without this a failed first fetch, with sequence -1, would let any later playlist pass as a
    // moved window.
    QVERIFY(before.sequence >= 0);
    // The expression is evaluated again on every try, so each one fetches a fresh playlist.
    QTRY_VERIFY_WITH_TIMEOUT(readMedia(get(m_prefix + "media.m3u8")).sequence > before.sequence, kWaitMs);
    // The segment that left the window first is still there for a slow client.
    int status = 0;
    get(m_prefix + before.segments.constFirst(), &status);
    QCOMPARE(status, 200);
}

// Two turns of the loop and more, as a client receives them: the real
// FFmpeg tools see one stream, its timestamps rising by one frame at a
// time and its continuity counters unbroken, and decode it without a word.
void TestHlsStream::loopedSegmentsMakeOneStream()
{
    const HlsSegments &s = HlsSegments::instance();
    QTemporaryDir dir;
    const QString joined = dir.filePath(u"joined.ts"_s);
    QFile file(joined);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Enough to cross the seam twice: with 4 segments this is 10, numbers 0 to 9, wrapping at 4
    // and at 8.
    const qint64 segments = 2 * s.count() + 2;
    for (qint64 n = 0; n < segments; ++n)
        file.write(s.segment(n));
    // Writes out what is still buffered; ffprobe reads the file by its name.
    file.close();

    const QList<qint64> times = packetTimes(joined);
    QVERIFY(times.size() > 100);
    // 1920 is a 1024-sample AAC frame at 48 kHz on the 90 kHz clock of a transport stream: 1024 *
    // 90000 / 48000. The seams between segments and turns must keep the same step.
    for (qsizetype i = 1; i < times.size(); ++i)
        QVERIFY2(times.at(i) - times.at(i - 1) == 1920, qPrintable(u"packet %1: %2 after %3"_s.arg(i).arg(times.at(i)).arg(times.at(i - 1))));
    // Each segment starts where the stream's clock says it does.
    for (qint64 n = 0; n < segments; ++n) {
        // The same name serves every segment; opening with WriteOnly empties the file first.
        const QString one = dir.filePath(u"one.ts"_s);
        QFile part(one);
        QVERIFY(part.open(QIODevice::WriteOnly));
        part.write(s.segment(n));
        part.close();
        const QList<qint64> own = packetTimes(one);
        QVERIFY(!own.isEmpty());
        // Compared relative to the first packet, since the stream's timestamps need not begin at
        // 0.
        QCOMPARE(own.constFirst() - times.constFirst(), s.startTicks(n));
    }

    int status = -1;
    // Debug output is needed here because a broken continuity counter is not reported at the error
    // level used below.
    const QByteArray debug = run(u"ffmpeg"_s, {u"-nostdin"_s, u"-v"_s, u"debug"_s, u"-i"_s, joined, u"-f"_s, u"null"_s, u"-"_s}, &status);
    QCOMPARE(status, 0);
    QVERIFY2(!debug.contains("Continuity check failed"), "continuity counters broken");
    QVERIFY(!debug.contains("discontinuity"));
    QCOMPARE(run(u"ffmpeg"_s, {u"-nostdin"_s, u"-v"_s, u"error"_s, u"-i"_s, joined, u"-f"_s, u"null"_s, u"-"_s}, &status),
             QByteArray());
    QCOMPARE(status, 0);
}

void TestHlsStream::shapes_data()
{
    QTest::addColumn<Shape>("shape");
    QTest::addColumn<bool>("ended");
    for (const HlsShapes::Info &info : HlsShapes::all()) {
        for (const bool ended : {false, true}) {
            // addRow() formats like printf, so the name has to be passed as a plain C string.
            QTest::addRow("%s, %s", info.name.constData(), ended ? "ended" : "live") << info.shape << ended;
        }
    }
}

// Every shape, live and ended: its playlists as real encoders write them,
// its segments typed, and the real FFmpeg tools, following the master
// playlist, find AAC of the shape's channels and rate and decode it
// without a word.
void TestHlsStream::shapes()
{
    QFETCH(Shape, shape);
    QFETCH(bool, ended);
    const HlsShapes::Info &info = HlsShapes::of(shape);
    const bool fmp4 = info.container == HlsShapes::Container::Fmp4;
    const QByteArray extension = HlsShapes::segmentExtension(info.container);
    // Stays set on the shared server after the row, and the last row leaves it true. A test that
    // needs a live playlist must run before this one or set it back.
    m_server.setHlsEnded(ended);
    const QString master = m_server.hlsUrl(m_station, shape);
    const QByteArray prefix = m_prefix + info.name + '/';
    QCOMPARE(master, m_server.baseUrl() + QString::fromLatin1(prefix) + u"master.m3u8"_s);

    int status = 0;
    QByteArray type;
    const QByteArray masterBody = get(prefix + "master.m3u8", &status, &type);
    QCOMPARE(status, 200);
    QCOMPARE(type, "application/vnd.apple.mpegurl"_ba);
    QVERIFY2(QRegularExpression(u"^#EXTM3U\n#EXT-X-VERSION:[37]\n#EXT-X-STREAM-INF:BANDWIDTH=[1-9][0-9]*,"
                                "CODECS=\"mp4a\\.40\\.2\"\nmedia\\.m3u8\n$"_s)
                 .match(QString::fromLatin1(masterBody))
                 .hasMatch(),
             masterBody.constData());

    const QByteArray body = get(prefix + "media.m3u8", &status, &type);
    QCOMPARE(status, 200);
    QCOMPARE(type, "application/vnd.apple.mpegurl"_ba);
    // Compared with fmp4, not just verified, so that the version 7 line and the map must be
    // present for fMP4 and absent for the other containers.
    QCOMPARE(body.contains("#EXT-X-VERSION:7\n#"), fmp4);
    QCOMPARE(body.contains("\n#EXT-X-MAP:URI=\"init.mp4\"\n"), fmp4);
    const Playlist media = readMedia(body);
    QCOMPARE(media.ended, ended);
    QCOMPARE(media.segments.size(), HlsStream::windowSize);
    for (qsizetype i = 0; i < media.segments.size(); ++i) {
        QCOMPARE(media.segments.at(i), "seg" + QByteArray::number(media.sequence + i) + '.' + extension);
        QVERIFY(media.durations.at(i) > 1.0 && media.durations.at(i) <= media.targetDuration);
        const QByteArray segment = get(prefix + media.segments.at(i), &status, &type);
        QCOMPARE(status, 200);
        QCOMPARE(type, HlsShapes::segmentType(info.container));
        QCOMPARE(segment, HlsSegments::instance(shape).segment(media.sequence + i));
    }
    get(prefix + "init.mp4", &status, &type);
    // Only fMP4 has an initialisation segment to serve.
    QCOMPARE(status, fmp4 ? 200 : 404);
    get(prefix + "seg0.ts" + (info.container == HlsShapes::Container::Ts ? "x" : ""), &status);
    // A TS shape was asked for seg0.tsx and the others for seg0.ts, in either case an extension
    // the shape does not use.
    QCOMPARE(status, 404);

    int exitCode = -1;
    // run() blocks this thread without turning its event loop, so the server has to answer the
    // tool's requests independently of it.
    const QByteArray streams = run(u"ffprobe"_s, {u"-v"_s, u"error"_s, u"-show_entries"_s, u"stream=codec_name,channels,sample_rate"_s,
                                                  u"-of"_s, u"csv=p=0"_s, master}, &exitCode);
    QCOMPARE(exitCode, 0);
    // ffprobe prints the fields in its own order, not the one requested: rate before channels, as
    // in "aac,44100,2".
    const QByteArray expected = "aac," + QByteArray::number(info.sampleRate) + ',' + QByteArray::number(info.channels);
    int found = 0;
    for (const QByteArray &line : streams.split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        QCOMPARE(line.trimmed(), expected);
        ++found;
    }
    // The loop accepts repeated lines for the same stream, but no line at all would pass it
    // unnoticed.
    QVERIFY(found > 0);
    // A live playlist has no end, so -t 4 stops the decoding after four seconds.
    QCOMPARE(run(u"ffmpeg"_s, {u"-nostdin"_s, u"-v"_s, u"error"_s, u"-i"_s, master, u"-t"_s, u"4"_s, u"-f"_s, u"null"_s, u"-"_s}, &exitCode),
             QByteArray());
    QCOMPARE(exitCode, 0);
}

void TestHlsStream::loopedShapesMakeOneStream_data()
{
    QTest::addColumn<Shape>("shape");
    for (const HlsShapes::Info &info : HlsShapes::all())
        QTest::newRow(info.name.constData()) << info.shape;
}

// More than two turns of the loop of every shape, as a client that
// follows the stream receives them: the real FFmpeg tools see time run on
// by a frame at a time, never back, never skipping, and decode it cleanly.
void TestHlsStream::loopedShapesMakeOneStream()
{
    QFETCH(Shape, shape);
    const HlsShapes::Info &info = HlsShapes::of(shape);
    const HlsSegments &s = HlsSegments::instance(shape);
    QTemporaryDir dir;
    const QByteArray extension = HlsShapes::segmentExtension(info.container);
    QByteArray playlist = "#EXTM3U\n#EXT-X-VERSION:7\n#EXT-X-TARGETDURATION:3\n#EXT-X-MEDIA-SEQUENCE:0\n";
    // An empty initialisation segment means the container needs none. The map tag has to come
    // before the segments it applies to.
    if (!s.initSegment().isEmpty()) {
        QFile init(dir.filePath(u"init.mp4"_s));
        QVERIFY(init.open(QIODevice::WriteOnly));
        init.write(s.initSegment());
        playlist += "#EXT-X-MAP:URI=\"init.mp4\"\n";
    }
    const qint64 segments = 2 * s.count() + 2;
    for (qint64 n = 0; n < segments; ++n) {
        const QByteArray name = "seg" + QByteArray::number(n) + '.' + extension;
        // The file is flushed and closed when it goes out of scope at the end of each turn, well
        // before ffprobe opens it.
        QFile file(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(s.segment(n));
        playlist += "#EXTINF:" + QByteArray::number(double(s.durationTicks(n)) / HlsSegments::ticksPerSecond, 'f', 3) + ",\n" + name + '\n';
    }
    // Marks the list as complete, so the tools read to the last segment and stop instead of
    // polling for more.
    playlist += "#EXT-X-ENDLIST\n";
    const QString index = dir.filePath(u"index.m3u8"_s);
    QFile file(index);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(playlist);
    file.close();

    int status = -1;
    const QByteArray out = run(u"ffprobe"_s, {u"-v"_s, u"error"_s, u"-select_streams"_s, u"a"_s, u"-show_entries"_s,
                                              u"packet=pts_time"_s, u"-of"_s, u"csv=p=0"_s, index}, &status);
    QCOMPARE(status, 0);
    QList<double> times;
    for (const QByteArray &line : out.split('\n')) {
        bool number = false;
        const double t = line.split(',').constFirst().trimmed().toDouble(&number);
        if (number)
            times << t;
    }
    // Length of one frame in seconds: 1024 / 44100 is about 0.0232.
    const double frame = 1024.0 / info.sampleRate;
    const double total = double(s.startTicks(segments) - s.startTicks(0)) / HlsSegments::ticksPerSecond;
    // Catches lost or doubled packets through their number, and stops an empty list before
    // constLast() is called on it.
    QVERIFY2(qAbs(times.size() * frame - total) < 3 * frame, qPrintable(u"%1 packets for %2 s"_s.arg(times.size()).arg(total)));
    for (qsizetype i = 1; i < times.size(); ++i) {
        const double step = times.at(i) - times.at(i - 1);
        // Equal times pass, a step back fails, and so does a gap of 2.5 frames, about 0.058 s at
        // 44100 Hz.
        QVERIFY2(step >= 0 && step < 2.5 * frame, qPrintable(u"packet %1: %2 after %3"_s.arg(i).arg(times.at(i)).arg(times.at(i - 1))));
    }
    // The last packet starts one frame before the end, so the difference is expected to fall about
    // one frame short of the total; the limit of two allows for that.
    QVERIFY(qAbs(times.constLast() - times.constFirst() - total) < 2 * frame);
    QCOMPARE(run(u"ffmpeg"_s, {u"-nostdin"_s, u"-v"_s, u"error"_s, u"-i"_s, index, u"-f"_s, u"null"_s, u"-"_s}, &status), QByteArray());
    QCOMPARE(status, 0);
}

// The ID3 tag in front of a packed-audio segment, byte for byte, and the
// time it tells for each segment of the loop and beyond.
void TestHlsStream::packedAudioTimestampTag()
{
    // The value needs more than 32 bits, so cutting it short would show in the last eight bytes,
    // where it stands in big-endian order.
    const QByteArray tag = PackedAudioSegments::timestampTag(0x1'2345'6789);
    QCOMPARE(tag.toHex(), "4944330400000000003f" "50524956" "00000035" "0000"
                          "636f6d2e6170706c652e73747265616d696e672e7472616e73706f727453747265616d54696d657374616d7000"
                          "0000000123456789"_ba);
    const HlsSegments &s = HlsSegments::instance(Shape::AdtsStereo44k);
    for (qint64 n = 0; n < 3 * s.count(); ++n) {
        const QByteArray segment = s.segment(n);
        // The time grows with n across turns and does not return to firstTimestamp when the loop
        // restarts.
        QCOMPARE(segment.left(tag.size()), PackedAudioSegments::timestampTag(PackedAudioSegments::firstTimestamp + s.startTicks(n)));
        // The audio must follow the tag directly. The casts keep the comparison unsigned where
        // char is signed.
        QCOMPARE(quint8(segment.at(tag.size())), quint8(0xff)); // ADTS sync
    }
}

// Supplies a main() with a QCoreApplication, which gives the sockets an event loop without needing
// a display.
QTEST_GUILESS_MAIN(TestHlsStream)
#include "tst_hlsstream.moc"
