#include "Catalogue.h"
#include "FfmpegProgress.h"
#include "FfmpegRecording.h"
#include "LoopbackHttpServer.h"
#include "RecordedSize.h"
#include "RecordingFactory.h"
#include "RecordingFilePath.h"
#include "RecordingTableModel.h"
#include "SampleDirectoryServer.h"
#include "ScriptedDialogs.h"
#include "StreamAddress.h"
#include "StreamRecorder.h"
#include "Streamripper.h"
#include "TNTaskWrapper.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// An upper limit for waits that end as soon as their condition holds, not a fixed delay.
constexpr int kWaitMs = 30000;

bool processGone(qint64 pid)
{
    // A process that has exited but was not yet waited for keeps its entry in /proc, so this also
    // shows that it was reaped. The test for a positive id keeps a missing one from passing as
    // gone.
    return pid > 0 && !QFileInfo::exists(u"/proc/%1"_s.arg(pid));
}

// Runs a real FFmpeg tool; its exit status and what it wrote, both streams together.
QByteArray run(const QString &program, const QStringList &arguments, int *status)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // On a timeout the status is left as the caller set it; the text returned then fails the
    // comparison.
    if (!process.waitForFinished(30000))
        return "did not finish";
    *status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAll();
}

// Stands in for the ffmpeg launcher where only the shape of its end
// matters: reports a size, then ends as the address says.
constexpr char kFakeLauncher[] = R"(#!/bin/sh
printf 'total_size=N/A\nprogress=continue\ntotal_size=2048\nprogress=continue\n'
case "$1" in
*ends*) exit 0 ;;
*status255*) exit 255 ;;
*error*)
    printf 'An earlier error\n' >&2
    printf '[http @ 0x55d0c0ffee00] %s: Server returned 403 Forbidden (access denied)\n' "$1" >&2
    exit 1 ;;
esac
exit 3
)";

} // namespace

// Recording HLS stations with the real ffmpeg through the "ffmpeg" launcher,
// against the sample service's live HLS stream on loopback.
class TestFfmpegRecording : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void recordsTheSampleStream();
    void failures_data();
    void failures();
    void refusedAddresses_data();
    void refusedAddresses();
    void endShapes_data();
    void endShapes();
    void realStreamThatEndsStops();
    void realRecorderEndedFromOutsideStartsAgain();
    void launcherMissing();
    void safeComponent_data();
    void safeComponent();
    void stationNameMakesOneSafeFolder();
    void recordingsNeverOverwrite();
    void progressInChunks_data();
    void progressInChunks();
    void factoryPicksTheProgram();
    void recorderWindowRow();

private:
    // Lasts until the next init(), which puts the real folder back.
    void useFakeLauncher();

    TestEnvironment m_env;
    ScriptedDialogs m_dialogs;
    SampleDirectoryServer m_server;
    // Holds the script under the name "ffmpeg", ready for useFakeLauncher().
    QTemporaryDir m_fakeResources;
    // The resource folder with the real launcher, read once before a test can change the variable.
    QByteArray m_resources;
    int m_station = 0;
    QString m_name;
};

void TestFfmpegRecording::initTestCase()
{
    // Sizes are written in the user's locale; these tests expect English.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_dialogs.installAsCurrent();
    m_resources = qgetenv("TUNORA_RESOURCES");
    QVERIFY(QFileInfo(QFile::decodeName(m_resources) + u"/ffmpeg"_s).isExecutable());
    QVERIFY(m_server.listen());
    // A name beyond ASCII, so that the file name is seen to keep it.
    for (const Catalogue::Station &station : m_server.catalogue().stations()) {
        if (station.name.toUtf8().size() != station.name.size() && !station.name.contains(u'/')) {
            m_station = station.id;
            m_name = station.name;
            break;
        }
    }
    QVERIFY(m_station > 0);

    QFile launcher(m_fakeResources.filePath(u"ffmpeg"_s));
    QVERIFY(launcher.open(QIODevice::WriteOnly));
    launcher.write(kFakeLauncher);
    launcher.close();
    launcher.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestFfmpegRecording::init()
{
    qputenv("TUNORA_RESOURCES", m_resources);
    m_dialogs.clear();
    m_server.resetKnobs();
}

void TestFfmpegRecording::useFakeLauncher()
{
    qputenv("TUNORA_RESOURCES", QFile::encodeName(m_fakeResources.path()));
}

// The whole way: ffmpeg fetches the live stream's segments and copies their
// audio into one file, reporting the size as it grows, and finishes the file
// properly when stopped.
void TestFfmpegRecording::recordsTheSampleStream()
{
    QTemporaryDir folder;
    const QDateTime started = QDateTime::currentDateTime();
    QString why;
    auto recording = FfmpegRecording::create(QUrl(m_server.hlsUrl(m_station)), m_name, folder.path(), &why);
    QVERIFY2(recording, qPrintable(why));
    QCOMPARE(recording->state(), Recording::kRunning);
    QCOMPARE(recording->streamName(), m_name);
    QCOMPARE(recording->currentSong(), QString());
    const qint64 pid = recording->recorder()->task()->processId();

    // The size reported grows as segments arrive.
    QTRY_VERIFY_WITH_TIMEOUT(recording->recordedBytes().value_or(0) > 0, kWaitMs);
    const qint64 first = *recording->recordedBytes();
    QTRY_VERIFY_WITH_TIMEOUT(recording->recordedBytes().value_or(0) > first + 16 * 1024, kWaitMs);
    QCOMPARE(recording->statusText(),
             (RecordingStatusText{QString(), m_name + u" ("_s + RecordedSize::toText(*recording->recordedBytes()) + u')'}));
    QVERIFY(m_server.requests().filter(u"/hls/%1/seg"_s.arg(m_station)).size() > 3);

    QSignalSpy ended(recording.get(), &Recording::ended);
    recording->stopRip();
    QCOMPARE(recording->state(), Recording::kEnded);
    QVERIFY(ended.wait(kWaitMs));
    QVERIFY(recording->hasEnded());
    QVERIFY2(!recording->hasFailed(), qPrintable(recording->errorMessage()));
    QVERIFY(processGone(pid));

    // FOLDER/<name>/<name> <date> <time>.mka, the one file there.
    const QFileInfo file(recording->filePath());
    QCOMPARE(file.dir().path(), QDir(folder.path()).filePath(m_name));
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{m_name});
    QCOMPARE(file.dir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{file.fileName()});
    const QRegularExpressionMatch stamp =
        QRegularExpression(u"^"_s + QRegularExpression::escape(m_name)
                           + u" (\\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d\\.\\d\\d)\\.mka$"_s)
            .match(file.fileName());
    QVERIFY2(stamp.hasMatch(), qPrintable(file.fileName()));
    const QDateTime named = QDateTime::fromString(stamp.captured(1), u"yyyy-MM-dd HH.mm.ss"_s);
    QVERIFY(qAbs(named.secsTo(started)) <= 1);
    // The last report counts the finished file.
    QCOMPARE(recording->recordedBytes(), file.size());
    QCOMPARE(recording->statusText(),
             (RecordingStatusText{QString(), m_name + u" ("_s + RecordedSize::toText(file.size()) + u", Stopped)"_s}));

    // A whole file that decodes without a word; still AAC at the stream's
    // rate, so copied: Matroska's own audio encoder would have made Vorbis.
    int status = -1;
    QCOMPARE(run(u"ffmpeg"_s, {u"-nostdin"_s, u"-v"_s, u"error"_s, u"-i"_s, file.filePath(), u"-f"_s, u"null"_s, u"-"_s},
                 &status),
             QByteArray());
    QCOMPARE(status, 0);
    const QByteArray probe = run(u"ffprobe"_s, {u"-v"_s, u"error"_s, u"-show_entries"_s,
                                                u"format=format_name,duration:stream=codec_name,sample_rate"_s,
                                                u"-of"_s, u"default=nw=1"_s, file.filePath()},
                                 &status);
    QCOMPARE(status, 0);
    QVERIFY2(probe.contains("codec_name=aac\n") && probe.contains("sample_rate=48000\n")
                 && probe.contains("format_name=matroska,webm\n"),
             probe.constData());
    const double seconds = QRegularExpression(u"duration=([0-9.]+)"_s).match(QString::fromLatin1(probe)).captured(1).toDouble();
    QVERIFY2(seconds >= 4.0, probe.constData());
}

void TestFfmpegRecording::failures_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("message");
    QTest::newRow("refused") << u"http://127.0.0.1:%1/live.m3u8"_s.arg(LoopbackHttpServer::closedPort())
                             << u"Connection refused"_s;
    QTest::newRow("404") << m_server.baseUrl() + u"/hls/999999/master.m3u8"_s << u"Server returned 404 Not Found"_s;
    QTest::newRow("HTML page") << m_server.baseUrl() + u"/"_s << u"Invalid data found when processing input"_s;
}

// ffmpeg's own reason, without the address it repeats, and the address in
// the second line; no file left behind.
void TestFfmpegRecording::failures()
{
    QFETCH(QString, address);
    QFETCH(QString, message);
    QTemporaryDir folder;
    auto recording = FfmpegRecording::create(QUrl(address), m_name, folder.path());
    QVERIFY(recording);
    QSignalSpy ended(recording.get(), &Recording::ended);
    QVERIFY(ended.wait(kWaitMs));
    QVERIFY(recording->hasFailed());
    QCOMPARE(recording->errorMessage(), message);
    QCOMPARE(recording->statusText(), (RecordingStatusText{message, address + u" (Failed.)"_s}));
    QVERIFY(!QFileInfo::exists(recording->filePath()));
}

void TestFfmpegRecording::refusedAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("local file") << u"file:///etc/passwd"_s;
    QTest::newRow("option") << u"-i"_s;
    QTest::newRow("other scheme") << u"ftp://127.0.0.1/live.m3u8"_s;
    QTest::newRow("no host") << u"http:///live.m3u8"_s;
    QTest::newRow("empty") << QString();
}

// Only network addresses ever reach ffmpeg; nothing is made for the others.
void TestFfmpegRecording::refusedAddresses()
{
    QFETCH(QString, address);
    QTemporaryDir folder;
    QString why;
    QVERIFY(!FfmpegRecording::create(QUrl(address), m_name, folder.path(), &why));
    QCOMPARE(why, u"This is not a stream address."_s);
    QVERIFY(QDir(folder.path()).isEmpty());
}

void TestFfmpegRecording::endShapes_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QString>("end");

    QTest::newRow("stream ended by itself") << u"http://127.0.0.1:1/ends.m3u8"_s << false << QString() << u"Stopped"_s;
    // The status ffmpeg gives after a signal, when we sent none.
    QTest::newRow("signal status, not ours") << u"http://127.0.0.1:1/status255.m3u8"_s << true << QString()
                                             << u"Failed."_s;
    QTest::newRow("error") << u"http://127.0.0.1:1/error.m3u8"_s << true
                           << u"Server returned 403 Forbidden (access denied)"_s << u"Failed."_s;
}

void TestFfmpegRecording::endShapes()
{
    QFETCH(QString, address);
    QFETCH(bool, failed);
    QFETCH(QString, firstLine);
    QFETCH(QString, end);
    useFakeLauncher();
    QTemporaryDir folder;
    auto recording = FfmpegRecording::create(QUrl(address), u"Fake FM"_s, folder.path());
    QVERIFY(recording);
    QSignalSpy ended(recording.get(), &Recording::ended);
    QVERIFY(ended.wait(kWaitMs));
    QCOMPARE(recording->hasFailed(), failed);
    QCOMPARE(recording->recordedBytes(), std::optional<qint64>(2048));
    const QString source = failed ? address : u"Fake FM"_s;
    QCOMPARE(recording->statusText(), (RecordingStatusText{firstLine, source + u" (2 kB, "_s + end + u')'}));
}

// The broadcast ends (the playlist's end tag): the real ffmpeg copies what
// is listed and ends by itself, which is a stop, not a failure.
void TestFfmpegRecording::realStreamThatEndsStops()
{
    m_server.setHlsEnded(true);
    QTemporaryDir folder;
    auto recording = FfmpegRecording::create(QUrl(m_server.hlsUrl(m_station)), m_name, folder.path());
    QVERIFY(recording);
    QSignalSpy ended(recording.get(), &Recording::ended);
    QVERIFY(ended.wait(kWaitMs));
    QVERIFY2(!recording->hasFailed(), qPrintable(recording->errorMessage()));
    const QFileInfo file(recording->filePath());
    QVERIFY(file.size() > 0);
    QCOMPARE(recording->statusText(),
             (RecordingStatusText{QString(), m_name + u" ("_s + RecordedSize::toText(file.size()) + u", Stopped)"_s}));
    int status = -1;
    QCOMPARE(run(u"ffmpeg"_s, {u"-nostdin"_s, u"-v"_s, u"error"_s, u"-i"_s, file.filePath(), u"-f"_s, u"null"_s, u"-"_s},
                 &status),
             QByteArray());
    QCOMPARE(status, 0);
}

// A signal we did not send (another program, the system) ends the real
// ffmpeg mid-recording: that is no stop of the user's, so the recording
// starts ffmpeg again after a short wait, into a new file beside the first,
// which stays whole; the recording's count goes on from both.
void TestFfmpegRecording::realRecorderEndedFromOutsideStartsAgain()
{
    QTemporaryDir folder;
    auto recording = FfmpegRecording::create(QUrl(m_server.hlsUrl(m_station)), m_name, folder.path());
    QVERIFY(recording);
    QTRY_VERIFY_WITH_TIMEOUT(recording->recordedBytes().value_or(0) > 0, kWaitMs);
    const qint64 pid = recording->recorder()->task()->processId();
    const QString firstFile = recording->filePath();
    QCOMPARE(::kill(pid_t(pid), SIGTERM), 0);
    QTRY_VERIFY_WITH_TIMEOUT(recording->isReconnecting(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!recording->isReconnecting() && recording->filePaths().size() == 2, kWaitMs);
    QVERIFY(processGone(pid));
    QVERIFY(recording->recorder()->task()->processId() != pid);
    QCOMPARE(recording->state(), Recording::kRunning);
    QVERIFY(!recording->hasEnded());
    const qint64 firstSize = QFileInfo(firstFile).size();
    QTRY_VERIFY_WITH_TIMEOUT(recording->recordedBytes().value_or(0) > firstSize + 16 * 1024, kWaitMs);

    QSignalSpy ended(recording.get(), &Recording::ended);
    recording->stopRip();
    QVERIFY(ended.wait(kWaitMs));
    QVERIFY2(!recording->hasFailed(), qPrintable(recording->errorMessage()));
    QCOMPARE(recording->filePaths().constFirst(), firstFile);
    QVERIFY(recording->filePaths().constLast() != firstFile);
    qint64 total = 0;
    for (const QString &file : recording->filePaths()) {
        QCOMPARE(QFileInfo(file).dir().path(), QDir(folder.path()).filePath(m_name));
        total += QFileInfo(file).size();
        int status = -1;
        QCOMPARE(run(u"ffmpeg"_s, {u"-nostdin"_s, u"-v"_s, u"error"_s, u"-i"_s, file, u"-f"_s, u"null"_s, u"-"_s},
                     &status),
                 QByteArray());
        QCOMPARE(status, 0);
    }
    QCOMPARE(recording->recordedBytes(), total);
    QCOMPARE(QFileInfo(firstFile).size(), firstSize);
}

void TestFfmpegRecording::launcherMissing()
{
    QTemporaryDir empty;
    qputenv("TUNORA_RESOURCES", QFile::encodeName(empty.path()));
    QTemporaryDir folder;
    QString why;
    QVERIFY(!FfmpegRecording::create(QUrl(m_server.hlsUrl(m_station)), m_name, folder.path(), &why));
    QCOMPARE(why, u"The recorder program \"ffmpeg\" was not found."_s);
    QVERIFY(QDir(folder.path()).isEmpty());
}

void TestFfmpegRecording::safeComponent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("component");
    QTest::newRow("plain") << u"Radio Café & Co"_s << u"Radio Café & Co"_s;
    QTest::newRow("slashes") << u"Rock/Pop/Jazz"_s << u"Rock_Pop_Jazz"_s;
    QTest::newRow("leading dash") << u"-rf"_s << u"rf"_s;
    QTest::newRow("leading dot") << u".hidden"_s << u"hidden"_s;
    QTest::newRow("parent folder") << u"../../etc"_s << u"_.._etc"_s;
    QTest::newRow("dashes, dots and blanks first") << u" -.- Radio "_s << u"Radio"_s;
    QTest::newRow("control characters") << u"Radio\nOne\tFM\u007f"_s << u"Radio_One_FM_"_s;
    QTest::newRow("nothing left") << u"-- . --"_s << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("long") << QString(300, u'é') << QString(100, u'é');
    // 199 bytes, then a 4-byte character that does not fit: never cut in half.
    QTest::newRow("cut between characters") << QString(199, u'a') + u"\U0001F4FB"_s << QString(199, u'a');
}

void TestFfmpegRecording::safeComponent()
{
    QFETCH(QString, name);
    QFETCH(QString, component);
    QCOMPARE(RecordingFilePath::safeComponent(name), component);
}

// A station name is outside input: with "/" and a leading "-" it still
// makes one folder right inside the chosen one.
void TestFfmpegRecording::stationNameMakesOneSafeFolder()
{
    QTemporaryDir folder;
    const QString name = u"-Rock/Pop ../FM"_s;
    auto recording = FfmpegRecording::create(QUrl(m_server.hlsUrl(m_station)), name, folder.path());
    QVERIFY(recording);
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{u"Rock_Pop .._FM"_s});
    QCOMPARE(QFileInfo(recording->filePath()).dir().path(), QDir(folder.path()).filePath(u"Rock_Pop .._FM"_s));
    QVERIFY(QFileInfo(recording->filePath()).fileName().startsWith(u"Rock_Pop .._FM "_s));
    QCOMPARE(recording->streamName(), name);
    QTRY_VERIFY_WITH_TIMEOUT(recording->recordedBytes().has_value(), kWaitMs);
    QSignalSpy ended(recording.get(), &Recording::ended);
    recording->stopRip();
    QVERIFY(ended.wait(kWaitMs));
    QVERIFY(!recording->hasFailed());
    QVERIFY(QFileInfo(recording->filePath()).isFile());
}

void TestFfmpegRecording::recordingsNeverOverwrite()
{
    QTemporaryDir folder;
    const QDateTime when(QDate(2024, 5, 1), QTime(14, 3, 22));
    QStringList chosen;
    for (int i = 0; i < 3; ++i) {
        const std::optional<QString> path = RecordingFilePath::choose(folder.path(), u"FM"_s, u"Recording"_s,
                                                                      u"mka"_s, when);
        QVERIFY(path);
        QVERIFY(!QFileInfo::exists(*path));
        QFile file(*path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        chosen << QFileInfo(*path).fileName();
    }
    QCOMPARE(chosen, (QStringList{u"FM 2024-05-01 14.03.22.mka"_s, u"FM 2024-05-01 14.03.22 2.mka"_s,
                                  u"FM 2024-05-01 14.03.22 3.mka"_s}));
    // A dangling link counts as taken: ffmpeg would write through it. And
    // a name with nothing safe in it takes the fallback.
    QVERIFY(QDir(folder.path()).mkpath(u"Recording"_s));
    QVERIFY(QFile::link(u"/nonexistent"_s, folder.filePath(u"Recording/Recording 2024-05-01 14.03.22.mka"_s)));
    QCOMPARE(RecordingFilePath::choose(folder.path(), u"-.-"_s, u"Recording"_s, u"mka"_s, when),
             std::optional<QString>(folder.filePath(u"Recording/Recording 2024-05-01 14.03.22 2.mka"_s)));
}

void TestFfmpegRecording::progressInChunks_data()
{
    QTest::addColumn<QStringList>("chunks");
    QTest::addColumn<QList<bool>>("changed");
    QTest::addColumn<qint64>("size"); // -1: none reported

    QTest::newRow("nothing written yet") << QStringList{u"total_size=N/A\nprogress=continue\n"_s}
                                         << QList<bool>{false} << qint64(-1);
    QTest::newRow("one block") << QStringList{u"bitrate=N/A\ntotal_size=834\nout_time_us=0\nprogress=continue\n"_s}
                               << QList<bool>{true} << qint64(834);
    QTest::newRow("line split across chunks") << QStringList{u"total_si"_s, u"ze=4"_s, u"2595\n"_s}
                                              << QList<bool>{false, false, true} << qint64(42595);
    QTest::newRow("same size again") << QStringList{u"total_size=10\n"_s, u"total_size=10\n"_s}
                                     << QList<bool>{true, false} << qint64(10);
    QTest::newRow("carriage returns") << QStringList{u"total_size=77\r\nprogress=end\r\n"_s} << QList<bool>{true}
                                      << qint64(77);
    QTest::newRow("other keys alike") << QStringList{u"xtotal_size=5\ntotal_size_x=6\n"_s} << QList<bool>{false}
                                      << qint64(-1);
}

void TestFfmpegRecording::progressInChunks()
{
    QFETCH(QStringList, chunks);
    QFETCH(QList<bool>, changed);
    QFETCH(qint64, size);
    FfmpegProgress progress;
    for (qsizetype i = 0; i < chunks.size(); ++i)
        QCOMPARE(progress.parse(chunks.at(i)), changed.at(i));
    QCOMPARE(progress.totalSize(), size < 0 ? std::nullopt : std::optional<qint64>(size));
}

void TestFfmpegRecording::factoryPicksTheProgram()
{
    QTemporaryDir folder;
    auto hls = RecordingFactory::create({QUrl(m_server.hlsUrl(m_station)), true, QString()}, m_name, folder.path());
    QVERIFY(qobject_cast<FfmpegRecording *>(hls.get()));
    auto ripped = RecordingFactory::create({QUrl(m_server.streamUrls(m_station).constFirst()), false, QString()}, m_name,
                                           folder.path());
    auto *ripper = qobject_cast<Streamripper *>(ripped.get());
    QVERIFY(ripper);
    QCOMPARE(ripper->streamUrl(), m_server.streamUrls(m_station).constFirst());
    for (Recording *recording : {hls.get(), ripped.get()}) {
        QSignalSpy ended(recording, &Recording::ended);
        recording->stopRip();
        QVERIFY(ended.wait(kWaitMs));
    }
}

// The recorder window, as the browser window starts an HLS recording: the
// row shows the size growing, and its stop button ends the recording.
void TestFfmpegRecording::recorderWindowRow()
{
    QTemporaryDir folder;
    StreamRecorder recorder;
    m_dialogs.setNextFolder(folder.path());
    recorder.recordAddress({QUrl(m_server.hlsUrl(m_station)), true, QString()}, m_name);
    QTRY_COMPARE(recorder.recordings().size(), size_t(1));
    QVERIFY(recorder.streams().empty()); // not the ripper's
    auto *recording = qobject_cast<FfmpegRecording *>(recorder.recordings().front());
    QVERIFY(recording);
    QVERIFY(recorder.recordWindow()->isVisible());
    QVERIFY(recorder.hasRunningProcess());
    const qint64 pid = recording->recorder()->task()->processId();

    QAbstractItemModel *table = recorder.recordTable()->model();
    const QModelIndex state = table->index(0, RecordingTableModel::columnWithIdentifier(u"STATE"_s));
    const QModelIndex stop = table->index(0, RecordingTableModel::columnWithIdentifier(u"STOP"_s));
    const auto shownSize = [&state, this]() -> QString {
        const QRegularExpressionMatch m =
            QRegularExpression(u"^\n"_s + QRegularExpression::escape(m_name) + u" \\(([0-9.]+ (kB|MB))\\)$"_s)
                .match(state.data().toString());
        return m.hasMatch() ? m.captured(1) : QString();
    };
    QTRY_VERIFY_WITH_TIMEOUT(!shownSize().isEmpty(), kWaitMs);
    const QString first = shownSize();
    QTRY_VERIFY_WITH_TIMEOUT(!shownSize().isEmpty() && shownSize() != first, kWaitMs);
    QVERIFY(!stop.data(Qt::DecorationRole).isNull());

    QTableView *view = recorder.recordTable();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(stop).center());
    QCOMPARE(recording->state(), Recording::kEnded);
    QVERIFY(!recorder.hasRunningProcess());
    QTRY_VERIFY_WITH_TIMEOUT(recording->hasEnded(), kWaitMs);
    QVERIFY(!recording->hasFailed());
    QVERIFY(processGone(pid));
    QTRY_COMPARE(state.data().toString(), u"\n"_s + m_name + u" ("_s
                                              + RecordedSize::toText(*recording->recordedBytes()) + u", Stopped)"_s);
    QVERIFY(stop.data(Qt::DecorationRole).isNull());
}

QTEST_MAIN(TestFfmpegRecording)
#include "tst_hlsrecording.moc"
