// The sample service's chained Ogg streams (Vorbis and Opus).
#include "Catalogue.h"
#include "HttpProbe.h"
#include "LiveStream.h"
#include "OggLinks.h"
#include "OggReader.h"
#include "SampleDirectoryServer.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QtEndian>

#include <memory>

using namespace Qt::StringLiterals;
using Codec = SampleDirectoryServer::OggCodec;

// Each test row connects a small HTTP client to a sample server running in the same process,
// splits the bytes received so far into Ogg links, and checks those links against the catalogue
// and the server's own counters. The stream is endless unless a knob ends it, so the tests poll a
// growing body until enough links or seconds have come, then judge what is there. The chain test
// also hands three whole links to ffmpeg and ffprobe as an outside opinion. Knobs such as titles,
// duration and stall are set before the client connects. The comment packet is compared byte by
// byte without any connection.
Q_DECLARE_METATYPE(SampleDirectoryServer::OggCodec)

namespace {

// An upper limit for the polling macros, not a delay: they go on as soon as their condition holds.
constexpr int kWaitMs = 20000;

// Cuts an absolute address down to what an HTTP request line needs: the path, percent-encoded,
// such as /ogg/opus/7.
QByteArray target(const QString &url)
{
    return QUrl(url).toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
}

// Runs a real FFmpeg tool; its standard output and error together.
QByteArray run(const QString &program, const QStringList &arguments, int *exitCode)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // On a timeout or a failed start exitCode keeps its old value, and the text returned gives the
    // failure away. A crash sets it to -1, so it can't pass for a normal exit with 0.
    if (!process.waitForFinished(30000))
        return "did not finish";
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAll();
}

// Seconds of audio in the links read so far, from their granule positions
// (Opus counts at 48 kHz and begins with a pre-skip).
double audioSeconds(const QList<OggReader::Link> &links)
{
    double seconds = 0;
    for (const OggReader::Link &link : links) {
        // A link whose headers or first granule position have not come yet counts as no audio.
        if (link.packets.isEmpty() || link.lastGranule < 0)
            continue;
        const QByteArray &id = link.packets.constFirst();
        // The size checks cover exactly the fields read: the two-byte pre-skip at offset 10 for
        // Opus, the four-byte sample rate at offset 12 for Vorbis. With a pre-skip of 312, a last
        // granule of 144312 gives 144000 / 48000 = 3 seconds; Vorbis at 44100 Hz reaches 3 seconds
        // at granule 132300. A granule still below the pre-skip counts as 0, not as negative time.
        if (id.startsWith("OpusHead") && id.size() >= 12)
            seconds += std::max<qint64>(0, link.lastGranule - qFromLittleEndian<quint16>(id.constData() + 10)) / 48000.0;
        else if (id.startsWith("\x01vorbis") && id.size() >= 16)
            seconds += double(link.lastGranule) / qFromLittleEndian<quint32>(id.constData() + 12);
    }
    return seconds;
}

// Parses the whole body again from its start on every call, so a polling condition sees new links
// as they arrive.
QList<OggReader::Link> linksOf(const HttpProbe &probe)
{
    QList<OggReader::Link> links;
    OggReader::read(probe.body(), &links);
    return links;
}

} // namespace

// Qt Test runs the private slots: a slot ending in _data fills the table for its namesake, which
// then runs once per row with init() before it.
class TestOggStream : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void chainOfLinks_data();
    void chainOfLinks();
    void titlesFromTheKnob();
    void pacedAtTheAudioRate_data();
    void pacedAtTheAudioRate();
    void durationAndStall_data();
    void durationAndStall();
    void notFound_data();
    void notFound();
    void commentHeader_data();
    void commentHeader();

private:
    const Catalogue::Station &station() const;

    std::unique_ptr<SampleDirectoryServer> m_server;
    QTemporaryDir m_dir;
};

void TestOggStream::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// A new server for every row, replacing the last one, so that the knobs are back at their defaults
// and the stream counters at their start. The exact counts compared below depend on that.
void TestOggStream::init()
{
    m_server = std::make_unique<SampleDirectoryServer>();
    QVERIFY(m_server->listen());
}

// Searches the catalogue for a station that makes the checks meaningful instead of relying on a
// fixed id. A text is beyond ASCII when its UTF-8 form has more bytes than the string has UTF-16
// units: "ë" is two bytes but one unit.
const Catalogue::Station &TestOggStream::station() const
{
    // Letters beyond ASCII in the name and in the first titles.
    const auto nonAscii = [](const QString &t) { return t.toUtf8().size() != t.size(); };
    for (const auto &s : m_server->catalogue().stations()) {
        const QStringList titles = m_server->catalogue().streamTitles(s.id);
        // The separator gives the first link both an artist and a title, and neighbouring titles
        // must differ or a link repeating the one before it would go unnoticed.
        if (nonAscii(s.name) && titles.size() >= 3 && nonAscii(titles.at(0)) && titles.at(0).contains(u" - "_s)
            && titles.at(1) != titles.at(0) && titles.at(2) != titles.at(1))
            return s;
    }
    qFatal("The catalogue has no station for this test");
}

void TestOggStream::chainOfLinks_data()
{
    QTest::addColumn<Codec>("codec");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("bitrate");
    QTest::addColumn<QString>("codecName");
    QTest::addColumn<int>("sampleRate");
    // Type and bitrate are expected in the response headers, codec name and sample rate in
    // ffprobe's report on the saved file.
    QTest::newRow("Vorbis") << Codec::Vorbis << "application/ogg"_ba << "64"_ba << u"vorbis"_s << 44100;
    QTest::newRow("Opus") << Codec::Opus << "audio/ogg"_ba << "48"_ba << u"opus"_s << 48000;
}

// Links of a few seconds, each a whole logical stream with its own headers,
// serial number and title; the real FFmpeg tools decode the chain.
void TestOggStream::chainOfLinks()
{
    QFETCH(Codec, codec);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, bitrate);
    QFETCH(QString, codecName);
    QFETCH(int, sampleRate);
    const Catalogue::Station &s = station();
    const QStringList titles = m_server->catalogue().streamTitles(s.id);
    const QString url = m_server->oggUrl(s.id, codec);
    QCOMPARE(url, m_server->baseUrl() + (codec == Codec::Vorbis ? u"/ogg/vorbis/"_s : u"/ogg/opus/"_s) + QString::number(s.id));

    // Asked for ICY metadata, it sends none all the same: Ogg has its own.
    HttpProbe stream(m_server->port(), target(url), {"Icy-MetaData: 1"});
    // A fourth link can only begin once the third has ended, so the first three are complete from
    // here on.
    QTRY_VERIFY_WITH_TIMEOUT(linksOf(stream).size() >= 4, kWaitMs);
    QVERIFY(stream.received().startsWith("HTTP/1.0 200 OK\r\n"));
    QCOMPARE(stream.header("content-type"), type);
    QCOMPARE(stream.header("icy-name"), s.name.toUtf8());
    QCOMPARE(stream.header("icy-genre"), s.genre.trimmed().toUtf8());
    QCOMPARE(stream.header("icy-br"), bitrate);
    QVERIFY(stream.header("icy-metaint").isEmpty());
    QCOMPARE(m_server->openStreams(), 1);

    // The stream begins with a link's first page.
    QVERIFY(stream.body().startsWith("OggS"));
    QList<OggReader::Link> links;
    QVERIFY(OggReader::read(stream.body(), &links));
    links = links.mid(0, 3); // the last may still be coming
    for (qsizetype k = 0; k < links.size(); ++k) {
        const OggReader::Link &link = links.at(k);
        QVERIFY(link.beginsOnItsOwnPage);
        QVERIFY(link.ended);
        // Page numbers must start again at 0 in each link and have no gaps; a numbering carried
        // over from the link before would fail at the first page.
        for (qsizetype i = 0; i < link.sequences.size(); ++i)
            QCOMPARE(link.sequences.at(i), quint32(i));
        if (k > 0)
            QVERIFY(link.serial != links.at(k - 1).serial);
        QCOMPARE(link.artist + u" - "_s + link.title, titles.at(k % titles.size()));
    }

    QFile file(m_dir.filePath(u"chain.ogg"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The end of the third link is used as a byte count from the start of the body, so the file
    // stops on a link boundary and the tools see no cut-off page.
    file.write(stream.body().left(links.constLast().end)); // the three whole links
    file.close();
    int status = -1;
    // At log level "error" a clean decode prints nothing, so the merged output has to be empty as
    // well as the exit code 0.
    QCOMPARE(run(u"ffmpeg"_s, {u"-nostdin"_s, u"-v"_s, u"error"_s, u"-i"_s, file.fileName(), u"-f"_s, u"null"_s, u"-"_s}, &status),
             QByteArray());
    QCOMPARE(status, 0);
    const QByteArray probe = run(u"ffprobe"_s, {u"-v"_s, u"error"_s, u"-show_entries"_s, u"stream=codec_name,sample_rate,channels"_s,
                                                u"-of"_s, u"default=noprint_wrappers=1"_s, file.fileName()}, &status);
    QCOMPARE(status, 0);
    QCOMPARE(QString::fromLatin1(probe).split(u'\n', Qt::SkipEmptyParts),
             (QStringList{u"codec_name="_s + codecName, u"sample_rate="_s + QString::number(sampleRate), u"channels=1"_s}));
    // Decoded whole: three links of three seconds each.
    const QByteArray pcm = run(u"ffmpeg"_s, {u"-nostdin"_s, u"-v"_s, u"error"_s, u"-i"_s, file.fileName(), u"-f"_s, u"s16le"_s,
                                             u"-ac"_s, u"1"_s, u"-ar"_s, u"8000"_s, u"-"_s}, &status);
    QCOMPARE(status, 0);
    // Mono 16-bit samples at 8000 Hz take 16000 bytes a second: nine seconds are 144000 bytes, and
    // the tolerance of 0.1 s is 1600 bytes.
    QVERIFY2(qAbs(pcm.size() / 2 / 8000.0 - 9.0) < 0.1, qPrintable(QString::number(pcm.size())));
}

void TestOggStream::titlesFromTheKnob()
{
    // The first title splits at its first " - " only, leaving "Night - Live" whole; the second has
    // no separator and so no artist. With two titles, the third link comes round to the first
    // again.
    m_server->setStreamTitles({u"Zoë Łęcka - Night - Live"_s, u"Guns N' Roses"_s});
    HttpProbe stream(m_server->port(), target(m_server->oggUrl(station().id, Codec::Vorbis)));
    QTRY_VERIFY_WITH_TIMEOUT(linksOf(stream).size() >= 3, kWaitMs);
    const QList<OggReader::Link> links = linksOf(stream);
    QCOMPARE(links.at(0).artist, u"Zoë Łęcka"_s);
    QCOMPARE(links.at(0).title, u"Night - Live"_s);
    QCOMPARE(links.at(1).artist, QString());
    QCOMPARE(links.at(1).title, u"Guns N' Roses"_s);
    QCOMPARE(links.at(2).title, u"Night - Live"_s);
}

void TestOggStream::pacedAtTheAudioRate_data()
{
    QTest::addColumn<Codec>("codec");
    QTest::newRow("Vorbis") << Codec::Vorbis;
    QTest::newRow("Opus") << Codec::Opus;
}

void TestOggStream::pacedAtTheAudioRate()
{
    QFETCH(Codec, codec);
    QElapsedTimer clock;
    // Started before the connection is made, so the time measured is never shorter than the
    // stream's age and the bound below can't be too tight.
    clock.start();
    HttpProbe stream(m_server->port(), target(m_server->oggUrl(station().id, codec)));
    // Going 1.5 seconds past the opening burst makes sure that paced audio is measured, not the
    // burst alone.
    QTRY_VERIFY_WITH_TIMEOUT(audioSeconds(linksOf(stream)) > LiveStream::burstSeconds + 1.5, kWaitMs);
    // An upper bound only: a slow machine sends less, never more.
    const double allowed = LiveStream::burstSeconds + clock.elapsed() / 1000.0;
    const double received = audioSeconds(linksOf(stream));
    QVERIFY2(received <= allowed, qPrintable(u"%1 s > %2 s"_s.arg(received).arg(allowed)));
    QTRY_VERIFY(m_server->streamBytesSent() >= stream.body().size());
}

void TestOggStream::durationAndStall_data()
{
    QTest::addColumn<Codec>("codec");
    QTest::addColumn<bool>("stall"); // else a duration
    QTest::newRow("Vorbis, duration") << Codec::Vorbis << false;
    QTest::newRow("Opus, duration") << Codec::Opus << false;
    QTest::newRow("Vorbis, stall") << Codec::Vorbis << true;
    QTest::newRow("Opus, stall") << Codec::Opus << true;
}

// The stream knobs apply as to the MP3 streams: one second, then the end,
// or then silence on a connection kept open.
void TestOggStream::durationAndStall()
{
    QFETCH(Codec, codec);
    QFETCH(bool, stall);
    if (stall)
        m_server->setStreamStall(1);
    else
        m_server->setStreamDuration(1);
    HttpProbe stream(m_server->port(), target(m_server->oggUrl(station().id, codec)));
    QTRY_VERIFY(audioSeconds(linksOf(stream)) >= LiveStream::burstSeconds);
    if (!stall) {
        // The client sees the end first or the server does, so both sides are polled.
        QTRY_VERIFY(stream.isFinished());
        QTRY_COMPARE(m_server->openStreams(), 0);
        return;
    }
    // Well past the stall, far less audio than the time gone by, and the
    // connection still open.
    const QDeadlineTimer later(4000);
    // Polling the deadline keeps the event loop running, so audio sent in spite of the stall would
    // still reach the probe; a plain sleep would hide it.
    QTRY_VERIFY_WITH_TIMEOUT(later.hasExpired(), kWaitMs);
    QVERIFY(!stream.isFinished());
    // The burst plus the one second allowed by the knob is the most that may come; an unstalled
    // stream would have added about four seconds during the wait.
    QVERIFY2(audioSeconds(linksOf(stream)) <= LiveStream::burstSeconds + 1.0,
             qPrintable(QString::number(audioSeconds(linksOf(stream)))));
    QCOMPARE(m_server->openStreams(), 1);
}

void TestOggStream::notFound_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("unknown codec") << "/ogg/flac/ID"_ba;
    QTest::newRow("unknown station") << "/ogg/vorbis/999999"_ba;
    QTest::newRow("no station") << "/ogg/opus/abc"_ba;
    QTest::newRow("deeper path") << "/ogg/opus/ID/x"_ba;
    QTest::newRow("no codec") << "/ogg/ID"_ba;
}

void TestOggStream::notFound()
{
    QFETCH(QByteArray, path);
    // The table holds the placeholder ID because _data slots run before init() has made the row's
    // server, so the station is known only here. A real id leaves the codec or the path's shape as
    // the reason for the 404.
    HttpProbe probe(m_server->port(), path.replace("ID", QByteArray::number(station().id)));
    QTRY_VERIFY(probe.isFinished());
    QCOMPARE(probe.status(), 404);
    QCOMPARE(m_server->streamsServed(SampleDirectoryServer::StreamKind::OggVorbis)
                 + m_server->streamsServed(SampleDirectoryServer::StreamKind::OggOpus),
             0);
}

void TestOggStream::commentHeader_data()
{
    QTest::addColumn<Codec>("codec");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("expected");
    // Lengths and counts are 32-bit little-endian, here 2 for "Ve". In the rows below 0x0b is 11,
    // as "ë" takes two bytes in "ARTIST=Zoë"; 0x12 is 18 for "TITLE=Live - Again" and 0x13 is 19
    // for "TITLE=Guns N' Roses". The Vorbis packet closes with a framing byte of 1, which Opus
    // lacks, and an empty title gives a count of 0. The _ba literals keep the embedded zero bytes.
    const QByteArray vendorPart = "\x02\0\0\0Ve"_ba;
    QTest::newRow("Vorbis, artist and title")
        << Codec::Vorbis << u"Zoë - Live - Again"_s
        << "\x03vorbis"_ba + vendorPart + "\x02\0\0\0"_ba + "\x0b\0\0\0ARTIST=Zo\xc3\xab"_ba + "\x12\0\0\0TITLE=Live - Again"_ba + '\x01';
    QTest::newRow("Opus, title only") << Codec::Opus << u"Guns N' Roses"_s
                                      << "OpusTags"_ba + vendorPart + "\x01\0\0\0"_ba + "\x13\0\0\0TITLE=Guns N' Roses"_ba;
    QTest::newRow("Vorbis, empty") << Codec::Vorbis << QString() << "\x03vorbis"_ba + vendorPart + "\0\0\0\0\x01"_ba;
}

void TestOggStream::commentHeader()
{
    QFETCH(Codec, codec);
    QFETCH(QString, title);
    QFETCH(QByteArray, expected);
    QCOMPARE(OggLinks::commentPacket(codec, "Ve", title), expected);
}

// Runs with a core application only: the sockets and processes need an event loop but no display.
QTEST_GUILESS_MAIN(TestOggStream)
#include "tst_oggstream.moc"
