// A termination signal (logout, a service stop, kill) while the program
// plays and records: no question asked, the recordings end as their stop
// buttons end them and are waited for, then the program leaves with status
// 0, nothing it started left behind and nothing recorded lost. The program
// as main() builds it, with the real streamripper and ffmpeg.
#include "Catalogue.h"
#include "RipperFolder.h"
#include "SampleDirectoryServer.h"
#include "TestEnvironment.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWaitMs = 30000;

const QStringList kRecordedFiles = {u"*.mp3"_s, u"*.mka"_s};

// Bytes in the recording's files, the song being recorded included; a file
// with nothing but the ripper's tag, which the tidying drops, not counted.
qint64 bytesOnDisk(const QString &folder)
{
    qint64 bytes = 0;
    QDirIterator files(folder, kRecordedFiles, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        if (!RipperFolder::holdsOnlyTags(file))
            bytes += QFileInfo(file).size();
    }
    return bytes;
}

// Every file that holds audio decodes whole.
void checkRecordedFiles(const QString &folder)
{
    int withAudio = 0;
    QDirIterator files(folder, kRecordedFiles, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        if (file.size() <= 4096)
            continue;
        ++withAudio;
        QProcess probe;
        probe.start(u"ffprobe"_s, {u"-v"_s, u"error"_s, file.filePath()});
        QVERIFY2(probe.waitForStarted(), "ffprobe is missing (ffmpeg)");
        QVERIFY(probe.waitForFinished(kWaitMs));
        QCOMPARE(probe.exitCode(), 0);
        QCOMPARE(probe.readAllStandardError(), QByteArray());
    }
    QVERIFY(withAudio > 0);
}

} // namespace

class TestShutdown : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void signalWhileRecordingEndsInOrder_data();
    void signalWhileRecordingEndsInOrder();

private:
    TestEnvironment m_env;
    SampleDirectoryServer m_server;
};

void TestShutdown::initTestCase()
{
    // Whatever the program leaves running when it goes is handed to us.
    QCOMPARE(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    QVERIFY(m_server.listen());
    m_server.setTitleInterval(1); // songs of their own soon, as a real station's
}

void TestShutdown::signalWhileRecordingEndsInOrder_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("address");
    const int id = m_server.catalogue().stations().at(2).id;
    QTest::newRow("streamripper") << u"ripper"_s << m_server.streamUrls(id).constFirst();
    QTest::newRow("ffmpeg, HLS") << u"hls"_s << m_server.hlsUrl(id);
}

void TestShutdown::signalWhileRecordingEndsInOrder()
{
    QFETCH(QString, mode);
    QFETCH(QString, address);
    QTemporaryDir folder;
    QTemporaryDir temporary;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"TMPDIR"_s, temporary.path());
    env.insert(u"TUNORA_UPDATE_FEED_URL"_s, m_server.baseUrl() + u"/tunora/updates.xml"_s);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(TestEnvironment::binaryDir() + u"/tests/app/shell-recording-helper"_s,
                  {mode, m_server.baseUrl(), address, folder.path()});
    QVERIFY(program.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(program.canReadLine() || program.state() != QProcess::Running, kWaitMs);
    const QByteArray announced = program.readLine().trimmed();
    QVERIFY2(announced.startsWith("recording "), announced.constData());
    const pid_t recorder = pid_t(announced.mid(10).toLongLong());
    QVERIFY(recorder > 0);
    QCOMPARE(::kill(recorder, 0), 0);
    const qint64 recorded = bytesOnDisk(folder.path());

    ::kill(pid_t(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(kWaitMs));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // Nothing asked.
    const QByteArray said = program.readAll();
    QVERIFY2(!said.contains("dialog "), said.constData());

    // The recording program ended before the program did, and was reaped
    // by it: nothing of the program's is left running, or handed to us.
    errno = 0;
    QCOMPARE(::kill(recorder, 0), -1);
    QCOMPARE(errno, ESRCH);
    int status = 0;
    errno = 0;
    QCOMPARE(::waitpid(-1, &status, WNOHANG), -1);
    QCOMPARE(errno, ECHILD);

    // Nothing written was lost, and what was written is whole.
    QVERIFY2(bytesOnDisk(folder.path()) >= recorded,
             qPrintable(u"%1 bytes before the signal, %2 after"_s.arg(recorded).arg(bytesOnDisk(folder.path()))));
    checkRecordedFiles(folder.path());
    QVERIFY(QDir(temporary.path()).isEmpty());
}

QTEST_MAIN(TestShutdown)
#include "tst_shutdown.moc"
