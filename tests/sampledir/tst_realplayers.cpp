#include "Catalogue.h"
#include "HlsShapes.h"
#include "HlsStream.h"
#include "IcyStream.h"
#include "SampleDirectoryServer.h"
#include "ToneAudio.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using Shape = SampleDirectoryServer::HlsShape;
using Codec = SampleDirectoryServer::OggCodec;

Q_DECLARE_METATYPE(SampleDirectoryServer::HlsShape)
Q_DECLARE_METATYPE(SampleDirectoryServer::OggCodec)

namespace {

// The format of a WAV file that mplayer's PCM output is writing.
struct WavFormat
{
    int channels = 0;
    int sampleRate = 0;
    int bytesPerSecond = 0;
    qint64 dataBytes = 0; // written so far
};

WavFormat readWav(const QString &path)
{
    WavFormat format;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return format;
    const QByteArray head = file.read(44);
    if (head.size() < 44 || !head.startsWith("RIFF") || head.mid(8, 8) != "WAVEfmt ")
        return format;
    const auto *b = reinterpret_cast<const uchar *>(head.constData());
    format.channels = b[22] | (b[23] << 8);
    format.sampleRate = int(b[24] | (b[25] << 8) | (b[26] << 16) | (uint(b[27]) << 24));
    format.bytesPerSecond = int(b[28] | (b[29] << 8) | (b[30] << 16) | (uint(b[31]) << 24));
    format.dataBytes = file.size() - 44;
    return format;
}

double secondsIn(const QString &wav)
{
    const WavFormat format = readWav(wav);
    return format.bytesPerSecond > 0 ? double(format.dataBytes) / format.bytesPerSecond : 0;
}

qint64 largestFileUnder(const QString &dir, QString *path = nullptr)
{
    qint64 largest = 0;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.size() > largest) {
            largest = info.size();
            if (path)
                *path = info.filePath();
        }
    }
    return largest;
}

} // namespace

// The real player and the real ripper against the sample stream.
class TestRealPlayers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void mplayerPlaysTheStream_data();
    void mplayerPlaysTheStream();
    void streamripperRecordsTheStream();
    void mplayerPlaysEveryHlsShape_data();
    void mplayerPlaysEveryHlsShape();
    void mplayerPlaysOggStreams_data();
    void mplayerPlaysOggStreams();
    void streamripperRecordsOggStreams_data();
    void streamripperRecordsOggStreams();

private:
    const Catalogue::Station &station() const;
    const Catalogue::Station &asciiStation() const;
    void stop(QProcess &process);

    std::unique_ptr<SampleDirectoryServer> m_server;
    QTemporaryDir m_dir;
};

void TestRealPlayers::initTestCase()
{
    QVERIFY(!QStandardPaths::findExecutable(u"mplayer"_s).isEmpty());
    QVERIFY(!QStandardPaths::findExecutable(u"streamripper"_s).isEmpty());
    QVERIFY(m_dir.isValid());
}

void TestRealPlayers::init()
{
    m_server = std::make_unique<SampleDirectoryServer>();
    QVERIFY(m_server->listen());
}

void TestRealPlayers::cleanup()
{
    m_server.reset();
}

const Catalogue::Station &TestRealPlayers::station() const
{
    // Letters beyond ASCII in the name (which the ripper echoes as sent) and
    // in the first title (which it converts from the UTF-8 it is told the
    // titles come in), so both ends of the text handling are seen.
    static const QRegularExpression plain(u"^[\\p{L}\\p{N} ]+$"_s);
    const auto nonAscii = [](const QString &t) { return t.toUtf8().size() != t.size(); };
    const auto latin1 = [](const QString &t) { return QString::fromLatin1(t.toLatin1()) == t; };
    for (const auto &s : m_server->catalogue().stations()) {
        const QStringList titles = m_server->catalogue().streamTitles(s.id);
        if (plain.match(s.name).hasMatch() && nonAscii(s.name) && !s.song.isEmpty() && latin1(titles.at(0))
            && nonAscii(titles.at(0)) && latin1(titles.at(1)))
            return s;
    }
    qFatal("The catalogue has no station for this test");
}

const Catalogue::Station &TestRealPlayers::asciiStation() const
{
    // Titles the ripper keeps as they are in its file names (ASCII letters,
    // digits, blanks, apostrophes).
    static const QRegularExpression plain(u"^[A-Za-z0-9' ]+ - [A-Za-z0-9' ]+$"_s);
    for (const auto &s : m_server->catalogue().stations()) {
        const QStringList titles = m_server->catalogue().streamTitles(s.id);
        if (titles.size() >= 4 && std::all_of(titles.cbegin(), titles.cbegin() + 4, [](const QString &t) {
                return plain.match(t).hasMatch();
            }) && titles.at(1) != titles.at(2))
            return s;
    }
    qFatal("The catalogue has no station for this test");
}

void TestRealPlayers::stop(QProcess &process)
{
    QSignalSpy finished(&process, &QProcess::finished);
    process.terminate();
    QVERIFY(finished.wait(10000));
}

void TestRealPlayers::mplayerPlaysTheStream_data()
{
    QTest::addColumn<bool>("decodeToFile");
    QTest::newRow("null output") << false;
    QTest::newRow("decoded to a file") << true;
}

void TestRealPlayers::mplayerPlaysTheStream()
{
    QFETCH(bool, decodeToFile);
    const QString wav = m_dir.filePath(u"decoded.wav"_s);
    QFile::remove(wav);
    const QString ao = decodeToFile ? u"pcm:fast:file="_s + wav : u"null"_s;

    QProcess mplayer;
    mplayer.start(u"mplayer"_s, {u"-ao"_s, ao, u"-nocache"_s, u"-really-quiet"_s, u"--"_s,
                                 m_server->streamUrls(station().id).first()});
    QVERIFY(mplayer.waitForStarted());

    // Past the start burst, the stream is paced: bytes beyond it mean the
    // player has stayed connected while the stream went on.
    const qint64 rate = ToneAudio::instance().bytesPerSecond();
    QTRY_VERIFY_WITH_TIMEOUT(m_server->streamBytesSent() > rate * (IcyStream::burstSeconds + 1), 15000);
    QCOMPARE(m_server->openStreams(), 1);
    if (decodeToFile) {
        // Decoded PCM (44.1 kHz, 16-bit) means mplayer took the MP3 for what it is.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(wav).size() > 44100 * 2, 15000);
    }
    QCOMPARE(mplayer.state(), QProcess::Running);

    stop(mplayer);
    QCOMPARE(mplayer.exitStatus(), QProcess::NormalExit);
    QCOMPARE(mplayer.exitCode(), 1); // mplayer's answer to the termination signal
    QTRY_COMPARE(m_server->openStreams(), 0);
}

void TestRealPlayers::streamripperRecordsTheStream()
{
    m_server->setTitleInterval(1);
    const Catalogue::Station &s = station();
    const QString out = m_dir.filePath(u"rips"_s);
    QVERIFY(QDir().mkpath(out));

    QProcess ripper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s); // it writes titles in the locale's character set
    ripper.setProcessEnvironment(environment);
    QByteArray errors;
    connect(&ripper, &QProcess::readyReadStandardError, this, [&] { errors += ripper.readAllStandardError(); });
    // Without the silence search the ripper splits at the title change
    // itself; with it, it holds six seconds of lookahead before a split.
    // Titles come in UTF-8; the ripper reads ISO-8859-1 unless told.
    ripper.start(u"streamripper"_s, {m_server->streamUrls(s.id).first(), u"-d"_s, out, u"--stderr"_s,
                                     u"--xs-none"_s, u"--codeset-metadata=UTF-8"_s});
    QVERIFY(ripper.waitForStarted());

    // It names the stream from icy-name, reads icy-metaint, skips the track
    // it joined in, and rips the next one into a file.
    QTRY_VERIFY_WITH_TIMEOUT(errors.contains("[ripping"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(largestFileUnder(out) > 8000, 15000);
    stop(ripper);

    const QString text = QString::fromUtf8(errors);
    QVERIFY2(text.contains(u"stream: "_s + s.name), qPrintable(text.left(400)));
    QVERIFY(text.contains("meta interval: 16000"_L1));
    QVERIFY(text.contains("declared bitrate: 128"_L1));
    const QStringList titles = m_server->catalogue().streamTitles(s.id);
    QVERIFY2(text.contains(titles.at(0)), qPrintable(titles.at(0)));
    QVERIFY2(text.contains(titles.at(1)), qPrintable(titles.at(1)));

    QString file;
    largestFileUnder(out, &file);
    QVERIFY2(file.startsWith(out + u'/'), qPrintable(file));
    QVERIFY(file.endsWith(".mp3"_L1));
}

void TestRealPlayers::mplayerPlaysEveryHlsShape_data()
{
    QTest::addColumn<Shape>("shape");
    QTest::addColumn<bool>("ended");
    QTest::addColumn<bool>("master"); // else the media playlist's address
    for (const HlsShapes::Info &info : HlsShapes::all()) {
        for (const bool ended : {false, true}) {
            QTest::addRow("%s, %s", info.name.constData(), ended ? "ended" : "live") << info.shape << ended << false;
            // The master playlists of one shape of each container.
            if (info.channels == 2 && info.sampleRate == 44100) {
                QTest::addRow("%s, %s, master playlist", info.name.constData(), ended ? "ended" : "live")
                    << info.shape << ended << true;
            }
        }
    }
}

// Every HLS shape, live and ended, through Tunora's player launcher, given
// the media playlist's address as many stations hand it out (and, for some,
// the master playlist's): the real mplayer reaches "Starting playback..."
// and decodes the audio of the shape (its channels and rate), seconds of it. Decoded to a file rather
// than to the null output, so that what it decoded can be measured; no
// sound device either way. A live stream it follows beyond the window it
// was first given, until stopped; an ended one it plays to its end.
void TestRealPlayers::mplayerPlaysEveryHlsShape()
{
    QFETCH(Shape, shape);
    QFETCH(bool, ended);
    QFETCH(bool, master);
    const HlsShapes::Info &info = HlsShapes::of(shape);
    m_server->setHlsEnded(ended);
    QString address = m_server->hlsUrl(station().id, shape);
    if (!master)
        address.replace(u"/master.m3u8"_s, u"/media.m3u8"_s);
    const QString launcher = qEnvironmentVariable("TUNORA_RESOURCES") + u"/mplayer"_s;
    QVERIFY2(QFileInfo(launcher).isExecutable(), qPrintable(launcher));
    const QString wav = m_dir.filePath(u"hls.wav"_s);
    QFile::remove(wav);

    QProcess mplayer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"TUNORA_MPLAYER_AO"_s, u"pcm:fast:file="_s + wav);
    mplayer.setProcessEnvironment(environment);
    QByteArray output;
    connect(&mplayer, &QProcess::readyReadStandardOutput, this, [&] { output += mplayer.readAllStandardOutput(); });
    mplayer.start(launcher, {u"--hls"_s, address});
    QVERIFY(mplayer.waitForStarted());

    QTRY_VERIFY_WITH_TIMEOUT(output.contains("Starting playback..."), 20000);
    // The window holds three segments of about two seconds.
    const double window = 5.5;
    if (ended) {
        QTRY_COMPARE_WITH_TIMEOUT(mplayer.state(), QProcess::NotRunning, 20000);
        QCOMPARE(mplayer.exitStatus(), QProcess::NormalExit);
        QCOMPARE(mplayer.exitCode(), 0); // the end of the stream
        QVERIFY2(output.contains("Exiting... (End of file)"), output.right(300).constData());
        QVERIFY2(secondsIn(wav) > window && secondsIn(wav) < window + 1.5, qPrintable(QString::number(secondsIn(wav))));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(secondsIn(wav) > window + 2.5, 20000);
        QCOMPARE(mplayer.state(), QProcess::Running);
        stop(mplayer);
        QCOMPARE(mplayer.exitCode(), 1);
    }
    const WavFormat format = readWav(wav);
    QCOMPARE(format.channels, info.channels);
    QCOMPARE(format.sampleRate, info.sampleRate);
}

void TestRealPlayers::mplayerPlaysOggStreams_data()
{
    QTest::addColumn<Codec>("codec");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("titlesShown");
    QTest::addColumn<bool>("playsOn"); // past the first link
    QTest::newRow("Vorbis") << Codec::Vorbis << QStringList() << true << true;
    QTest::newRow("Vorbis, FFmpeg's demuxer") << Codec::Vorbis << QStringList{u"-demuxer"_s, u"lavf"_s} << false << true;
    // mplayer's own Ogg demuxer knows no chained Opus: it ends after the
    // first link ("Ogg demuxer error : we met an unknown stream").
    QTest::newRow("Opus") << Codec::Opus << QStringList() << false << false;
    QTest::newRow("Opus, FFmpeg's demuxer") << Codec::Opus << QStringList{u"-demuxer"_s, u"lavf"_s} << false << true;
}

// The real mplayer and the chained Ogg streams: what it plays and what it
// prints of the titles. Its own Ogg demuxer prints the first comment header
// as "Clip info:" with " Artist: " and " Title: " lines, and each later
// one as "Demuxer info Artist changed to ..." and "Demuxer info Title
// changed to ..."; FFmpeg's demuxer prints only the first title, on its
// stream line.
void TestRealPlayers::mplayerPlaysOggStreams()
{
    QFETCH(Codec, codec);
    QFETCH(QStringList, options);
    QFETCH(bool, titlesShown);
    QFETCH(bool, playsOn);
    const Catalogue::Station &s = asciiStation();
    const QStringList titles = m_server->catalogue().streamTitles(s.id);
    const auto artist = [&](int i) { return titles.at(i).section(u" - "_s, 0, 0); };
    const auto title = [&](int i) { return titles.at(i).section(u" - "_s, 1); };

    QProcess mplayer;
    mplayer.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray output;
    connect(&mplayer, &QProcess::readyRead, this, [&] { output += mplayer.readAll(); });
    mplayer.start(u"mplayer"_s, QStringList{u"-noconfig"_s, u"all"_s, u"-ao"_s, u"null"_s, u"-vo"_s, u"null"_s,
                                            u"-nocache"_s, u"-quiet"_s}
                                    + options + QStringList{u"--"_s, m_server->oggUrl(s.id, codec)});
    QVERIFY(mplayer.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(output.contains("Starting playback..."), 20000);

    if (!playsOn) {
        QTRY_COMPARE_WITH_TIMEOUT(mplayer.state(), QProcess::NotRunning, 20000);
        QCOMPARE(mplayer.exitCode(), 0);
        QVERIFY2(output.contains("Ogg demuxer error : we met an unknown stream"), output.right(400).constData());
        QVERIFY(output.contains("Exiting... (End of file)"));
        QTRY_COMPARE(m_server->openStreams(), 0);
        return;
    }
    // Connected while three links and more went by.
    const QString changed = u"Demuxer info Title changed to "_s + title(2);
    QTRY_VERIFY_WITH_TIMEOUT(m_server->streamsServed(codec == Codec::Vorbis ? SampleDirectoryServer::StreamKind::OggVorbis
                                                                             : SampleDirectoryServer::StreamKind::OggOpus)
                                     == 1
                                 && (!titlesShown || QString::fromUtf8(output).contains(changed)),
                             20000);
    const qint64 sent = m_server->streamBytesSent();
    QTRY_VERIFY_WITH_TIMEOUT(m_server->streamBytesSent() > sent, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(m_server->streamBytesSent() > 3 * sent / 2, 20000);
    QCOMPARE(mplayer.state(), QProcess::Running);
    stop(mplayer);
    const QString text = QString::fromUtf8(output);
    if (titlesShown) {
        QVERIFY2(text.contains(u"Clip info:\n Artist: "_s + artist(0) + u"\n Title: "_s + title(0) + u'\n'), qPrintable(text));
        QVERIFY(text.contains(u"Demuxer info Artist changed to "_s + artist(1) + u'\n'));
        QVERIFY(text.contains(u"Demuxer info Title changed to "_s + title(1) + u'\n'));
        QVERIFY(text.indexOf(u"changed to "_s + title(1)) < text.indexOf(changed));
    } else {
        QVERIFY(!text.contains(u"Demuxer info"_s));
        QVERIFY2(text.contains(u", -aid 0, "_s + title(0) + u'\n'), qPrintable(text));
    }
}

void TestRealPlayers::streamripperRecordsOggStreams_data()
{
    QTest::addColumn<Codec>("codec");
    QTest::newRow("Vorbis") << Codec::Vorbis;
    QTest::newRow("Opus") << Codec::Opus;
}

// streamripper connected straight to the Ogg address. Vorbis: it reads the
// titles from the comment headers, skips the link it joined in and rips
// each following link into a file of its own, named "Artist - Title.ogg";
// letters beyond ASCII become '?' in its messages and '-' in the file
// names. Opus it does not know: it takes the stream for MP3 with no title
// and records it whole into one file.
void TestRealPlayers::streamripperRecordsOggStreams()
{
    QFETCH(Codec, codec);
    const Catalogue::Station &s = asciiStation();
    QStringList titles = m_server->catalogue().streamTitles(s.id);
    titles[2] = u"Zoë Martín - Café Night"_s;
    m_server->setStreamTitles(titles.mid(0, 4));
    const QString out = m_dir.filePath(u"ogg-rips"_s);
    QDir(out).removeRecursively();
    QVERIFY(QDir().mkpath(out));

    QProcess ripper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    ripper.setProcessEnvironment(environment);
    QByteArray errors;
    connect(&ripper, &QProcess::readyReadStandardError, this, [&] { errors += ripper.readAllStandardError(); });
    ripper.start(u"streamripper"_s, {m_server->oggUrl(s.id, codec), u"-d"_s, out, u"--stderr"_s, u"--xs-none"_s,
                                     u"--codeset-metadata=UTF-8"_s});
    QVERIFY(ripper.waitForStarted());
    const QString folder = out + u'/' + s.name + u'/';

    if (codec == Codec::Opus) {
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(folder + u"incomplete/ - .mp3"_s).size() > 20000, 20000);
        QCOMPARE(ripper.state(), QProcess::Running);
        stop(ripper);
        QVERIFY(errors.contains("declared bitrate: 48"));
        QVERIFY(!errors.contains(titles.at(0).toUtf8()));
        QDirIterator it(out, {u"*.ogg"_s}, QDir::Files, QDirIterator::Subdirectories);
        QVERIFY(!it.hasNext());
        return;
    }
    const QString third = folder + u"Zo- Mart-n - Caf- Night.ogg"_s;
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(third), 30000);
    stop(ripper);
    const QString text = QString::fromUtf8(errors);
    QVERIFY2(text.contains(u"stream: "_s + s.name), qPrintable(text.left(400)));
    QVERIFY(text.contains(u"declared bitrate: 64"_s));
    QVERIFY(text.contains(u"[skipping...   ] "_s + titles.at(0)));
    QVERIFY(text.contains(u"[ripping...    ] "_s + titles.at(1)));
    QVERIFY(text.contains(u"[ripping...    ] Zo? Mart?n - Caf? Night"_s));
    QVERIFY(!QFileInfo::exists(folder + titles.at(0) + u".ogg"_s)); // joined in the middle: skipped

    // The link ripped whole: one logical stream, its own title, three seconds.
    const QString second = folder + titles.at(1) + u".ogg"_s;
    QVERIFY2(QFileInfo::exists(second), qPrintable(second));
    QProcess probe;
    probe.start(u"ffprobe"_s, {u"-v"_s, u"error"_s, u"-show_entries"_s, u"stream=codec_name,duration:stream_tags=title,artist"_s,
                               u"-of"_s, u"default=noprint_wrappers=1"_s, second});
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(probe.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
             (QStringList{u"codec_name=vorbis"_s, u"duration=3.000000"_s,
                          u"TAG:ARTIST="_s + titles.at(1).section(u" - "_s, 0, 0),
                          u"TAG:TITLE="_s + titles.at(1).section(u" - "_s, 1)}));
}

QTEST_GUILESS_MAIN(TestRealPlayers)
#include "tst_realplayers.moc"
