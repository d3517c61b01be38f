#include "Catalogue.h"
#include "LoopbackHttpServer.h"
#include "RecordedSize.h"
#include "RecordingTableModel.h"
#include "Resources.h"
#include "SampleDirectoryServer.h"
#include "ScriptedDialogs.h"
#include "StreamRecorder.h"
#include "RecordingFactory.h"
#include "StreamTap.h"
#include "Streamripper.h"
#include "RipperFolder.h"
#include "TNTaskWrapper.h"
#include "TestEnvironment.h"
#include "ToneAudio.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>

using namespace Qt::StringLiterals;

namespace {

// The ripper's size text ("   16kb", "  1.01M") in kilobytes; -1 when it is none.
double kilobytes(const QString &size)
{
    static const QRegularExpression shape(u"^\\s*([0-9.]+)(kb|M)\\s*$"_s);
    const QRegularExpressionMatch m = shape.match(size);
    if (!m.hasMatch())
        return -1;
    return m.captured(1).toDouble() * (m.captured(2) == u"M"_s ? 1024 : 1);
}

QString icy(const QString &httpAddress)
{
    return u"icy"_s + httpAddress.mid(httpAddress.indexOf(u':'));
}

// Bytes in the recording's files, the song being recorded included.
qint64 bytesOnDisk(const QString &folder)
{
    qint64 bytes = 0;
    QDirIterator files(folder, {u"*.mp3"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        bytes += QFileInfo(files.next()).size();
    return bytes;
}

// Every file that holds audio decodes; a song skipped at the start leaves a
// file with only its tag, which is the ripper's own doing.
void checkRecordedFiles(const QString &folder)
{
    int withAudio = 0;
    QDirIterator files(folder, {u"*.mp3"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        if (file.size() <= 4096)
            continue;
        ++withAudio;
        QProcess probe;
        probe.start(u"ffprobe"_s, {u"-v"_s, u"error"_s, file.filePath()});
        QVERIFY(probe.waitForFinished(30000));
        QCOMPARE(probe.exitCode(), 0);
        QCOMPARE(probe.readAllStandardError(), QByteArray());
    }
    QVERIFY(withAudio > 0);
}

// The recording's MP3 files by what they hold (the ripper may rename a
// song it finds taken, "NAME (1)"), with their paths.
QMultiMap<QByteArray, QString> filesByContent(const QString &folder)
{
    QMultiMap<QByteArray, QString> files;
    QDirIterator it(folder, {u"*.mp3"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            files.insert(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256), file.fileName());
    }
    return files;
}

// The process is the real ripper by now (the launcher execs it).
bool isRealRipper(qint64 pid)
{
    QFile cmdline(u"/proc/%1/cmdline"_s.arg(pid));
    return cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().startsWith("/usr/bin/streamripper");
}

// The seconds of audio in the recording's files together, as ffprobe reads them.
double audioSeconds(const QString &folder)
{
    double seconds = 0;
    QDirIterator files(folder, {u"*.mp3"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        if (RipperFolder::holdsOnlyTags(file))
            continue;
        QProcess probe;
        probe.start(u"ffprobe"_s, {u"-v"_s, u"error"_s, u"-show_entries"_s, u"format=duration"_s, u"-of"_s,
                                   u"csv=p=0"_s, file});
        if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
            return -1;
        seconds += probe.readAllStandardOutput().trimmed().toDouble();
    }
    return seconds;
}

bool processGone(qint64 pid)
{
    return pid > 0 && !QFileInfo::exists(u"/proc/%1"_s.arg(pid));
}

} // namespace

// The real streamripper, through the launcher, against the sample service's
// live streams on loopback.
class TestRecordingLive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void recordsAStream();
    void failures_data();
    void failures();
    void ripperOutlivesTheProgramOnlyToFinish_data();
    void ripperOutlivesTheProgramOnlyToFinish();
    void launcherIgnoresBrokenPipes_data();
    void launcherIgnoresBrokenPipes();
    void stoppedRecordingKeepsItsLastSeconds();
    void ripperEndedFromOutsideStartsAgain_data();
    void ripperEndedFromOutsideStartsAgain();
    void ripperEndedBeforeRecordingIsNotStartedAgain_data();
    void ripperEndedBeforeRecordingIsNotStartedAgain();

private:
    TestEnvironment m_env;
    ScriptedDialogs m_dialogs;
    SampleDirectoryServer m_server;
    int m_station = 0;
    QStringList m_titles;
};

void TestRecordingLive::initTestCase()
{
    // Rippers whose program has gone are handed to us, so that their end
    // and exit status can be seen.
    QCOMPARE(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    m_dialogs.installAsCurrent();
    QVERIFY(m_server.listen());
    // Short titles, so that the ripper starts a song of its own soon; not
    // shorter than its buffer of three metadata intervals (a second each
    // here), which it would write into the songs on either side.
    m_server.setTitleInterval(3);
    // A station that announces titles beyond ASCII.
    for (const Catalogue::Station &station : m_server.catalogue().stations()) {
        const QStringList titles = m_server.catalogue().streamTitles(station.id);
        if (titles.join(QString()).toUtf8().size() != titles.join(QString()).size()) {
            m_station = station.id;
            m_titles = titles;
            break;
        }
    }
    QVERIFY(m_station > 0);
}

// Through the recorder window, as a user records a typed address.
void TestRecordingLive::recordsAStream()
{
    QTemporaryDir folder;
    const QString name = m_server.catalogue().station(m_station)->name;
    StreamRecorder recorder;
    recorder.showNewRecordingPanel();
    recorder.urlField()->setText(icy(m_server.streamUrls(m_station).constFirst()));
    m_dialogs.setNextFolder(folder.path());
    QTest::mouseClick(recorder.recordButton(), Qt::LeftButton);
    QTRY_COMPARE(recorder.streams().size(), size_t(1));
    Streamripper *recording = recorder.streams().front();
    QVERIFY(recorder.recordWindow()->isVisible());
    QAbstractItemModel *table = recorder.recordTable()->model();
    const QModelIndex state = table->index(0, RecordingTableModel::columnWithIdentifier(u"STATE"_s));
    const QModelIndex stop = table->index(0, RecordingTableModel::columnWithIdentifier(u"STOP"_s));

    // Name and song as the stream announces them, then a size that grows,
    // all shown in the row by the once-a-second refresh.
    QTRY_COMPARE_WITH_TIMEOUT(recording->streamName(), u" "_s + name, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(m_titles.contains(recording->currentSong().trimmed()), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(kilobytes(recording->size()) >= 1, 10000);
    const double first = kilobytes(recording->size());
    QTRY_VERIFY_WITH_TIMEOUT(kilobytes(recording->size()) > first + 8, 20000);
    // The amount recorded counts the songs before the current one too (the
    // ripper's own count starts again at every song).
    const auto songsBefore = [recording] {
        return recording->recordedBytes().value_or(0) - qint64(kilobytes(recording->size()) * 1024);
    };
    QTRY_VERIFY_WITH_TIMEOUT(songsBefore() >= 32 * 1024, 20000);
    QTRY_COMPARE(state.data().toString(), recording->statusText().toPlainText());
    const QStringList shown = state.data().toString().split(u'\n');
    QVERIFY2(m_titles.contains(shown.at(0)), qPrintable(shown.at(0)));
    QVERIFY2(QRegularExpression(u"^"_s + QRegularExpression::escape(name)
                                + u" \\([0-9]+(\\.[0-9])? (kB|MB)\\)$"_s)
                 .match(shown.at(1))
                 .hasMatch(),
             qPrintable(shown.at(1)));

    QTableView *view = recorder.recordTable();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(stop).center());
    QCOMPARE(recording->state(), Streamripper::kEnded);
    QTRY_VERIFY_WITH_TIMEOUT(recording->hasEnded(), 10000);
    QVERIFY(!recording->hasFailed());
    const qint64 recorded = recording->recordedBytes().value_or(0);
    QTRY_COMPARE(state.data().toString().section(u'\n', 1),
                 name + u" ("_s + RecordedSize::toText(recorded) + u", Stopped)"_s);
    // What the ripper reported lags behind its files by at most the last
    // status of each song, and never runs ahead of them but for files that
    // held nothing but their tag (a few kB each), which are not kept.
    const qint64 onDisk = bytesOnDisk(folder.path());
    QVERIFY2(recorded <= onDisk + 8 * 1024 && 2 * recorded >= onDisk,
             qPrintable(u"reported %1 bytes, %2 on disk"_s.arg(recorded).arg(onDisk)));

    checkRecordedFiles(folder.path());
    if (QTest::currentTestFailed())
        return;
    // The partial songs are kept beside the others, none left in incomplete/.
    QVERIFY(!QFileInfo(folder.filePath(name + u"/incomplete"_s)).exists());
}

void TestRecordingLive::failures_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("message");

    QTest::newRow("connection refused")
        << u"icy://127.0.0.1:%1/"_s.arg(LoopbackHttpServer::closedPort())
        << u"Could not connect to the stream. Try checking that the stream is up and that your "
           "proxy settings are correct."_s;
    QTest::newRow("404") << icy(m_server.baseUrl()) + u"/stream/999999"_s
                         << u"HTTP:404 Not Found"_s;
    QTest::newRow("HTML page") << m_server.baseUrl() + u"/"_s
                               << u"The address serves no stream the ripper can record."_s;
}

void TestRecordingLive::failures()
{
    QFETCH(QString, address);
    QFETCH(QString, message);

    QTemporaryDir folder;
    auto recording = Streamripper::create(address, folder.path());
    QVERIFY(recording);
    QSignalSpy ended(recording.get(), &Streamripper::ended);
    QVERIFY(ended.wait(30000));
    QVERIFY(recording->hasFailed());
    const RecordingStatusText text = recording->statusText();
    QCOMPARE(text.firstLine, message);
    QCOMPARE(text.secondLine, address + u" (Failed.)"_s);
}

// The program leaves without waiting for its rippers, on a quit or because
// it was killed: the ripper still ends by itself, in order, with its files
// whole.
void TestRecordingLive::ripperOutlivesTheProgramOnlyToFinish_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("quit") << SIGTERM;
    QTest::newRow("killed") << SIGKILL;
}

void TestRecordingLive::ripperOutlivesTheProgramOnlyToFinish()
{
    QFETCH(int, signal);
    QTemporaryDir folder;
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(TestEnvironment::binaryDir() + u"/tests/recording/recording-quit-helper"_s,
                  {icy(m_server.streamUrls(m_station).constFirst()), folder.path()});
    QVERIFY(program.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(program.canReadLine(), 30000);
    const pid_t ripper = pid_t(program.readLine().trimmed().toLongLong());
    QVERIFY(ripper > 0);

    ::kill(pid_t(program.processId()), signal);
    QVERIFY(program.waitForFinished(10000));
    int status = -1;
    bool reaped = false;
    const auto ended = [&] { return reaped || (reaped = ::waitpid(ripper, &status, WNOHANG) == ripper); };
    QTRY_VERIFY_WITH_TIMEOUT(ended(), 20000);
    QVERIFY2(WIFEXITED(status), qPrintable(u"ended by signal %1"_s.arg(WTERMSIG(status))));
    QCOMPARE(WEXITSTATUS(status), 0);
    checkRecordedFiles(folder.path());
}

// The ripper outlives a reader that has gone only if a broken pipe cannot
// kill it mid-file: the launcher leaves SIGPIPE ignored for the real
// program, whether it starts it through setpriv or not.
void TestRecordingLive::launcherIgnoresBrokenPipes_data()
{
    QTest::addColumn<bool>("setprivFound");
    QTest::newRow("through setpriv") << true;
    QTest::newRow("setpriv not found") << false;
}

void TestRecordingLive::launcherIgnoresBrokenPipes()
{
    QFETCH(bool, setprivFound);
    // setpriv comes with util-linux, which every Debian system has.
    if (setprivFound)
        QVERIFY2(!QStandardPaths::findExecutable(u"setpriv"_s).isEmpty(), "setpriv is missing (util-linux)");
    QTemporaryDir folder;
    QTemporaryDir emptyFolder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!setprivFound)
        environment.insert(u"PATH"_s, emptyFolder.path());
    QProcess ripper;
    ripper.setProcessEnvironment(environment);
    ripper.setStandardOutputFile(QProcess::nullDevice());
    ripper.setStandardErrorFile(QProcess::nullDevice());
    ripper.start(Resources::pathForResource(u"streamripper"_s),
                 {icy(m_server.streamUrls(m_station).constFirst()), u"-d"_s, folder.path()});
    QVERIFY(ripper.waitForStarted());
    const qint64 pid = ripper.processId();
    // Read once the launcher has become the real program (exec keeps the process).
    QByteArray status;
    const auto isRipper = [&] {
        QFile cmdline(u"/proc/%1/cmdline"_s.arg(pid));
        QFile statusFile(u"/proc/%1/status"_s.arg(pid));
        if (!cmdline.open(QIODevice::ReadOnly) || !cmdline.readAll().startsWith("/usr/bin/streamripper")
            || !statusFile.open(QIODevice::ReadOnly))
            return false;
        status = statusFile.readAll();
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(isRipper(), 20000);
    static const QRegularExpression ignoredLine(u"^SigIgn:\\s*([0-9a-f]+)$"_s,
                                                QRegularExpression::MultilineOption);
    const QRegularExpressionMatch ignored = ignoredLine.match(QString::fromLatin1(status));
    QVERIFY(ignored.hasMatch());
    QVERIFY(ignored.captured(1).toULongLong(nullptr, 16) & (1ULL << (SIGPIPE - 1)));

    ripper.terminate();
    QVERIFY(ripper.waitForFinished(20000));
}

// A recording stopped after N seconds of the stream keeps at least N - 1
// seconds of audio: the ripper, as the program runs it (through the stream
// tap), holds back nothing much that a stop would lose. (The ripper keeps
// three metadata intervals back whatever it is told; on its own, at the
// sample's interval of a second, a stop loses three seconds.)
void TestRecordingLive::stoppedRecordingKeepsItsLastSeconds()
{
    constexpr int kSeconds = 20;
    QTemporaryDir folder;
    StreamTap tap;
    const QString address = m_server.streamUrls(m_station).constFirst();
    const qint64 sentBefore = m_server.streamBytesSent();
    QString error;
    const std::unique_ptr<Recording> recording =
        RecordingFactory::create({QUrl(address), false, QString()}, QString(), folder.path(), &error, &tap);
    QVERIFY2(recording, qPrintable(error));
    // What the server has sent, metadata included: a little more than the audio.
    const double bytesPerSecond = ToneAudio::instance().bytesPerSecond();
    const auto secondsSent = [&] { return double(m_server.streamBytesSent() - sentBefore) / bytesPerSecond; };
    QTRY_VERIFY_WITH_TIMEOUT(secondsSent() >= kSeconds, 60000);
    const double sent = secondsSent();
    QSignalSpy ended(recording.get(), &Recording::ended);
    recording->stopRip();
    QVERIFY(ended.wait(20000));
    QVERIFY2(!recording->hasFailed(), qPrintable(recording->errorMessage()));
    // And none of it twice (songs that overlap would hide a loss).
    const double kept = audioSeconds(folder.path());
    QVERIFY2(kept >= sent - 1 && kept <= sent, qPrintable(u"%1 s of audio kept of %2 s sent"_s.arg(kept).arg(sent)));
}

void TestRecordingLive::ripperEndedFromOutsideStartsAgain_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("tapped");
    QTest::newRow("SIGKILL, through the tap") << SIGKILL << true;
    QTest::newRow("SIGTERM, through the tap") << SIGTERM << true;
    QTest::newRow("SIGKILL, ripper alone") << SIGKILL << false;
    QTest::newRow("SIGTERM, ripper alone") << SIGTERM << false;
}

// Someone else ends the real ripper mid-recording (SIGTERM makes it finish
// and exit 0, SIGKILL cuts it off): the same row goes on, with a new ripper
// in the same folder after a short wait, and says it is reconnecting
// meanwhile; the files of the first ripper stay as they were and decode,
// and the count goes on from them.
void TestRecordingLive::ripperEndedFromOutsideStartsAgain()
{
    QFETCH(int, signal);
    QFETCH(bool, tapped);
    QTemporaryDir folder;
    const QString name = m_server.catalogue().station(m_station)->name;
    StreamTap tap;
    StreamLimits limits;
    limits.firstRetryMs = 200;
    tap.setLimits(limits);
    StreamRecorder recorder;
    if (tapped)
        recorder.setStreamTap(&tap);
    recorder.showNewRecordingPanel();
    const QString address = m_server.streamUrls(m_station).constFirst();
    recorder.urlField()->setText(tapped ? address : icy(address));
    m_dialogs.setNextFolder(folder.path());
    QTest::mouseClick(recorder.recordButton(), Qt::LeftButton);
    QTRY_COMPARE(recorder.streams().size(), size_t(1));
    Streamripper *recording = recorder.streams().front();
    QAbstractItemModel *table = recorder.recordTable()->model();
    const QModelIndex state = table->index(0, RecordingTableModel::columnWithIdentifier(u"STATE"_s));
    QTRY_VERIFY_WITH_TIMEOUT(recording->recordedBytes().value_or(0) > 32 * 1024, 30000);
    const qint64 pid = recording->ripper()->task()->processId();
    QVERIFY(isRealRipper(pid));

    // Taken when the first ripper has gone and its folder has been tidied,
    // before any other is started.
    QMultiMap<QByteArray, QString> firstFiles;
    QString rowWhileAway;
    qint64 bytesAtTheEnd = -1;
    connect(recording, &Recording::changed, this, [&] {
        if (!recording->isReconnecting() || bytesAtTheEnd >= 0)
            return;
        bytesAtTheEnd = recording->recordedBytes().value_or(0);
        firstFiles = filesByContent(folder.path());
        recorder.reloadInfo();
        rowWhileAway = state.data().toString();
    });
    QCOMPARE(::kill(pid_t(pid), signal), 0);
    QTRY_VERIFY_WITH_TIMEOUT(bytesAtTheEnd >= 0, 20000);
    QVERIFY2(rowWhileAway.endsWith(name + u" ("_s + RecordedSize::toText(bytesAtTheEnd) + u", Reconnecting\u2026)"_s),
             qPrintable(rowWhileAway));
    QVERIFY(!firstFiles.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!recording->isReconnecting(), 30000);
    QVERIFY(processGone(pid));
    QVERIFY(isRealRipper(recording->ripper()->task()->processId()));
    QVERIFY(recording->ripper()->task()->processId() != pid);
    QCOMPARE(recording->state(), Streamripper::kRunning);
    QVERIFY(!recording->hasEnded());
    QCOMPARE(recorder.streams(), std::vector<Streamripper *>{recording});
    QCOMPARE(table->rowCount(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(recording->recordedBytes().value_or(0) > bytesAtTheEnd + 32 * 1024, 30000);
    QTRY_VERIFY(!state.data().toString().contains(u"Reconnecting"_s));

    recording->stopRip();
    QTRY_VERIFY_WITH_TIMEOUT(recording->hasEnded(), 20000);
    QVERIFY2(!recording->hasFailed(), qPrintable(recording->errorMessage()));
    // The first ripper's files are still there as it left them.
    const QMultiMap<QByteArray, QString> files = filesByContent(folder.path());
    for (auto file = firstFiles.cbegin(); file != firstFiles.cend(); ++file)
        QVERIFY2(files.contains(file.key()), qPrintable(file.value()));
    QVERIFY(files.size() > firstFiles.size());
    // Both rippers wrote in the stream's folder, and left nothing in incomplete/.
    for (const QString &file : files)
        QCOMPARE(QFileInfo(file).dir().path(), QDir(folder.path()).filePath(name));
    checkRecordedFiles(folder.path());
}

void TestRecordingLive::ripperEndedBeforeRecordingIsNotStartedAgain_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("tapped");
    QTest::newRow("SIGKILL, through the tap") << SIGKILL << true;
    QTest::newRow("SIGTERM, ripper alone") << SIGTERM << false;
}

// A ripper ended from outside before it had recorded anything fails the
// recording, as any ripper that never recorded: it is not started again.
void TestRecordingLive::ripperEndedBeforeRecordingIsNotStartedAgain()
{
    QFETCH(int, signal);
    QFETCH(bool, tapped);
    QTemporaryDir folder;
    StreamTap tap;
    StreamLimits limits;
    limits.firstRetryMs = 100;
    tap.setLimits(limits);
    // The station keeps the ripper waiting for its answer.
    const QString address = m_server.streamUrls(m_station).constFirst();
    m_server.holdRequests(QUrl(address).path());
    QString error;
    std::unique_ptr<Recording> created =
        tapped ? RecordingFactory::create({QUrl(address), false, QString()}, QString(), folder.path(), &error, &tap)
               : std::unique_ptr<Recording>(Streamripper::create(address, folder.path(), &error));
    QVERIFY2(created, qPrintable(error));
    auto *recording = qobject_cast<Streamripper *>(created.get());
    QVERIFY(recording);
    const TNTaskWrapper *ripper = recording->ripper();
    const qint64 pid = ripper->task()->processId();
    QTRY_VERIFY_WITH_TIMEOUT(isRealRipper(pid) && m_server.heldRequests() > 0, 20000);
    QSignalSpy ended(recording, &Recording::ended);
    QCOMPARE(::kill(pid_t(pid), signal), 0);
    QVERIFY(ended.wait(20000));
    m_server.stopHolding();
    m_server.releaseHeld();
    QCOMPARE(recording->recordedBytes(), std::nullopt);
    QVERIFY(!recording->isReconnecting());
    QCOMPARE(recording->ripper(), ripper);
    QVERIFY(recording->hasFailed());
}

QTEST_MAIN(TestRecordingLive)
#include "tst_recording_live.moc"
