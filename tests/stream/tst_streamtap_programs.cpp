#include "Catalogue.h"
#include "FfmpegRecording.h"
#include "LoggingHttpProxy.h"
#include "PlayerProcess.h"
#include "RecordingFactory.h"
#include "Resources.h"
#include "SampleDirectoryServer.h"
#include "ScopedProxyEnvironment.h"
#include "StreamTap.h"
#include "Streamripper.h"
#include "TappedStation.h"
#include "TestCertificate.h"
#include "TestEnvironment.h"

#include <QDirIterator>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A song the ripper has written, and how big.
struct RecordedFile
{
    QString path;
    QString name; // without ".mp3"
    qint64 size = 0;
    // Still being recorded when the ripper stopped: such a song is kept
    // apart and may end inside an MP3 frame.
    bool incomplete = false;
};

QList<RecordedFile> recordedFiles(const QString &folder)
{
    QList<RecordedFile> files;
    QDirIterator it(folder, {u"*.mp3"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        files.append({info.filePath(), info.completeBaseName(), info.size(),
                      info.dir().dirName() == u"incomplete"_s});
    }
    return files;
}

// Smaller files hold the tag of a song the ripper skipped, and no audio.
constexpr qint64 kWithAudio = 4096;

} // namespace

// The real mplayer and the real streamripper, through their launchers,
// both on the tap's address of one https station at the same time.
class TestStreamTapPrograms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void playerAndRipperShareOneConnection();
    void playerShowsTitlesOfAnHttpsStation();
    void programsOnTheTapNeverAskTheProxy();
    void ffmpegOnTheTapNeverAsksTheProxy();

private:
    TestEnvironment m_environment;
    QTemporaryDir m_certificates;
    TestCertificate m_certificate;
};

void TestStreamTapPrograms::initTestCase()
{
    for (const QString &program : {u"mplayer"_s, u"streamripper"_s, u"ffmpeg"_s})
        QVERIFY2(!QStandardPaths::findExecutable(program).isEmpty(), qPrintable(program));
    QVERIFY(!Resources::pathForResource(u"mplayer"_s).isEmpty());
    QVERIFY(!Resources::pathForResource(u"streamripper"_s).isEmpty());
    QVERIFY(m_certificates.isValid());
    QString error;
    m_certificate = TestCertificate::make(m_certificates.path(), u"station"_s, &error);
    QVERIFY2(!m_certificate.certificateFile.isEmpty(), qPrintable(error));
    qputenv("TUNORA_EXTRA_CA_CERTS", QFile::encodeName(m_certificate.certificateFile));
    // The ripper names its files in the locale's character set.
    qputenv("LC_ALL", "C.UTF-8");
}

void TestStreamTapPrograms::playerAndRipperShareOneConnection()
{
    // Titles in Windows-1252, as an older server sends them, changing
    // every second so that the ripper soon writes songs of its own.
    const QStringList titles = {u"Café Noir - Señorita €"_s, u"Zoë Ångström - “Ça va” ™"_s,
                                u"Åke Öberg - Über Straße"_s};
    SampleDirectoryServer server;
    QVERIFY(server.listen());
    QVERIFY(server.listenTls(m_certificate.certificateFile, m_certificate.keyFile));
    server.setTitleEncoding(SampleDirectoryServer::TitleEncoding::Windows1252);
    server.setStreamTitles(titles);
    server.setTitleInterval(1);
    const int id = server.catalogue().stations().constFirst().id;
    const QString streamPath = u"/stream/"_s + QString::number(id);

    StreamTap tap;
    const QUrl local = tap.open(QUrl(server.tlsStreamUrl(id)));
    QVERIFY(!local.isEmpty());
    TappedStation *tapped = tap.station(local);
    QSignalSpy titleChanges(tapped, &TappedStation::titleChanged);

    PlayerProcess player;
    QSignalSpy playing(&player, &PlayerProcess::startedPlaying);
    QSignalSpy playerExited(&player, &PlayerProcess::exited);
    QVERIFY(player.start(Resources::pathForResource(u"mplayer"_s), local.toString()));
    QVERIFY(playing.wait(30000));

    QTemporaryDir folder;
    QString error;
    std::unique_ptr<Streamripper> ripper = Streamripper::create(local.toString(), folder.path(), &error);
    QVERIFY2(ripper, qPrintable(error));
    QSignalSpy ripperEnded(ripper.get(), &Streamripper::ended);

    // Songs with audio, named by their titles: two at least, one of them
    // complete.
    const auto songsWithAudio = [&](bool completeOnly) {
        QStringList names;
        for (const RecordedFile &file : recordedFiles(folder.path())) {
            if (file.size > kWithAudio && titles.contains(file.name) && !(completeOnly && file.incomplete))
                names.append(file.name);
        }
        return names;
    };
    // Not QTRY: one that fails waits twice its bound again, past the test's time limit.
    QVERIFY2(QTest::qWaitFor([&] { return songsWithAudio(false).size() >= 2 && !songsWithAudio(true).isEmpty(); }, 60000),
             qPrintable(songsWithAudio(false).join(u", "_s)));
    QVERIFY(player.isRunning());
    QCOMPARE(tapped->consumerCount(), 2);

    // One connection to the station for both programs.
    QCOMPARE(server.timesRequested(streamPath), 1);
    QCOMPARE(server.openStreams(), 1);

    ripper->stopRip();
    QVERIFY(ripperEnded.wait(20000));
    player.terminate();
    QVERIFY(playerExited.wait(20000));
    QCOMPARE(playerExited.at(0).at(0).toInt(), PlayerProcess::kNormalEnd);

    // The titles reached the file names whole: nothing became "?".
    for (const RecordedFile &file : recordedFiles(folder.path()))
        QVERIFY2(!file.name.contains(u'?'), qPrintable(file.path));
    // Each complete song with audio decodes without a complaint.
    int decoded = 0;
    for (const RecordedFile &file : recordedFiles(folder.path())) {
        if (file.size <= kWithAudio || file.incomplete)
            continue;
        QProcess ffmpeg;
        ffmpeg.start(u"ffmpeg"_s, {u"-nostdin"_s, u"-v"_s, u"error"_s, u"-i"_s, file.path, u"-f"_s, u"null"_s, u"-"_s});
        QVERIFY(ffmpeg.waitForFinished(30000));
        QCOMPARE(ffmpeg.exitCode(), 0);
        const QByteArray complaints = ffmpeg.readAllStandardOutput() + ffmpeg.readAllStandardError();
        QVERIFY2(complaints.isEmpty(), qPrintable(file.path + u": "_s + QString::fromLocal8Bit(complaints)));
        ++decoded;
    }
    QVERIFY(decoded >= 1);

    QStringList signalled;
    for (const QList<QVariant> &change : std::as_const(titleChanges))
        signalled.append(change.value(0).toString());
    QCOMPARE(signalled.mid(0, titles.size()), titles);
    QTRY_COMPARE(server.openStreams(), 0);
}

// Over https mplayer shows no titles at all; through the tap it reads them
// itself, and in UTF-8 whatever the station sent.
void TestStreamTapPrograms::playerShowsTitlesOfAnHttpsStation()
{
    const QString title = u"Café Noir - Señorita €"_s;
    SampleDirectoryServer server;
    QVERIFY(server.listen());
    QVERIFY(server.listenTls(m_certificate.certificateFile, m_certificate.keyFile));
    server.setTitleEncoding(SampleDirectoryServer::TitleEncoding::Windows1252);
    server.setStreamTitles({title});
    StreamTap tap;
    const QUrl local = tap.open(QUrl(server.tlsStreamUrl(server.catalogue().stations().constFirst().id)));

    QProcess mplayer;
    QByteArray output;
    connect(&mplayer, &QProcess::readyReadStandardOutput, this, [&] { output += mplayer.readAllStandardOutput(); });
    mplayer.start(Resources::pathForResource(u"mplayer"_s), {local.toString()});
    QVERIFY(mplayer.waitForStarted());
    const QByteArray line = "ICY Info: StreamTitle='" + title.toUtf8() + "';";
    QTRY_VERIFY2_WITH_TIMEOUT(output.contains(line), output.right(600).constData(), 30000);
    QVERIFY(output.contains(QByteArray("Name   : " + server.catalogue().stations().constFirst().name.toUtf8())));
    QSignalSpy finished(&mplayer, &QProcess::finished);
    mplayer.terminate();
    QVERIFY(finished.wait(20000));
}

// With a proxy in Tunora's environment, the station goes through it and
// the programs on the tap do not: mplayer and streamripper would send even
// a loopback address to the proxy, where no proxy can reach it.
void TestStreamTapPrograms::programsOnTheTapNeverAskTheProxy()
{
    SampleDirectoryServer server;
    QVERIFY(server.listen());
    server.setTitleInterval(1);
    // A name only the proxy knows.
    LoggingHttpProxy proxy;
    QVERIFY(proxy.listen());
    proxy.mapHost(u"station.test"_s, QHostAddress::LocalHost);
    const QByteArray proxyUrl = proxy.url().toUtf8();
    const ScopedProxyEnvironment proxyVariables(
        {"http_proxy=" + proxyUrl, "HTTP_PROXY=" + proxyUrl, "all_proxy=" + proxyUrl, "ALL_PROXY=" + proxyUrl});

    QUrl station(server.baseUrl() + u"/stream/%1"_s.arg(server.catalogue().stations().constFirst().id));
    station.setHost(u"station.test"_s);
    StreamTap tap;
    const QUrl local = tap.open(station);
    QVERIFY(!local.isEmpty());
    TappedStation *tapped = tap.station(local);

    PlayerProcess player;
    QSignalSpy playing(&player, &PlayerProcess::startedPlaying);
    QSignalSpy playerExited(&player, &PlayerProcess::exited);
    QVERIFY(player.start(Resources::pathForResource(u"mplayer"_s), local.toString()));
    QVERIFY(playing.wait(30000));
    QTemporaryDir folder;
    QString error;
    std::unique_ptr<Streamripper> ripper =
        Streamripper::createTapped(local.toString(), folder.path(), {station.toString()}, &error);
    QVERIFY2(ripper, qPrintable(error));
    QSignalSpy ripperEnded(ripper.get(), &Streamripper::ended);
    const auto recordedAudio = [&] {
        for (const RecordedFile &file : recordedFiles(folder.path())) {
            if (file.size > kWithAudio)
                return true;
        }
        return false;
    };
    QVERIFY(QTest::qWaitFor(recordedAudio, 60000)); // (not QTRY, as above)
    QVERIFY(player.isRunning());
    QCOMPARE(tapped->consumerCount(), 2);

    // The station once, through the proxy, as a GET of its whole address;
    // nothing else, the tap's address least of all.
    QCOMPARE(proxy.requestLines(), QByteArrayList{"GET " + station.toEncoded() + " HTTP/1.0"});
    QVERIFY(!proxy.saw(local.authority().toUtf8()));

    ripper->stopRip();
    QVERIFY(ripperEnded.wait(20000));
    player.terminate();
    QVERIFY(playerExited.wait(20000));
    QCOMPARE(playerExited.at(0).at(0).toInt(), PlayerProcess::kNormalEnd);
}

// ffmpeg, which records Opus through the tap, reads http_proxy too and
// would send the tap's loopback address to the proxy.
void TestStreamTapPrograms::ffmpegOnTheTapNeverAsksTheProxy()
{
    SampleDirectoryServer server;
    QVERIFY(server.listen());
    LoggingHttpProxy proxy;
    QVERIFY(proxy.listen());
    proxy.mapHost(u"station.test"_s, QHostAddress::LocalHost);
    const QByteArray proxyUrl = proxy.url().toUtf8();
    const ScopedProxyEnvironment proxyVariables({"http_proxy=" + proxyUrl, "all_proxy=" + proxyUrl});

    QUrl station(server.oggUrl(server.catalogue().stations().constFirst().id, SampleDirectoryServer::OggCodec::Opus));
    station.setHost(u"station.test"_s);
    StreamTap tap;
    QTemporaryDir folder;
    QString error;
    const std::unique_ptr<Recording> recording =
        RecordingFactory::create({station, false, QString(), true, OggCodec::Opus}, u"Sample"_s, folder.path(), &error,
                                 &tap);
    QVERIFY2(recording, qPrintable(error));
    QVERIFY(qobject_cast<FfmpegRecording *>(recording.get()));
    QVERIFY2(QTest::qWaitFor([&] { return recording->recordedBytes().value_or(0) > 0; }, 60000), // (not QTRY, as above)
             qPrintable(recording->errorMessage()));
    QCOMPARE(proxy.requestLines(), QByteArrayList{"GET " + station.toEncoded() + " HTTP/1.0"});
    QVERIFY(!proxy.saw(tap.station(station)->localUrl().authority().toUtf8()));

    QSignalSpy ended(recording.get(), &Recording::ended);
    recording->stopRip();
    QVERIFY(ended.wait(20000));
    QVERIFY2(!recording->hasFailed(), qPrintable(recording->errorMessage()));
}

QTEST_GUILESS_MAIN(TestStreamTapPrograms)
#include "tst_streamtap_programs.moc"
