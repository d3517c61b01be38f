#include "Catalogue.h"
#include "SampleDirectoryServer.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// The real ripper that the program runs (the launcher execs it); 0 when none.
qint64 ripperOf(qint64 parent)
{
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        QFile stat(u"/proc/%1/stat"_s.arg(entry));
        QFile cmdline(u"/proc/%1/cmdline"_s.arg(entry));
        if (!isPid || !stat.open(QIODevice::ReadOnly) || !cmdline.open(QIODevice::ReadOnly))
            continue;
        // "PID (COMM) STATE PPID ...": the name may hold blanks and brackets.
        const QByteArray fields = stat.readAll();
        const QList<QByteArray> after = fields.mid(fields.lastIndexOf(')') + 2).split(' ');
        if (after.size() > 1 && after.at(1).toLongLong() == parent
            && cmdline.readAll().startsWith("/usr/bin/streamripper"))
            return pid;
    }
    return 0;
}

} // namespace

// `tunora-cli record`, run as a program, with the real ripper against the
// sample service's stream.
class TestRecordCommand : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void stopsAfterSeconds();
    void recordsWhatAnAddressResolvesTo_data();
    void recordsWhatAnAddressResolvesTo();
    void stopsOnSignal_data();
    void stopsOnSignal();
    void killsARipperThatIgnoresTheStop();
    void failedRecording();
    void dropsAreRiddenOut_data();
    void dropsAreRiddenOut();
    void refusals_data();
    void refusals();

private:
    void start(QProcess &cli, const QStringList &args);
    static QStringList lines(QProcess &cli);

    // The data functions use this server's address too, which works because Qt Test runs
    // initTestCase before them.
    SampleDirectoryServer m_server;
    QTemporaryDir m_folder;
    QString m_address;
    QString m_name;
    // Fills the %1 in the server paths of the data rows.
    int m_id = 0;
};

void TestRecordCommand::initTestCase()
{
    QVERIFY(m_server.listen());
    const Catalogue::Station &station = m_server.catalogue().stations().constFirst();
    m_address = m_server.streamUrls(station.id).constFirst();
    m_name = station.name;
    m_id = station.id;
}

// Puts "record" in front of the arguments and waits for the process to run, so that a caller can
// use its process number at once.
void TestRecordCommand::start(QProcess &cli, const QStringList &args)
{
    cli.start(TestEnvironment::binaryDir() + u"/src/cli/tunora-cli"_s,
              QStringList{u"record"_s} + args);
    QVERIFY(cli.waitForStarted());
}

// Reading drains the channel: a second call gives only what has arrived since the first. Empty
// pieces are dropped, so the closing newline adds no line, and a silent program gives an empty
// list, which has no first or last element to ask for.
QStringList TestRecordCommand::lines(QProcess &cli)
{
    return QString::fromUtf8(cli.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

void TestRecordCommand::stopsAfterSeconds()
{
    QProcess cli;
    start(cli, {m_address, m_folder.path(), u"--seconds"_s, u"2"_s});
    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), 0);
    const QStringList out = lines(cli);
    // STATE, stream name, song, bytes: one line a change, from the start.
    QVERIFY2(out.size() >= 2, qPrintable(out.join(u'\n')));
    // Name and song are still empty and the count is 0: this line comes before the ripper has
    // reported anything.
    QCOMPARE(out.constFirst(), u"recording\t\t\t0"_s);
    // A failure would put its message into the state field ("failed: ..."), so such a line does
    // not match.
    static const QRegularExpression line(u"^(recording|stopped)\t[^\t]*\t[^\t]*\t[0-9]+$"_s);
    for (qsizetype i = 0; i < out.size(); ++i) {
        QVERIFY2(line.match(out.at(i)).hasMatch(), qPrintable(out.at(i)));
        if (i > 0)
            QVERIFY(out.at(i) != out.at(i - 1));
    }
    QVERIFY2(out.constLast().startsWith(u"stopped\t"_s + m_name + u'\t'), qPrintable(out.constLast()));
}

void TestRecordCommand::recordsWhatAnAddressResolvesTo_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("suffix"); // of the files made
    QTest::addColumn<QString>("seconds");
    // The ripper holds several seconds of audio before it writes any.
    QTest::newRow("playlist") << u"/listen/%1/station.pls"_s << u".mp3"_s << u"15"_s;
    QTest::newRow("HLS, by ffmpeg") << u"/hls/%1/master.m3u8"_s << u".mka"_s << u"3"_s;
}

void TestRecordCommand::recordsWhatAnAddressResolvesTo()
{
    QFETCH(QString, path);
    QFETCH(QString, suffix);
    QFETCH(QString, seconds);
    QTemporaryDir folder;
    QProcess cli;
    start(cli, {m_server.baseUrl() + path.arg(m_id), folder.path(), u"--seconds"_s, seconds});
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 0);
    const QStringList out = lines(cli);
    QVERIFY2(!out.isEmpty() && out.constLast().startsWith(u"stopped\t"_s), qPrintable(out.join(u'\n')));
    QVERIFY(out.constLast().section(u'\t', 3).toLongLong() > 0);
    QDirIterator files(folder.path(), QDir::Files, QDirIterator::Subdirectories);
    QStringList made;
    while (files.hasNext())
        made << files.next();
    // Files of this kind only, none left in incomplete/.
    QVERIFY2(!made.isEmpty() && made.filter(suffix).size() == made.size() && made.filter(u"/incomplete/"_s).isEmpty(),
             qPrintable(made.join(u", "_s)));
}

void TestRecordCommand::stopsOnSignal_data()
{
    QTest::addColumn<int>("signal");
    // Extra arguments. The long limit of 2600000 seconds is about 30 days, or 2600000000 ms, above
    // the 2147483647 that a 32-bit signed integer holds.
    QTest::addColumn<QStringList>("limit");
    QTest::newRow("SIGINT") << SIGINT << QStringList();
    QTest::newRow("SIGTERM") << SIGTERM << QStringList();
    // Longer than a timer can count in milliseconds: the limit is not due yet.
    QTest::newRow("SIGTERM before a month-long limit") << SIGTERM
                                                      << QStringList{u"--seconds"_s, u"2600000"_s};
}

void TestRecordCommand::stopsOnSignal()
{
    QFETCH(int, signal);
    QFETCH(QStringList, limit);
    QProcess cli;
    start(cli, QStringList{m_address, m_folder.path()} + limit);
    // Once the ripper has named the stream it is ready for its end.
    QString seen;
    // Each read takes what has arrived, so the pieces are gathered in case the name is not in the
    // first one.
    QTRY_VERIFY_WITH_TIMEOUT((seen += QString::fromUtf8(cli.readAllStandardOutput()))
                                 .contains(m_name),
                             20000);
    ::kill(pid_t(cli.processId()), signal);
    QVERIFY(cli.waitForFinished(20000));
    // A normal exit shows that the program handled the signal; dying from it would count as a
    // crash exit.
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), 0);
    // The loop above has consumed the earlier lines; this reads what was printed since, the final
    // state among it.
    QVERIFY(lines(cli).constLast().startsWith(u"stopped\t"_s + m_name));
}

// A ripper that ignores SIGTERM is killed after the bound; the recording
// still ends as stopped, not failed, and nothing is left running.
void TestRecordCommand::killsARipperThatIgnoresTheStop()
{
    // The script ignores SIGTERM and writes its process number beside itself. An ignored signal
    // stays ignored across exec, and exec keeps the number, so the pid file names a sleep that
    // SIGTERM cannot end. It lasts 300 seconds, longer than the test waits, so it cannot pass by
    // running out.
    QTemporaryDir resources;
    QFile launcher(resources.filePath(u"streamripper"_s));
    QVERIFY(launcher.open(QIODevice::WriteOnly));
    // The stream's name is reported only once the signal is ignored: seeing it
    // in the output shows that the stop found it so.
    launcher.write("#!/bin/sh\ntrap '' TERM\necho $$ > \"$(dirname \"$0\")/pid\"\n"
                   "printf 'stream: Deaf FM\\n' >&2\nexec sleep 300\n");
    // Closing writes out what QFile has buffered, before the program runs the script.
    launcher.close();
    QVERIFY(launcher.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"TUNORA_RESOURCES"_s, resources.path());
    cli.setProcessEnvironment(environment);
    start(cli, {m_address, m_folder.path(), u"--seconds"_s, u"1"_s});
    // Ends at all: the stop after a second, then the kill after the bound.
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), 0);
    const QStringList out = lines(cli);
    QVERIFY2(!out.isEmpty(), qPrintable(QString::fromUtf8(cli.readAllStandardError())));
    // The name came from the script; it reported no song and no size, hence the empty field and
    // the 0.
    QCOMPARE(out.constLast(), u"stopped\tDeaf FM\t\t0"_s);

    QFile pidFile(resources.filePath(u"pid"_s));
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const auto pid = pid_t(pidFile.readAll().trimmed().toLongLong());
    // Unreadable text converts to 0, and kill() with 0 would address the test's own process group.
    QVERIFY(pid > 0);
    // Signal 0 delivers nothing and only asks whether the process exists. An unreaped one still
    // counts as existing, so ESRCH shows that it was collected too.
    QVERIFY(::kill(pid, 0) == -1 && errno == ESRCH);
}

// No limit is given, as the script exits by itself. The text between its square brackets becomes
// the message in the state field, and the program exits with 1.
void TestRecordCommand::failedRecording()
{
    // The ripper's own failure: its message follows the state.
    QTemporaryDir resources;
    QFile launcher(resources.filePath(u"streamripper"_s));
    QVERIFY(launcher.open(QIODevice::WriteOnly));
    launcher.write("#!/bin/sh\nprintf 'error -28 [HTTP:404 Not Found]\\n' >&2\nexit 1\n");
    launcher.close();
    QVERIFY(launcher.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"TUNORA_RESOURCES"_s, resources.path());
    cli.setProcessEnvironment(environment);
    start(cli, {m_address, m_folder.path()});
    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitCode(), 1);
    QCOMPARE(lines(cli).constLast(), u"failed: HTTP:404 Not Found\t\t\t0"_s);
}

void TestRecordCommand::dropsAreRiddenOut_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("back after the drop") << u"cut"_s;
    QTest::newRow("gone for good") << u"gone"_s;
    QTest::newRow("the ripper killed") << u"kill"_s;
}

// The station drops while the command records through the tap, or someone
// kills the ripper: it prints "reconnecting", then "recording" again with
// the count growing (a new ripper, after a short wait, for the kill), and
// ends "stopped"; a station that answers 404 from then on ends it "failed"
// with the tap's sentence.
void TestRecordCommand::dropsAreRiddenOut()
{
    QFETCH(QString, fault);
    const bool goneForGood = fault == u"gone"_s;
    m_server.resetKnobs();
    QTemporaryDir folder;
    QProcess cli;
    start(cli, {m_address, folder.path()});
    QString seen;
    const auto bytesOf = [](const QString &line) { return line.section(u'\t', 3).toLongLong(); };
    const auto lastLine = [&] {
        seen += QString::fromUtf8(cli.readAllStandardOutput());
        const QStringList all = seen.split(u'\n', Qt::SkipEmptyParts);
        return all.isEmpty() ? QString() : all.constLast();
    };
    QTRY_VERIFY_WITH_TIMEOUT(lastLine().startsWith(u"recording\t"_s) && bytesOf(lastLine()) > 16 * 1024, 60000);
    if (goneForGood)
        m_server.setStatusForNext(404, 1000);
    const qint64 ripper = ripperOf(cli.processId());
    QVERIFY(ripper > 0);
    if (fault == u"kill"_s)
        QCOMPARE(::kill(pid_t(ripper), SIGKILL), 0);
    else
        QVERIFY(m_server.cutStreams() > 0);
    if (goneForGood) {
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 1);
        lastLine();
        QVERIFY2(seen.contains(u"\nreconnecting\t"_s), qPrintable(seen));
        QVERIFY2(lastLine().startsWith(u"failed: The station answered with status 404 instead of its stream.\t"_s),
                 qPrintable(seen));
        m_server.resetKnobs();
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(seen.contains(u"\nreconnecting\t"_s) || (lastLine(), false), 30000);
    const qint64 atDrop = bytesOf(seen.section(u"\nreconnecting\t"_s, -1).section(u'\n', 0, 0).prepend(u"x\t"_s));
    QTRY_VERIFY_WITH_TIMEOUT(lastLine().startsWith(u"recording\t"_s) && bytesOf(lastLine()) > atDrop + 16 * 1024,
                             60000);
    // Through the tap a drop costs no ripper; a killed one is replaced.
    QCOMPARE(ripperOf(cli.processId()) != ripper, fault == u"kill"_s);
    ::kill(pid_t(cli.processId()), SIGINT);
    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitCode(), 0);
    QVERIFY2(lastLine().startsWith(u"stopped\t"_s + m_name), qPrintable(seen));
}

// Wrong usage gives status 2; a refused address, or one that leads to no stream, gives 1. The
// message is the whole error output, newline included.
void TestRecordCommand::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    QTest::newRow("nothing") << QStringList() << 2
                             << u"Usage: tunora-cli record ADDRESS FOLDER [--seconds N]\n"_s;
    QTest::newRow("no folder") << QStringList{u"http://127.0.0.1:1/"_s} << 2
                               << u"Usage: tunora-cli record ADDRESS FOLDER [--seconds N]\n"_s;
    QTest::newRow("seconds not a number")
        << QStringList{u"http://127.0.0.1:1/"_s, u"/tmp"_s, u"--seconds"_s, u"soon"_s} << 2
        << u"Usage: tunora-cli record ADDRESS FOLDER [--seconds N]\n"_s;
    // Status 1 and not 2: "-d" fills the place of ADDRESS and is refused as one.
    QTest::newRow("address read as an option")
        << QStringList{u"-d"_s, u"/tmp"_s} << 1 << u"tunora-cli: This is not a stream address.\n"_s;
    QTest::newRow("not a stream address")
        << QStringList{u"ftp://127.0.0.1/"_s, u"/tmp"_s} << 1
        << u"tunora-cli: This is not a stream address.\n"_s;
    // Resolved first: the reason, and no ripper started.
    const QString missing = m_server.baseUrl() + u"/stream/999999"_s;
    QTest::newRow("no such stream") << QStringList{missing, u"/tmp"_s} << 1
                                    << u"tunora-cli: "_s + missing + u": The server answered 404 Not Found.\n"_s;
    const QString localOnly = m_server.baseUrl() + u"/listen/%1/local.pls"_s.arg(m_id);
    QTest::newRow("playlist of local files only") << QStringList{localOnly, u"/tmp"_s} << 1
                                                  << u"tunora-cli: "_s + localOnly + u": The playlist names no stream.\n"_s;
}

void TestRecordCommand::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, message);

    QProcess cli;
    start(cli, args);
    QVERIFY(cli.waitForFinished(10000));
    QCOMPARE(cli.exitCode(), status);
    QCOMPARE(QString::fromUtf8(cli.readAllStandardError()), message);
    // Not even the opening "recording" line may appear, as a refusal comes before any recording.
    QCOMPARE(cli.readAllStandardOutput(), QByteArray());
}

QTEST_GUILESS_MAIN(TestRecordCommand)
#include "tst_record_command.moc"
