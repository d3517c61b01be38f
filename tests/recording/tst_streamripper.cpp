#include "RipperStatusParser.h"
#include "Streamripper.h"
#include "TNTaskWrapper.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Tables write a value that was never reported as "<nil>".
const QString kNil = u"<nil>"_s;

QString orNil(const QString &s)
{
    return s.isNull() ? kNil : s;
}

} // namespace

// The ripper's own behaviour is stood in for by small launcher scripts here;
// the real program is run in the live recording tests.
class TestStreamripper : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void parse_data();
    void parse();
    void formatSize_data();
    void formatSize();
    void statusTextBeforeAnythingIsReported();
    void recordsThroughTheLauncher_data();
    void recordsThroughTheLauncher();
    void stopRip_data();
    void stopRip();
    void refusesToStart_data();
    void refusesToStart();

private:
    void writeLauncher(const QString &body, bool executable = true);

    QTemporaryDir m_resources;
    QTemporaryDir m_folder;
};

void TestStreamripper::init()
{
    qputenv("TUNORA_RESOURCES", QFile::encodeName(m_resources.path()));
    QFile::remove(m_resources.filePath(u"streamripper"_s));
    QFile::remove(m_folder.filePath(u"arguments"_s));
}

void TestStreamripper::writeLauncher(const QString &body, bool executable)
{
    QFile file(m_resources.filePath(u"streamripper"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The arguments are written down where the test can read them.
    file.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$3/arguments\"\n" + body.toUtf8() + '\n');
    file.close();
    QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (executable)
        permissions |= QFileDevice::ExeOwner;
    file.setPermissions(permissions);
}

void TestStreamripper::parse_data()
{
    QTest::addColumn<QStringList>("chunks");
    QTest::addColumn<QString>("streamName");
    QTest::addColumn<QString>("currentSong");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("error");

    QTest::newRow("name line") << QStringList{u"stream: Radio X\nserver name: x\nbitrate: 128\n"_s}
                               << u" Radio X"_s << kNil << kNil << kNil;
    QTest::newRow("status line") << QStringList{u"[ripping] Song [1.5M]"_s} << kNil << u" Song "_s
                                 << u"1.5M"_s << kNil;
    QTest::newRow("song without size") << QStringList{u"[ripping] Song"_s} << kNil << u" Song"_s
                                       << kNil << kNil;
    QTest::newRow("size not closed") << QStringList{u"[ripping] Song [1.5M"_s} << kNil
                                     << u" Song "_s << kNil << kNil;
    QTest::newRow("name and status in one chunk")
        << QStringList{u"stream: Radio X\n[ripping...    ] Artist - Title [   16kb]\r"_s}
        << u" Radio X"_s << u" Artist - Title "_s << u"   16kb"_s << kNil;
    QTest::newRow("nothing to take") << QStringList{u"Connecting...\n"_s} << kNil << kNil << kNil
                                     << kNil;
    QTest::newRow("newer values replace older ones")
        << QStringList{u"[ripping] A [1kb]\r"_s, u"[ripping] B [  1.01M]\r"_s} << kNil << u" B "_s
        << u"  1.01M"_s << kNil;
    QTest::newRow("unmatched chunk keeps values")
        << QStringList{u"[ripping] A [1kb]\r"_s, u"\nshutting down\n"_s} << kNil << u" A "_s
        << u"1kb"_s << kNil;
    // The first "]" decides, even when the chunk holds two status lines.
    QTest::newRow("start of a real recording")
        << QStringList{u"Connecting...\nstream: Tunora Caf\u00e9\nserver name: \n\n[buffering - | ] "
                       "Artist - Song 0\r[skipping...   ] Artist - Song 0 [   1kb]\r"_s}
        << u" Tunora Caf\u00e9"_s << u" Artist - Song 0\r"_s << u"skipping...   "_s << kNil;
    QTest::newRow("refused connection")
        << QStringList{u"Connecting...\n\nerror -5 [Could not connect to the stream. Try checking "
                       "that the stream is up\nand that your proxy settings are correct.]\nbye..\n"
                       "shutting down\n"_s}
        << kNil << kNil << kNil
        << u"Could not connect to the stream. Try checking that the stream is up and that your "
           "proxy settings are correct."_s;
    QTest::newRow("error after progress")
        << QStringList{u"stream: X\n[ripping] A [1kb]\r"_s, u"\nerror -33 [HTTP:404 Not Found]\n"_s}
        << u" X"_s << u" A "_s << u"1kb"_s << u"HTTP:404 Not Found"_s;
    QTest::newRow("error marker split between chunks")
        << QStringList{u"Connecting...\n\nerr"_s, u"or -33 [HTTP:404 Not Found]\nbye..\n"_s} << kNil
        << kNil << kNil << u"HTTP:404 Not Found"_s;
    QTest::newRow("error message split between chunks")
        << QStringList{u"\nerror -5 [Could not"_s, u" connect]\nshutting down\n"_s} << kNil << kNil
        << kNil << u"Could not connect"_s;
    QTest::newRow("nothing taken after an error")
        << QStringList{u"error -6 [gone]\n"_s, u"stream: Y\n[ripping] B [2kb]\r"_s} << kNil << kNil
        << kNil << u"gone"_s;
    QTest::newRow("status and error in one chunk")
        << QStringList{u"[ripping] A [1kb]\r\nerror -7 [gone]\n"_s} << kNil << u" A "_s << u"1kb"_s
        << u"gone"_s;
    QTest::newRow("error inside a title is no error")
        << QStringList{u"[ripping] Terror -1 [2kb]\r"_s} << kNil << u" Terror -1 "_s << u"2kb"_s
        << kNil;
}

void TestStreamripper::parse()
{
    QFETCH(QStringList, chunks);
    QFETCH(QString, streamName);
    QFETCH(QString, currentSong);
    QFETCH(QString, size);
    QFETCH(QString, error);

    RipperStatusParser parser;
    RipperProgress progress;
    for (const QString &chunk : std::as_const(chunks))
        parser.parse(chunk, progress);
    QCOMPARE(orNil(progress.streamName), streamName);
    QCOMPARE(orNil(progress.currentSong), currentSong);
    QCOMPARE(orNil(progress.size), size);
    QCOMPARE(orNil(parser.errorMessage()), error);
    QCOMPARE(parser.sawError(), error != kNil);
}

void TestStreamripper::formatSize_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("text");

    QTest::newRow("nil") << 0.0 << false << QString();
    QTest::newRow("not a number") << std::nan("") << true << QString();
    QTest::newRow("0") << 0.0 << true << u"0 B"_s;
    QTest::newRow("1023") << 1023.0 << true << u"1,023 B"_s;
    QTest::newRow("1024") << 1024.0 << true << u"1 KB"_s;
    QTest::newRow("1700") << 1700.0 << true << u"2 KB"_s;
    QTest::newRow("just under a MB") << 1048575.0 << true << u"1,024 KB"_s;
    QTest::newRow("one moctet") << 1048576.0 << true << u"1.00 MB"_s;
    QTest::newRow("one and a half goctet") << 1610612736.0 << true << u"1.500 GB"_s;
    QTest::newRow("over a thousand GB") << 1234567890123.0 << true << u"1,149.781 GB"_s;
}

void TestStreamripper::formatSize()
{
    QFETCH(double, value);
    QFETCH(bool, present);
    QFETCH(QString, text);

    const std::optional<QString> got =
        Streamripper::formatSize(present ? std::optional(value) : std::nullopt);
    QCOMPARE(got.has_value(), !text.isNull());
    if (got)
        QCOMPARE(*got, text);
}

void TestStreamripper::statusTextBeforeAnythingIsReported()
{
    writeLauncher(u"exec cat"_s);
    auto recording = Streamripper::create(u"icy://127.0.0.1:1/"_s, m_folder.path());
    QVERIFY(recording);
    QCOMPARE(recording->state(), Streamripper::kRunning);
    const RecordingStatusText text = recording->currentState();
    QCOMPARE(text.toPlainText(), u" \n  (  )"_s);
    QCOMPARE(recording->description(), text);
    recording->stopRip();
    QTRY_VERIFY(recording->hasEnded());
}

void TestStreamripper::recordsThroughTheLauncher_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QString>("secondLine");
    QTest::addColumn<bool>("failed");

    QTest::newRow("clean end")
        << u"printf 'stream: Fake FM\\n' >&2\nprintf '[ripping...] Song [ 5kb]\\r' >&2\nexit 0"_s
        << u" Song "_s << u" Fake FM (Stopped )"_s << false;
    QTest::newRow("non-zero status")
        << u"printf 'stream: Fake FM\\n' >&2\nexit 1"_s << u" "_s << u" Fake FM (Failed. )"_s
        << true;
    QTest::newRow("error line, status 0")
        << u"printf 'Connecting...\\n\\nerror -33 [HTTP:404 Not Found]\\nbye..\\n' >&2\nexit 0"_s
        << u"HTTP:404 Not Found"_s << u"  (Failed. )"_s << true;
    QTest::newRow("standard output is ignored")
        << u"printf 'stream: Out\\n[ripping] Out [1kb]\\r'\nexit 0"_s << u" "_s
        << u"  (Stopped )"_s << false;
    QTest::newRow("chunk not UTF-8 is ignored")
        << u"printf 'stream: \\377\\n' >&2\nexit 0"_s << u" "_s << u"  (Stopped )"_s << false;
}

void TestStreamripper::recordsThroughTheLauncher()
{
    QFETCH(QString, body);
    QFETCH(QString, firstLine);
    QFETCH(QString, secondLine);
    QFETCH(bool, failed);

    writeLauncher(body);
    QString error;
    auto recording = Streamripper::create(u"icy://127.0.0.1:8000/x"_s, m_folder.path(), &error);
    QVERIFY2(recording, qPrintable(error));
    QCOMPARE(recording->state(), Streamripper::kRunning);
    QSignalSpy ended(recording.get(), &Streamripper::ended);
    QVERIFY(ended.wait());
    QCOMPARE(recording->state(), Streamripper::kEnded);
    QCOMPARE(recording->hasFailed(), failed);
    const RecordingStatusText text = recording->currentState();
    QCOMPARE(text.firstLine, firstLine);
    QCOMPARE(text.secondLine, secondLine);

    QFile arguments(m_folder.filePath(u"arguments"_s));
    QVERIFY(arguments.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(arguments.readAll()),
             u"icy://127.0.0.1:8000/x\n-d\n"_s + m_folder.path() + u'\n');
}

void TestStreamripper::stopRip_data()
{
    QTest::addColumn<QString>("body"); // sets itself up, then reports a size
    QTest::addColumn<int>("killAfterMs"); // 0: the default bound
    QTest::addColumn<QString>("endText");

    const QString handler = u"trap 'kill $!; echo \"shutting down\" >&2; exit %1' TERM\n"
                            "printf 'stream: Fake\\n[ripping] Song [1kb]\\r' >&2\n"
                            "sleep 1000 > /dev/null 2>&1 &\nwait"_s;
    QTest::newRow("orderly end") << handler.arg(0) << 0 << u"Stopped"_s;
    QTest::newRow("status 1") << handler.arg(1) << 0 << u"Failed."_s;
    // Our own kill after the bound is a stop, not a failure.
    QTest::newRow("ignores the signal, killed")
        << u"trap '' TERM\nprintf 'stream: Fake\\n[ripping] Song [1kb]\\r' >&2\nexec sleep 1000"_s
        << 200 << u"Stopped"_s;
}

void TestStreamripper::stopRip()
{
    QFETCH(QString, body);
    QFETCH(int, killAfterMs);
    QFETCH(QString, endText);

    writeLauncher(body);
    auto recording = Streamripper::create(u"icy://127.0.0.1:8000/"_s, m_folder.path());
    QVERIFY(recording);
    if (killAfterMs > 0)
        recording->ripper()->setKillAfter(std::chrono::milliseconds(killAfterMs));
    QTRY_COMPARE(recording->size(), u"1kb"_s);

    recording->stopRip();
    QCOMPARE(recording->state(), Streamripper::kEnded);
    QVERIFY(!recording->hasEnded());
    QTRY_VERIFY(recording->hasEnded());
    QCOMPARE(recording->size(), endText);
    QCOMPARE(recording->hasFailed(), endText != u"Stopped"_s);
    QCOMPARE(recording->currentState().secondLine, u" Fake ("_s + endText + u" )"_s);

    recording->stopRip(); // again: nothing changes
    QCOMPARE(recording->state(), Streamripper::kEnded);
    QCOMPARE(recording->size(), endText);
}

void TestStreamripper::refusesToStart_data()
{
    QTest::addColumn<QString>("launcher"); // "", "plain" (not executable) or "ok"
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("reason");

    QTest::newRow("no launcher") << QString() << u"icy://127.0.0.1:8000/"_s
                                 << u"The ripper program \"streamripper\" was not found."_s;
    QTest::newRow("launcher not executable") << u"plain"_s << u"icy://127.0.0.1:8000/"_s
                                             << u"The ripper program could not be started: "_s;
    QTest::newRow("empty address") << u"ok"_s << QString() << u"The stream address is empty."_s;
    QTest::newRow("address read as an option")
        << u"ok"_s << u"-h"_s
        << u"The stream address begins with \"-\", which the ripper would read as an option."_s;
}

void TestStreamripper::refusesToStart()
{
    QFETCH(QString, launcher);
    QFETCH(QString, address);
    QFETCH(QString, reason);

    if (!launcher.isNull())
        writeLauncher(u"exit 0"_s, launcher == u"ok"_s);
    QString error;
    auto recording = Streamripper::create(address, m_folder.path(), &error);
    QVERIFY(!recording);
    QVERIFY2(error.startsWith(reason), qPrintable(error));
    QVERIFY(!QFile::exists(m_folder.filePath(u"arguments"_s)));
}

QTEST_GUILESS_MAIN(TestStreamripper)
#include "tst_streamripper.moc"
