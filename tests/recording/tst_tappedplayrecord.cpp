// A station played and recorded through one stream tap, as the window does
// it: the real mplayer and the real streamripper, through their launchers,
// against the sample service's https stream.

#include "Catalogue.h"
#include "FfmpegRecording.h"
#include "PlayerProcess.h"
#include "Recording.h"
#include "RecordedSize.h"
#include "RecordingFactory.h"
#include "Resources.h"
#include "RipperFolder.h"
#include "SampleDirectoryServer.h"
#include "ScriptedDialogs.h"
#include "Station.h"
#include "StationDelegate.h"
#include "StreamTap.h"
#include "Streamripper.h"
#include "TNTaskWrapper.h"
#include "TappedStation.h"
#include "TestCertificate.h"
#include "TestEnvironment.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;
using Codec = SampleDirectoryServer::OggCodec;
Q_DECLARE_METATYPE(SampleDirectoryServer::OggCodec)

namespace {

constexpr int kWaitMs = 30000;

class Delegate : public StationDelegate
{
public:
    void stationDidLoad(Station *) override { ++loaded; }
    void stationDidFailToLoad(Station *, const QString &) override { ++failed; }
    void stationDidStartPlaying(Station *) override { ++playing; }
    void stationDidStopPlaying(Station *) override { ++stopped; }
    void stationDidFailToPlay(Station *, const QString &why) override
    {
        ++failedToPlay;
        reason = why;
    }
    int loaded = 0;
    int failed = 0;
    int playing = 0;
    int stopped = 0;
    int failedToPlay = 0;
    QString reason;
};

// The names of the songs the ripper has written with audio in them.
QStringList songsWithAudio(const QString &folder, const QString &pattern = u"*.mp3"_s)
{
    QStringList names;
    QDirIterator it(folder, {pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.size() > 4096)
            names.append(info.completeBaseName());
    }
    return names;
}

// Seconds of audio in a file, as ffprobe reads it; -1 when it does not decode.
double decodedSeconds(const QString &file)
{
    QProcess probe;
    probe.start(u"ffprobe"_s, {u"-v"_s, u"error"_s, u"-show_entries"_s, u"format=duration"_s, u"-of"_s,
                               u"default=nw=1:nk=1"_s, file});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0 || !probe.readAllStandardError().isEmpty())
        return -1;
    bool ok = false;
    const double seconds = probe.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? seconds : -1;
}

// Seconds of audio a whole decoding of the file gives; -1 when it fails.
double decodedAudioSeconds(const QString &file)
{
    constexpr int kRate = 8000; // mono, 16 bits
    QProcess decoder;
    decoder.start(u"ffmpeg"_s, {u"-nostdin"_s, u"-v"_s, u"error"_s, u"-i"_s, file, u"-ac"_s, u"1"_s, u"-ar"_s,
                                QString::number(kRate), u"-f"_s, u"s16le"_s, u"-"_s});
    if (!decoder.waitForFinished(30000) || decoder.exitStatus() != QProcess::NormalExit || decoder.exitCode() != 0)
        return -1;
    return double(decoder.readAllStandardOutput().size()) / (2 * kRate);
}

// What a recording left: every file, its path below folder.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    return files;
}

// The ripper has gone: nothing in incomplete/, no title-less " - " file, a
// partial first song in the stream's folder, and every file decodes.
void checkRecordingFolder(const QString &folder)
{
    const QStringList files = filesBelow(folder);
    QVERIFY2(!files.isEmpty(), "nothing recorded");
    QVERIFY2(files.filter(u"/incomplete/"_s).isEmpty(), qPrintable(files.join(u", "_s)));
    QVERIFY2(files.filter(u"/ - ."_s).isEmpty(), qPrintable(files.join(u", "_s)));
    for (const QString &file : files) {
        QVERIFY2(file.count(u'/') == 1, qPrintable(file)); // STREAM/SONG.mp3
        QVERIFY2(decodedSeconds(QDir(folder).filePath(file)) > 0, qPrintable(file));
    }
}

QStringList signalled(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &arguments : spy)
        texts.append(arguments.value(0).toString());
    return texts;
}

} // namespace

class TestTappedPlayRecord : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void playAndRecordShareOneConnection();
    void dropIsBridgedThenTheEndIsTold();
    void stationThatRefusesIsAPlayerError();
    void playerThatGivesUpInALongDropIsStartedAgain_data();
    void playerThatGivesUpInALongDropIsStartedAgain();
    void oggStationsPlayAndRecordWithTheirTitles_data();
    void oggStationsPlayAndRecordWithTheirTitles();
    void withoutTapThePlayerConnectsItself();
    void recordingRidesOutADrop_data();
    void recordingRidesOutADrop();
    void songsWithoutTitleAreNamedAfterTheStation();

private:
    // The station for the sample's https stream, resolved, with the tap.
    std::shared_ptr<Station> loadStation(Delegate &delegate);
    QString streamPath() const { return u"/stream/"_s + QString::number(m_id); }

    TestEnvironment m_environment;
    ScriptedDialogs m_dialogs;
    QTemporaryDir m_certificates;
    TestCertificate m_certificate;
    std::unique_ptr<SampleDirectoryServer> m_server;
    std::unique_ptr<StreamTap> m_tap;
    int m_id = 0;
};

void TestTappedPlayRecord::initTestCase()
{
    for (const QString &program : {u"mplayer"_s, u"streamripper"_s})
        QVERIFY2(!QStandardPaths::findExecutable(program).isEmpty(), qPrintable(program));
    QVERIFY(!Resources::pathForResource(u"mplayer"_s).isEmpty());
    QVERIFY(!Resources::pathForResource(u"streamripper"_s).isEmpty());
    QVERIFY(m_certificates.isValid());
    QString error;
    m_certificate = TestCertificate::make(m_certificates.path(), u"station"_s, &error);
    QVERIFY2(!m_certificate.certificateFile.isEmpty(), qPrintable(error));
    qputenv("TUNORA_EXTRA_CA_CERTS", QFile::encodeName(m_certificate.certificateFile));
    // A locale without UTF-8: the ripper still names its files in UTF-8.
    qputenv("LC_ALL", "C");
    m_dialogs.installAsCurrent();
}

void TestTappedPlayRecord::init()
{
    m_dialogs.clear();
    m_server = std::make_unique<SampleDirectoryServer>();
    QVERIFY(m_server->listen());
    QVERIFY(m_server->listenTls(m_certificate.certificateFile, m_certificate.keyFile));
    m_id = m_server->catalogue().stations().constFirst().id;
    m_tap = std::make_unique<StreamTap>();
}

void TestTappedPlayRecord::cleanup()
{
    m_tap.reset();
    if (m_server)
        QTRY_COMPARE_WITH_TIMEOUT(m_server->openStreams(), 0, kWaitMs);
    m_server.reset();
}

std::shared_ptr<Station> TestTappedPlayRecord::loadStation(Delegate &delegate)
{
    std::shared_ptr<Station> station = Station::forAddress(QUrl(m_server->tlsStreamUrl(m_id)), u"Sample"_s);
    station->setDelegate(&delegate);
    station->setStreamTap(m_tap.get());
    station->initPlaylist();
    if (!QTest::qWaitFor([&] { return delegate.loaded + delegate.failed > 0; }, kWaitMs) || delegate.failed)
        return nullptr;
    return station;
}

void TestTappedPlayRecord::playAndRecordShareOneConnection()
{
    // Windows-1252 titles, as an older server sends them, changing every
    // second so that the ripper soon writes songs of its own.
    const QStringList titles = {u"Café Noir - Señorita €"_s, u"Zoë Ångström - “Ça va” ™"_s,
                                u"Åke Öberg - Über Straße"_s};
    m_server->setTitleEncoding(SampleDirectoryServer::TitleEncoding::Windows1252);
    m_server->setStreamTitles(titles);
    m_server->setTitleInterval(1);
    Delegate delegate;
    const std::shared_ptr<Station> station = loadStation(delegate);
    QVERIFY(station);
    QSignalSpy titleChanges(station.get(), &Station::titleChanged);
    // The resolution looked at the address once; from now on, one connection.
    const int requestsBefore = m_server->timesRequested(streamPath());

    station->play();
    QVERIFY(station->isPlaying());
    QCOMPARE(station->playedAddress().host(), u"127.0.0.1"_s);
    QCOMPARE(station->playedAddress().port(), int(m_tap->port()));
    QTRY_COMPARE_WITH_TIMEOUT(delegate.playing, 1, kWaitMs);

    QTemporaryDir folder;
    QString error;
    const std::unique_ptr<Recording> recording =
        RecordingFactory::create(station->addresses().constFirst(), u"Sample"_s, folder.path(), &error, m_tap.get());
    QVERIFY2(recording, qPrintable(error));
    auto *ripper = qobject_cast<Streamripper *>(recording.get());
    QVERIFY(ripper);
    QCOMPARE(QUrl(ripper->streamUrl()), StreamTap::forRecorder(station->playedAddress()));

    // Two songs with audio, named by their titles in proper UTF-8.
    QTRY_VERIFY_WITH_TIMEOUT(songsWithAudio(folder.path()).size() >= 2, 60000);
    for (const QString &name : songsWithAudio(folder.path()))
        QVERIFY2(titles.contains(name), qPrintable(name));
    TappedStation *tapped = m_tap->station(station->playedAddress());
    QVERIFY(tapped);
    QCOMPARE(tapped->consumerCount(), 2);
    // The ripper's song, as its status shows it (a blank before it).
    QTRY_VERIFY2(titles.contains(recording->currentSong().trimmed()), qPrintable(recording->currentSong()));

    // Player and ripper, one connection to the station.
    QCOMPARE(m_server->openStreams(), 1);
    QCOMPARE(m_server->timesRequested(streamPath()) - requestsBefore, 1);

    // The station passed on the titles the tap read, decoded.
    QCOMPARE(signalled(titleChanges).mid(0, 2), titles.mid(0, 2));

    // The player stops; the recording goes on alone on the same connection.
    station->stop();
    QTRY_COMPARE_WITH_TIMEOUT(tapped->consumerCount(), 1, kWaitMs);
    QVERIFY(tapped->isConnected());
    QCOMPARE(m_server->openStreams(), 1);
    // No more titles for a station that stopped playing.
    const qsizetype heard = titleChanges.size();
    QSignalSpy ended(recording.get(), &Recording::ended);
    recording->stopRip();
    QVERIFY(ended.wait(kWaitMs));
    QCOMPARE(titleChanges.size(), heard);
    // The last one gone: so is the connection to the station.
    QTRY_VERIFY_WITH_TIMEOUT(!tapped->isConnected(), kWaitMs);
    QCOMPARE(m_dialogs.countTitled(u"Player error."_s), 0);
}

// The station ends its stream every few seconds: player and ripper ride
// it out, the same processes on the same connections to the tap, the
// recording growing. Once it is gone for good, both end, the reason told.
void TestTappedPlayRecord::dropIsBridgedThenTheEndIsTold()
{
    StreamLimits limits;
    limits.firstRetryMs = 100;
    limits.retryEveryMs = 500;
    m_tap->setLimits(limits);
    m_server->setStreamDuration(4);
    Delegate delegate;
    const std::shared_ptr<Station> station = loadStation(delegate);
    QVERIFY(station);
    QSignalSpy dropped(station.get(), &Station::dropped);
    QSignalSpy reconnected(station.get(), &Station::reconnected);
    QSignalSpy streamEnded(station.get(), &Station::streamEnded);
    station->play();
    QTRY_COMPARE_WITH_TIMEOUT(delegate.playing, 1, kWaitMs);
    const qint64 playerPid = station->playerProcess()->processId();

    QTemporaryDir folder;
    QString error;
    const std::unique_ptr<Recording> recording =
        RecordingFactory::create(station->addresses().constFirst(), u"Sample"_s, folder.path(), &error, m_tap.get());
    QVERIFY2(recording, qPrintable(error));
    auto *ripper = qobject_cast<Streamripper *>(recording.get());
    QVERIFY(ripper);
    const qint64 ripperPid = ripper->ripper()->task()->processId();
    QSignalSpy recordingEnded(recording.get(), &Recording::ended);

    QVERIFY(dropped.wait(kWaitMs));
    QCOMPARE(dropped.at(0).at(0).toString(), u"The station ended its stream."_s);
    QVERIFY(reconnected.wait(kWaitMs));
    const qint64 atSeam = recording->recordedBytes().value_or(0);
    QTRY_VERIFY_WITH_TIMEOUT(recording->recordedBytes().value_or(0) > atSeam + 8 * 1024, kWaitMs);
    QCOMPARE(station->playerProcess()->processId(), playerPid);
    QCOMPARE(ripper->ripper()->task()->processId(), ripperPid);
    QVERIFY(!recording->hasEnded());
    QCOMPARE(delegate.stopped, 0);

    // Gone for good: its next answer is 404.
    m_server->setStatusForNext(404, 1000);
    QVERIFY(streamEnded.wait(kWaitMs));
    const QString gone = u"The station answered with status 404 instead of its stream."_s;
    QCOMPARE(streamEnded.at(0).at(0).toString(), gone);
    QTRY_COMPARE_WITH_TIMEOUT(delegate.stopped, 1, kWaitMs);
    QCOMPARE(station->streamEndReason(), gone);
    QVERIFY(!station->isPlaying());
    QCOMPARE(m_dialogs.countTitled(u"Player error."_s), 0);
    QVERIFY(recordingEnded.size() > 0 || recordingEnded.wait(kWaitMs));
    // The recording failed, and says why as the tap does; what it had is kept.
    QVERIFY(recording->hasFailed());
    QCOMPARE(recording->errorMessage(), gone);
    QCOMPARE(recording->statusText().firstLine, gone);
    checkRecordingFolder(folder.path());
    // Both programs have gone, and with them every connection to the tap.
    const QPointer<TappedStation> tapped = m_tap->station(station->playedAddress());
    QTRY_VERIFY_WITH_TIMEOUT(!tapped || (tapped->consumerCount() == 0 && !tapped->isConnected()), kWaitMs);
}

void TestTappedPlayRecord::stationThatRefusesIsAPlayerError()
{
    Delegate delegate;
    const std::shared_ptr<Station> station = loadStation(delegate);
    QVERIFY(station);
    QSignalSpy streamEnded(station.get(), &Station::streamEnded);
    // The resolution has looked; the tap's own request is refused.
    m_server->setStatusForNext(503);
    station->play();
    QVERIFY(streamEnded.wait(kWaitMs));
    const QString refused = u"The station answered with status 503 instead of its stream."_s;
    QCOMPARE(streamEnded.at(0).at(0).toString(), refused);
    // The player never played and ends; the tap's reason is the failure's.
    QTRY_COMPARE_WITH_TIMEOUT(delegate.failedToPlay, 1, kWaitMs);
    QCOMPARE(delegate.reason, refused);
    QCOMPARE(m_dialogs.countTitled(u"Player error."_s), 1);
    QCOMPARE(delegate.playing, 0);
    QCOMPARE(delegate.stopped, 0);
    QCOMPARE(station->streamEndReason(), QString());
}

void TestTappedPlayRecord::playerThatGivesUpInALongDropIsStartedAgain_data()
{
    QTest::addColumn<bool>("back");
    QTest::newRow("the station comes back") << true;
    QTest::newRow("the station is gone meanwhile") << false;
}

// A drop longer than the player waits (mplayer gives up some 20 s after its
// last byte): the player is started again, and the drop stays one, told
// once with the tap's reason. The station back, the new player plays on;
// gone for good meanwhile, the station fails at once with the tap's reason.
void TestTappedPlayRecord::playerThatGivesUpInALongDropIsStartedAgain()
{
    QFETCH(bool, back);
    StreamLimits limits;
    limits.firstRetryMs = 100;
    limits.retryEveryMs = 500;
    m_tap->setLimits(limits);
    Delegate delegate;
    const std::shared_ptr<Station> station = loadStation(delegate);
    QVERIFY(station);
    station->setLimits(limits);
    QSignalSpy dropped(station.get(), &Station::dropped);
    QSignalSpy reconnected(station.get(), &Station::reconnected);
    station->play();
    QTRY_COMPARE_WITH_TIMEOUT(delegate.playing, 1, kWaitMs);
    const qint64 firstPlayer = station->playerProcess()->processId();

    m_server->refuseFor(10 * 60 * 1000); // until told otherwise
    QVERIFY(m_server->cutStreams() > 0);
    QVERIFY(dropped.wait(kWaitMs));
    const QString reason = dropped.at(0).at(0).toString();
    QTRY_VERIFY_WITH_TIMEOUT(station->playerProcess() && station->playerProcess()->processId() != firstPlayer, 60000);
    QCOMPARE(signalled(dropped), QStringList{reason});
    QCOMPARE(reconnected.size(), 0);

    if (back) {
        m_server->refuseFor(0);
        QVERIFY(reconnected.wait(kWaitMs));
        QVERIFY(station->playerProcess() && station->playerProcess()->isRunning());
        QVERIFY(station->isPlaying());
        QVERIFY(!station->isReconnecting());
        QCOMPARE(delegate.playing, 1);
        QCOMPARE(delegate.failedToPlay + delegate.stopped, 0);
        station->stop();
    } else {
        m_server->setStatusForNext(404, 1000);
        m_server->refuseFor(0);
        QTRY_COMPARE_WITH_TIMEOUT(delegate.failedToPlay, 1, kWaitMs);
        QCOMPARE(delegate.reason, u"The station answered with status 404 instead of its stream."_s);
        QVERIFY(!station->isPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(!station->playerProcess() || !station->playerProcess()->isRunning(), kWaitMs);
        QCOMPARE(reconnected.size(), 0);
    }
    QCOMPARE(signalled(dropped), QStringList{reason});
    QCOMPARE(m_dialogs.countTitled(u"Player error."_s), 0);
}

void TestTappedPlayRecord::oggStationsPlayAndRecordWithTheirTitles_data()
{
    QTest::addColumn<Codec>("codec");
    QTest::newRow("Vorbis") << Codec::Vorbis;
    QTest::newRow("Opus") << Codec::Opus;
}

// A chained Ogg station reaches the player byte for byte (no ICY blocks in
// its pages), its titles read from the comment headers of each link; a cut
// is bridged for the same player and recorder. Vorbis the ripper splits
// into songs; Opus, which it cannot read, ffmpeg copies into one file that
// holds every link, the ones after the cut included.
void TestTappedPlayRecord::oggStationsPlayAndRecordWithTheirTitles()
{
    QFETCH(Codec, codec);
    StreamLimits limits;
    limits.firstRetryMs = 100;
    m_tap->setLimits(limits);
    const QStringList titles = m_server->catalogue().streamTitles(m_id);
    Delegate delegate;
    std::shared_ptr<Station> station = Station::forAddress(QUrl(m_server->oggUrl(m_id, codec)), u"Sample"_s);
    station->setDelegate(&delegate);
    station->setStreamTap(m_tap.get());
    station->initPlaylist();
    QTRY_COMPARE_WITH_TIMEOUT(delegate.loaded, 1, kWaitMs);
    QVERIFY(station->addresses().constFirst().ogg);
    QSignalSpy titleChanges(station.get(), &Station::titleChanged);
    QSignalSpy reconnected(station.get(), &Station::reconnected);
    station->play();
    QTRY_COMPARE_WITH_TIMEOUT(delegate.playing, 1, kWaitMs);
    const qint64 playerPid = station->playerProcess()->processId();

    QTemporaryDir folder;
    QString error;
    std::unique_ptr<Recording> recording = RecordingFactory::create(station->addresses().constFirst(), u"Sample"_s,
                                                                    folder.path(), &error, m_tap.get());
    QVERIFY2(recording, qPrintable(error));
    auto *ffmpeg = qobject_cast<FfmpegRecording *>(recording.get());
    QCOMPARE(ffmpeg != nullptr, codec == Codec::Opus);
    QCOMPARE(qobject_cast<Streamripper *>(recording.get()) != nullptr, codec == Codec::Vorbis);
    QElapsedTimer recorded;
    if (ffmpeg) {
        QTRY_VERIFY2_WITH_TIMEOUT(recording->recordedBytes().value_or(0) > 0, qPrintable(recording->errorMessage()),
                                  kWaitMs);
        recorded.start();
    }
    const qint64 recorderPid = ffmpeg ? ffmpeg->recorder()->task()->processId() : 0;
    QTRY_VERIFY_WITH_TIMEOUT(titleChanges.size() >= 2, kWaitMs);
    for (const QString &title : signalled(titleChanges))
        QVERIFY2(titles.contains(title), qPrintable(title));

    QElapsedTimer gap;
    gap.start();
    QVERIFY(m_server->cutStreams() > 0);
    QVERIFY(reconnected.wait(kWaitMs));
    const qint64 gapMs = gap.elapsed();
    const qsizetype beforeSeam = titleChanges.size();
    QTRY_VERIFY_WITH_TIMEOUT(titleChanges.size() >= beforeSeam + 2, kWaitMs);
    QCOMPARE(station->playerProcess()->processId(), playerPid);
    QVERIFY(station->isPlaying());
    QCOMPARE(delegate.stopped + delegate.failedToPlay, 0);
    if (ffmpeg) {
        // The same ffmpeg, into the same file, its row showing the song.
        QCOMPARE(ffmpeg->recorder()->task()->processId(), recorderPid);
        QCOMPARE(ffmpeg->filePaths().size(), 1);
        QVERIFY2(titles.contains(recording->currentSong()), qPrintable(recording->currentSong()));
        QCOMPARE(recording->statusText().firstLine, recording->currentSong());
        QSignalSpy ended(recording.get(), &Recording::ended);
        recording->stopRip();
        const double seconds = (recorded.elapsed() - gapMs) / 1000.0;
        QVERIFY(ended.wait(kWaitMs));
        QVERIFY2(!recording->hasFailed(), qPrintable(recording->errorMessage()));
        const QString file = ffmpeg->filePath();
        QVERIFY2(file.endsWith(u".opus"_s), qPrintable(file));
        // Every link decodes, the ones after the cut too: at most the last
        // second or so, still in ffmpeg's hands when it started, is missing.
        const double decoded = decodedAudioSeconds(file);
        QVERIFY2(decoded >= seconds - 2, qPrintable(u"%1 s decoded of %2 s recorded"_s.arg(decoded).arg(seconds)));
        QVERIFY2(decodedSeconds(file) >= seconds - 2, qPrintable(file));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(songsWithAudio(folder.path(), u"*.ogg"_s).size() >= 2, 60000);
        // Named by the comment headers: the ripper writes a '-' for each
        // letter beyond ASCII and each bracket.
        const auto named = [&titles](const QString &name) {
            return std::any_of(titles.cbegin(), titles.cend(), [&name](const QString &title) {
                return title.size() == name.size()
                    && std::equal(title.cbegin(), title.cend(), name.cbegin(), [](QChar t, QChar n) {
                           return t == n || (n == u'-' && !(t.isLetterOrNumber() && t.unicode() < 128));
                       });
            });
        };
        for (const QString &name : songsWithAudio(folder.path(), u"*.ogg"_s))
            QVERIFY2(named(name), qPrintable(name));
        QSignalSpy ended(recording.get(), &Recording::ended);
        recording->stopRip();
        QVERIFY(ended.wait(kWaitMs));
    }
    station->stop();
    QCOMPARE(m_dialogs.countTitled(u"Player error."_s), 0);
}

void TestTappedPlayRecord::withoutTapThePlayerConnectsItself()
{
    Delegate delegate;
    std::shared_ptr<Station> station = Station::forAddress(QUrl(m_server->streamUrls(m_id).constFirst()));
    station->setDelegate(&delegate);
    station->initPlaylist();
    QTRY_COMPARE_WITH_TIMEOUT(delegate.loaded, 1, kWaitMs);
    station->play();
    QCOMPARE(station->playedAddress(), QUrl(m_server->streamUrls(m_id).constFirst()));
    QTRY_COMPARE_WITH_TIMEOUT(delegate.playing, 1, kWaitMs);
    QVERIFY(!m_tap->station(station->playedAddress()));
    station->stop();
}

void TestTappedPlayRecord::recordingRidesOutADrop_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("connection reset") << u"cut"_s;
    QTest::newRow("station falls silent") << u"stall"_s;
    QTest::newRow("reset, then refused a while") << u"refuse"_s;
}

// A recording alone on the tap: the station drops, the ripper hears a gap,
// says it is reconnecting, records on (the same process), and when stopped
// every byte it had is in files that decode, the partial songs included.
void TestTappedPlayRecord::recordingRidesOutADrop()
{
    QFETCH(QString, fault);
    StreamLimits limits;
    limits.firstRetryMs = 100;
    limits.retryEveryMs = 500;
    limits.silenceMs = 1500;
    m_tap->setLimits(limits);
    QTemporaryDir folder;
    QString error;
    const StreamAddress address{QUrl(m_server->streamUrls(m_id).constFirst()), false, QString()};
    const std::unique_ptr<Recording> recording =
        RecordingFactory::create(address, u"Sample"_s, folder.path(), &error, m_tap.get());
    QVERIFY2(recording, qPrintable(error));
    auto *ripper = qobject_cast<Streamripper *>(recording.get());
    QVERIFY(ripper);
    const qint64 ripperPid = ripper->ripper()->task()->processId();
    QTRY_VERIFY_WITH_TIMEOUT(recording->recordedBytes().value_or(0) > 32 * 1024, 60000);

    if (fault == u"stall"_s) {
        QVERIFY(m_server->stallStreamsFor(4000) > 0);
    } else {
        if (fault == u"refuse"_s)
            m_server->refuseFor(1500);
        QVERIFY(m_server->cutStreams() > 0);
    }
    QTRY_VERIFY_WITH_TIMEOUT(recording->isReconnecting(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!recording->isReconnecting(), kWaitMs);
    const qint64 atSeam = recording->recordedBytes().value_or(0);
    QTRY_VERIFY_WITH_TIMEOUT(recording->recordedBytes().value_or(0) > atSeam + 32 * 1024, 60000);
    QCOMPARE(ripper->ripper()->task()->processId(), ripperPid);
    QVERIFY(!recording->hasEnded());

    // Stopped in the middle of a song with audio on disk: that one is partial.
    QTRY_VERIFY_WITH_TIMEOUT(RecordedSize::fromRipperText(ripper->size()).value_or(0) > 8 * 1024, kWaitMs);
    QSignalSpy ended(recording.get(), &Recording::ended);
    recording->stopRip();
    QVERIFY(ended.wait(kWaitMs));
    QVERIFY2(!recording->hasFailed(), qPrintable(recording->errorMessage()));
    for (const QString &kept : ripper->keptPartialSongs())
        QVERIFY2(kept.endsWith(u" (partial).mp3"_s) && QFileInfo::exists(kept), qPrintable(kept));
    checkRecordingFolder(folder.path());
}

// A station that gives some songs an empty title, and none yet when the
// ripper joins: the tap gives the ripper the station's name for them, so
// that no file of the recording is ever named " - " (nor "-", nor " - (1)"),
// not while it records, not at its end; such songs end up named after the
// stream, as the tidying names title-less songs.
void TestTappedPlayRecord::songsWithoutTitleAreNamedAfterTheStation()
{
    m_server->setStreamTitles({u""_s, u"A - One"_s, u""_s, u"B - Two"_s});
    m_server->setTitleInterval(2);
    const QString name = m_server->catalogue().station(m_id)->name;
    QTemporaryDir folder;
    QString error;
    const StreamAddress address{QUrl(m_server->streamUrls(m_id).constFirst()), false, QString()};
    const std::unique_ptr<Recording> recording =
        RecordingFactory::create(address, u"Sample"_s, folder.path(), &error, m_tap.get());
    QVERIFY2(recording, qPrintable(error));
    // Every name the folder holds, looked at every few milliseconds.
    QSet<QString> seen;
    QTimer look;
    connect(&look, &QTimer::timeout, this, [&] {
        for (const QString &file : filesBelow(folder.path()))
            seen.insert(file);
    });
    look.start(5);
    // Both untitled songs and both others have been written.
    QTRY_VERIFY_WITH_TIMEOUT(songsWithAudio(folder.path()).size() >= 4, 60000);
    QSignalSpy ended(recording.get(), &Recording::ended);
    recording->stopRip();
    QVERIFY(ended.wait(kWaitMs));
    look.stop();
    QVERIFY2(!recording->hasFailed(), qPrintable(recording->errorMessage()));
    for (const QString &file : filesBelow(folder.path()))
        seen.insert(file);
    QVERIFY(seen.size() > 4);
    for (const QString &file : std::as_const(seen))
        QVERIFY2(!RipperFolder::isTitleless(QFileInfo(file).completeBaseName()), qPrintable(file));
    checkRecordingFolder(folder.path());
    // At the end they are named as the tidying names title-less songs: NAME, NAME 2, ...
    const QStringList kept = songsWithAudio(folder.path());
    QVERIFY2(kept.contains(name) && kept.filter(u" - "_s + name).isEmpty(), qPrintable(kept.join(u", "_s)));
}

QTEST_GUILESS_MAIN(TestTappedPlayRecord)
#include "tst_tappedplayrecord.moc"
