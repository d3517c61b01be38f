/*
 * Starts real shell children through TNTaskWrapper and compares what its controller hears with
 * what the script did: text, order, exit status and the end of the process. CallLog puts the
 * callbacks into one list, so order across both streams, the start and the end can be checked.
 * Small scripts are written into a shared temporary folder and started with default settings,
 * unless a test is about those settings. Output and process ends arrive through the event loop, so
 * tests must let it run before they compare. Where order matters, a script blocks on reading its
 * input and the test releases it, so the result does not hang on timing.
 */
#include "TNTaskWrapper.h"
#include "TNTaskWrapperController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Generous: these waits only have to end at all on a loaded machine.
constexpr int kWaitMs = 20000;

// Reaped and gone: not even a zombie is left under this number.
bool processGone(pid_t pid)
{
    // Signal 0 delivers nothing and only looks the process up. The errno check matters: a failure
    // with EPERM would mean that the process still exists.
    return ::kill(pid, 0) == -1 && errno == ESRCH;
}

// Writes down every call, in order.
class CallLog : public TNTaskWrapperController
{
public:
    void appendOutputWithString(TNTaskWrapper *, const QString &text) override
    {
        out << text;
        // QString treats null and empty as equal in comparisons, so a null text gets a marker of
        // its own here. The out list keeps the text as it came, for tests that look at isNull
        // themselves.
        calls << u"out:"_s + (text.isNull() ? u"<absent>"_s : text);
    }
    void appendErrorWithString(TNTaskWrapper *, const QString &text) override
    {
        err << text;
        calls << u"err:"_s + (text.isNull() ? u"<absent>"_s : text);
    }
    void processStarted(TNTaskWrapper *wrapper) override
    {
        calls << u"started"_s;
        // Taken inside the callback, since the point is whether a child already exists at the
        // moment of this call, not after startProcess has returned.
        childExistedAtStart = wrapper->task() != nullptr;
    }
    void processFinishedWithTerminationStatus(TNTaskWrapper *, int status) override
    {
        calls << u"finished:"_s + QString::number(status);
        ++finishedCount;
    }

    // One list for both streams, start and end; out and err hold one entry per call, so they also
    // show where the chunks were cut.
    QStringList calls;
    QStringList out;
    QStringList err;
    int finishedCount = 0;
    // Starts as true so that a test expecting false also fails when processStarted was never
    // called.
    bool childExistedAtStart = true;
};

} // namespace

class TestTNTaskWrapper : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void runsAChildToItsEnd_data();
    void runsAChildToItsEnd();
    void childEndsBeforeItsStreams();
    void streamsEndBeforeTheChild();
    void chunksAreDeliveredAsRead();
    void encodings_data();
    void encodings();
    void charactersSplitBetweenReads_data();
    void charactersSplitBetweenReads();
    void workingDirectoryAndEnvironment_data();
    void workingDirectoryAndEnvironment();
    void launchFailures_data();
    void launchFailures();
    void terminate();
    void childIgnoringTerminationIsKilled_data();
    void childIgnoringTerminationIsKilled();
    void stopProcessWhileTheChildRuns();
    void wrapperOutlivesItsCreator();
    void callerSuppliedOutputIsNotRead();

private:
    QString script(const QString &body);
    std::shared_ptr<TNTaskWrapper> wrap(CallLog *log, const QStringList &arguments);

    // Shared by all test functions and data rows, and removed with its contents when the test
    // object goes.
    QTemporaryDir m_dir;
    int m_scripts = 0;
};

// The running number keeps a later script from overwriting an earlier one. Closing the file
// flushes the text and ends the write access before anything executes it, and the execute
// permission lets the path itself be the program. A file that can't be opened gives an empty path.
QString TestTNTaskWrapper::script(const QString &body)
{
    const QString path = m_dir.filePath(u"child%1.sh"_s.arg(++m_scripts));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("#!/bin/sh\n" + body.toUtf8() + '\n');
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// With no descriptors of the caller's own, the wrapper reads both output streams itself. The empty
// folder and the absent environment mean that the child inherits both. The log goes in as a plain
// pointer, so tests declare it before the wrapper.
std::shared_ptr<TNTaskWrapper> TestTNTaskWrapper::wrap(CallLog *log, const QStringList &arguments)
{
    return TNTaskWrapper::create(log, TNTaskWrapper::kNoDescriptor, TNTaskWrapper::kNoDescriptor,
                                 TNTaskWrapper::kNoDescriptor, QString(), std::nullopt, arguments);
}

void TestTNTaskWrapper::runsAChildToItsEnd_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    QTest::newRow("silent, status 0") << u"exit 0"_s << 0 << QString() << QString();
    QTest::newRow("status 3") << u"exit 3"_s << 3 << QString() << QString();
    QTest::newRow("status 255") << u"exit 255"_s << 255 << QString() << QString();
    // The shell signals itself. The expected status is the bare signal number 15, not the 143 (128
    // + 15) a shell would report, so the status alone can't tell this from "exit 15".
    QTest::newRow("killed by SIGTERM") << u"kill -TERM $$"_s << 15 << QString() << QString();
    QTest::newRow("both streams")
        << u"echo out1; echo err1 >&2; echo out2; echo err2 >&2; exit 1"_s << 1
        << u"out1\nout2\n"_s << u"err1\nerr2\n"_s;
    // The bytes 377 and 376 (octal) can't occur in UTF-8, so the controller gets a null text
    // rather than replacement characters.
    QTest::newRow("not UTF-8") << u"printf '\\377\\376'"_s << 0 << u"<absent>"_s << QString();
}

void TestTNTaskWrapper::runsAChildToItsEnd()
{
    QFETCH(QString, body);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);

    CallLog log;
    auto wrapper = wrap(&log, {script(body)});
    QSignalSpy notified(wrapper.get(), &TNTaskWrapper::processFinishedNotification);
    QVERIFY(wrapper->startProcess());
    // The start is reported before startProcess returns, with no turn of the event loop needed.
    // value(0) gives an empty string on an empty list, so a missing call fails the comparison
    // instead of asserting.
    QCOMPARE(log.calls.value(0), u"started"_s);
    QVERIFY(!log.childExistedAtStart);

    QVERIFY(notified.wait());
    QCOMPARE(log.finishedCount, 1);
    QCOMPARE(log.calls.constLast(), u"finished:%1"_s.arg(status));
    QVERIFY(wrapper->stdoutEmpty() && wrapper->stderrEmpty() && wrapper->taskDidTerminate());
    QVERIFY(!wrapper->wasStopped()); // nobody asked it to end

    // How many chunks arrive depends on the reads: "out1" and "out2" may come together or apart.
    // Only the joined text is certain.
    QString gotOut;
    for (const QString &chunk : std::as_const(log.out))
        gotOut += chunk.isNull() ? u"<absent>"_s : chunk;
    QCOMPARE(gotOut, out);
    QCOMPARE(log.err.join(QString()), err);

    QCOMPARE(notified.size(), 1);
    QCOMPARE(notified.at(0).at(0).value<QProcess *>(), wrapper->task());
    QCOMPARE(notified.at(0).at(1).toInt(), status);

    // A second wind-up, and a stop request after the end, change nothing.
    wrapper->stopProcess();
    wrapper->terminate();
    QCOMPARE(log.finishedCount, 1);
    QCOMPARE(notified.size(), 1);
}

// A grandchild keeps both pipes open after the child has gone: nothing is
// wound up until it has closed them, and what it writes still arrives.
void TestTNTaskWrapper::childEndsBeforeItsStreams()
{
    // A shell without job control gives a background job /dev/null as its standard input. The
    // script therefore first copies the real input to descriptor 3, and the grandchild reads from
    // there.
    CallLog log;
    // The grandchild waits for the end of the child's standard input, which
    // is closed when the child's end has been noticed.
    auto wrapper = wrap(&log, {script(u"exec 3<&0\necho early\n"
                                      "( read line <&3; echo late; echo late-err >&2 ) &\n"
                                      "exit 7"_s)});
    QVERIFY(wrapper->startProcess());
    bool streamsOpenAtChildEnd = false;
    // Connected only after the start, because task() has no process before it.
    connect(wrapper->task(), &QProcess::finished, this, [&] {
        log.calls << u"child ended"_s;
        streamsOpenAtChildEnd = !wrapper->stdoutEmpty() && !wrapper->stderrEmpty();
    });
    QTRY_COMPARE(log.finishedCount, 1);

    QVERIFY(streamsOpenAtChildEnd);
    const qsizetype childEnded = log.calls.indexOf(u"child ended"_s);
    // Index 0 is the start, and -1 would mean that the end was never seen. The two checks below
    // fail for missing text as well, since its index would be -1.
    QVERIFY(childEnded > 0);
    QVERIFY(log.calls.indexOf(u"out:late\n"_s) > childEnded);
    QVERIFY(log.calls.indexOf(u"err:late-err\n"_s) > childEnded);
    QCOMPARE(log.calls.constLast(), u"finished:7"_s);
    QCOMPARE(log.out.join(QString()), u"early\nlate\n"_s);
}

// Both streams end first: the wind-up waits for the child's end.
void TestTNTaskWrapper::streamsEndBeforeTheChild()
{
    CallLog log;
    // The exec without a program closes both outputs in the shell itself, which then stays alive
    // in read until it gets a line.
    auto wrapper = wrap(&log, {script(u"exec >&- 2>&-\nread line\nexit 5"_s)});
    QVERIFY(wrapper->startProcess());
    QTRY_VERIFY(wrapper->stdoutEmpty() && wrapper->stderrEmpty());
    QVERIFY(!wrapper->taskDidTerminate());
    QCOMPARE(log.finishedCount, 0);

    wrapper->appendInput(u"go\n"_s);
    QTRY_COMPARE(log.finishedCount, 1);
    // Exactly two calls: a stream that ends without having carried text produces no append call.
    QCOMPARE(log.calls, QStringList({u"started"_s, u"finished:5"_s}));
}

void TestTNTaskWrapper::chunksAreDeliveredAsRead()
{
    CallLog log;
    // Each read holds the child until the test has seen the chunk before it, so two writes can't
    // merge into one read. "par" has no line end and must still arrive at once: the wrapper does
    // not collect lines.
    auto wrapper = wrap(&log, {script(u"printf 'one\\ntwo\\n'\nread x\nprintf 'par'\nread x\n"
                                      "printf 'tial\\n'"_s)});
    QVERIFY(wrapper->startProcess());
    QTRY_COMPARE(log.out.size(), 1);
    wrapper->appendInput(u"\n"_s);
    QTRY_COMPARE(log.out.size(), 2);
    wrapper->appendInput(u"\n"_s);
    QTRY_COMPARE(log.finishedCount, 1);
    QCOMPARE(log.out, QStringList({u"one\ntwo\n"_s, u"par"_s, u"tial\n"_s}));
}

void TestTNTaskWrapper::encodings_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("inputEncoding");
    QTest::addColumn<int>("outputEncoding");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("out");

    QTest::newRow("UTF-8 both ways") << u"head -n 1"_s << int(QStringConverter::Utf8)
                                     << int(QStringConverter::Utf8) << u"h\u00e9llo\n"_s
                                     << u"h\u00e9llo\n"_s;
    // Octal 351 is the byte e9, which is é in Latin-1 but incomplete as UTF-8, so this row fails
    // if the output setting is ignored.
    QTest::newRow("Latin-1 output") << u"printf '\\351\\n'"_s << int(QStringConverter::Utf8)
                                    << int(QStringConverter::Latin1) << QString() << u"\u00e9\n"_s;
    // od shows the bytes the child received: e9 0a. Sent as UTF-8, é would have been c3 a9, and
    // head would have cut the input after those two.
    QTest::newRow("Latin-1 input") << u"head -c 2 | od -An -tx1"_s << int(QStringConverter::Latin1)
                                   << int(QStringConverter::Utf8) << u"\u00e9\n"_s << u" e9 0a\n"_s;
}

void TestTNTaskWrapper::encodings()
{
    QFETCH(QString, body);
    QFETCH(int, inputEncoding);
    QFETCH(int, outputEncoding);
    QFETCH(QString, input);
    QFETCH(QString, out);

    CallLog log;
    auto wrapper = wrap(&log, {script(body)});
    QCOMPARE(wrapper->inputStringEncoding(), QStringConverter::Utf8);
    QCOMPARE(wrapper->outputStringEncoding(), QStringConverter::Utf8);
    // Set before the start, so that no byte passes under the default encoding.
    wrapper->setInputStringEncoding(QStringConverter::Encoding(inputEncoding));
    wrapper->setOutputStringEncoding(QStringConverter::Encoding(outputEncoding));
    QVERIFY(wrapper->startProcess());
    // A null input marks a row whose child reads nothing.
    if (!input.isNull())
        wrapper->appendInput(input);
    QTRY_COMPARE(log.finishedCount, 1);
    QCOMPARE(log.out.join(QString()), out);
}

// A character whose bytes the child writes in two parts, flushed apart,
// arrives whole with the second chunk. Invalid bytes still give a null text,
// and nothing of them spoils the next chunk.
void TestTNTaskWrapper::charactersSplitBetweenReads_data()
{
    QTest::addColumn<QString>("first"); // printf formats
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("toStderr");
    QTest::addColumn<QStringList>("chunks");

    // Octal 303 and 251 are c3 a9, the two bytes of é. The first chunk is only "a"; c3 is held
    // back until a9 completes it.
    QTest::newRow("two bytes, split after one")
        << u"a\\303"_s << u"\\251\\n"_s << false << QStringList{u"a"_s, u"\u00e9\n"_s};
    QTest::newRow("three bytes, split after two")
        << u"b\\342\\202"_s << u"\\254\\n"_s << false << QStringList{u"b"_s, u"\u20ac\n"_s};
    // The split is f0 | 9f 98 80, sent through standard error to show that this stream holds back
    // partial characters too.
    QTest::newRow("four bytes, split after one, standard error")
        << u"c\\360"_s << u"\\237\\230\\200\\n"_s << true
        << QStringList{u"c"_s, u"\U0001F600\n"_s};
    // The first read has ff, which is invalid, and c3, which could begin a character. The whole
    // chunk becomes null and c3 is dropped with it; kept, it would have spoiled the following "e".
    QTest::newRow("invalid bytes, then text")
        << u"\\377\\303"_s << u"e\\n"_s << false << QStringList{u"<absent>"_s, u"e\n"_s};
}

void TestTNTaskWrapper::charactersSplitBetweenReads()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, toStderr);
    QFETCH(QStringList, chunks);

    CallLog log;
    const QString redirect = toStderr ? u" >&2"_s : QString();
    const QString body = u"printf '%1'%3\nread x\nprintf '%2'%3"_s.arg(first, second, redirect);
    auto wrapper = wrap(&log, {script(body)});
    QVERIFY(wrapper->startProcess());
    // A reference, not a copy: the list grows while the event loop runs below.
    const QStringList &got = toStderr ? log.err : log.out;
    // The first part has been read (its complete characters have arrived).
    QTRY_COMPARE(got.size(), 1);
    wrapper->appendInput(u"\n"_s);
    QTRY_COMPARE(log.finishedCount, 1);
    QStringList shown;
    for (const QString &chunk : got)
        shown << (chunk.isNull() ? u"<absent>"_s : chunk);
    QCOMPARE(shown, chunks);
    QVERIFY((toStderr ? log.out : log.err).isEmpty());
}

void TestTNTaskWrapper::workingDirectoryAndEnvironment_data()
{
    QTest::addColumn<bool>("inherit");
    QTest::newRow("given") << false;
    QTest::newRow("inherited") << true;
}

void TestTNTaskWrapper::workingDirectoryAndEnvironment()
{
    QFETCH(bool, inherit);
    // The two sources hold different values for the same name, so the child's output tells which
    // environment it got.
    qputenv("TUNORA_PROBE", "inherited");
    QProcessEnvironment environment;
    environment.insert(u"TUNORA_PROBE"_s, u"given"_s);
    // The temporary folder may lie behind a symbolic link, while pwd prints the resolved path.
    const QString folder = QDir(m_dir.path()).canonicalPath();

    CallLog log;
    auto wrapper = TNTaskWrapper::create(
        &log, TNTaskWrapper::kNoDescriptor, TNTaskWrapper::kNoDescriptor,
        TNTaskWrapper::kNoDescriptor, inherit ? QString() : folder,
        inherit ? std::nullopt : std::optional(environment),
        {u"/bin/sh"_s, u"-c"_s, u"pwd; echo \"$TUNORA_PROBE\""_s});
    QVERIFY(wrapper->startProcess());
    QTRY_COMPARE(log.finishedCount, 1);
    const QString expectedFolder = inherit ? QDir::currentPath() : folder;
    QCOMPARE(log.out.join(QString()),
             expectedFolder + (inherit ? u"\ninherited\n"_s : u"\ngiven\n"_s));
}

void TestTNTaskWrapper::launchFailures_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Created without any execute permission, so the file exists but can't be run.
    const QString notExecutable = m_dir.filePath(u"plain.txt"_s);
    QFile file(notExecutable);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("exit 0\n");
    file.close();

    QTest::newRow("no program") << QStringList();
    QTest::newRow("missing program") << QStringList{m_dir.filePath(u"missing"_s), u"x"_s};
    QTest::newRow("not executable") << QStringList{notExecutable};
}

void TestTNTaskWrapper::launchFailures()
{
    QFETCH(QStringList, arguments);
    CallLog log;
    auto wrapper = wrap(&log, arguments);
    QVERIFY(!wrapper->startProcess());
    QVERIFY(!wrapper->launchError().isEmpty());
    // The controller hears of the start even when the launch fails, and no end call follows. A
    // caller learns of the failure from the return value and launchError.
    QCOMPARE(log.calls, QStringList{u"started"_s});

    // No reference to itself is held: letting go destroys it, and nothing
    // more reaches the controller.
    QPointer<TNTaskWrapper> alive(wrapper.get());
    wrapper.reset();
    QTRY_VERIFY(alive.isNull());
    QCOMPARE(log.calls, QStringList{u"started"_s});
}

void TestTNTaskWrapper::terminate()
{
    CallLog log;
    // exec replaces the shell with cat, so the signal reaches the process that holds the pipes and
    // no second one is left behind.
    auto wrapper = wrap(&log, {script(u"exec cat"_s)});
    wrapper->terminate(); // not started: nothing happens
    QVERIFY(log.calls.isEmpty());
    QVERIFY(wrapper->startProcess());
    wrapper->appendInput(u"echo\n"_s);
    QTRY_COMPARE(log.out.join(QString()), u"echo\n"_s);
    wrapper->terminate();
    QTRY_COMPARE(log.finishedCount, 1);
    QCOMPARE(log.calls.constLast(), u"finished:15"_s);
    // Status 15 also appears when a child signals itself, and there wasStopped is false. This flag
    // is what tells the two apart.
    QVERIFY(wrapper->wasStopped());
}

// SIGTERM ignored: killed once the bound has passed, on a stop request and
// when the wrapper goes while the child runs. Either way nothing is left.
void TestTNTaskWrapper::childIgnoringTerminationIsKilled_data()
{
    QTest::addColumn<bool>("destroyWrapper");
    QTest::newRow("terminate") << false;
    QTest::newRow("wrapper destroyed") << true;
}

void TestTNTaskWrapper::childIgnoringTerminationIsKilled()
{
    QFETCH(bool, destroyWrapper);
    CallLog log;
    // The marker file is created after the trap, so its existence proves that SIGTERM is already
    // ignored. The sleep far outlasts the waits, so the child can't pass the test by ending on its
    // own.
    const QString path = script(u"trap '' TERM\n: > \"$0.ready\"\nexec sleep 300"_s);
    auto wrapper = wrap(&log, {path});
    QCOMPARE(wrapper->killAfter(), std::chrono::milliseconds(5000));
    wrapper->setKillAfter(std::chrono::milliseconds(200));
    QVERIFY(wrapper->startProcess());
    // Kept now, because the process object may be deleted before the last check.
    const auto pid = pid_t(wrapper->task()->processId());
    QVERIFY(pid > 0);
    // The signal is ignored from here on (and by sleep, which inherits that).
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path + u".ready"_s), kWaitMs);

    if (destroyWrapper) {
        const QPointer<QProcess> task(wrapper->task());
        const QPointer<TNTaskWrapper> alive(wrapper.get());
        wrapper->stopProcess(); // wound up while the child runs: lets go of itself
        wrapper.reset();
        QTRY_VERIFY(alive.isNull());
        // The wrapper is gone but the child is still there, within its 200 ms. The later kill and
        // the reaping therefore can't depend on the wrapper being alive.
        QVERIFY(!processGone(pid));
        // Reaped, then deleted.
        QTRY_VERIFY_WITH_TIMEOUT(task.isNull(), kWaitMs);
        QCOMPARE(log.finishedCount, 0);
    } else {
        wrapper->terminate();
        QTRY_COMPARE_WITH_TIMEOUT(log.finishedCount, 1, kWaitMs);
        // SIGKILL as the status shows that the first request had no effect and the bound did the
        // work.
        QCOMPARE(log.calls.constLast(), u"finished:%1"_s.arg(SIGKILL));
        QVERIFY(wrapper->wasStopped());
    }
    QVERIFY(processGone(pid));
}

// Wound up by hand while the child runs: no end call (there is no status
// yet), one notification, and the child is asked to end.
void TestTNTaskWrapper::stopProcessWhileTheChildRuns()
{
    CallLog log;
    auto wrapper = wrap(&log, {script(u"exec cat"_s)});
    QSignalSpy notified(wrapper.get(), &TNTaskWrapper::processFinishedNotification);
    QVERIFY(wrapper->startProcess());
    // Made before the stop request, so that the child's end can't be missed.
    QSignalSpy childEnded(wrapper->task(), &QProcess::finished);
    wrapper->stopProcess();
    QCOMPARE(notified.size(), 1);
    // The notification is sent before stopProcess returns, with -1 in place of the status that
    // doesn't exist yet.
    QCOMPARE(notified.at(0).at(1).toInt(), -1);
    QVERIFY(childEnded.wait());
    // Looked at only after the child has really ended, since a late end call could come just then.
    QCOMPARE(log.finishedCount, 0);
}

void TestTNTaskWrapper::wrapperOutlivesItsCreator()
{
    CallLog log;
    auto wrapper = wrap(&log, {script(u"read x; echo done"_s)});
    QVERIFY(wrapper->startProcess());
    QPointer<TNTaskWrapper> alive(wrapper.get());
    wrapper.reset();
    // Carries out pending deferred deletions at once. Without this, the next check could pass
    // merely because a deletion was still queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(alive);

    alive->appendInput(u"\n"_s);
    // The wrapper keeps itself alive while the child runs and lets go after winding up, so its
    // disappearance also means that the calls below are complete.
    QTRY_VERIFY(alive.isNull());
    QCOMPARE(log.calls, QStringList({u"started"_s, u"out:done\n"_s, u"finished:0"_s}));
}

// An output destination of the caller's own is handed to the child and not read.
void TestTNTaskWrapper::callerSuppliedOutputIsNotRead()
{
    const QString path = m_dir.filePath(u"output.txt"_s);
    // O_CLOEXEC keeps this descriptor number from leaking into the child; the copy that becomes
    // its standard output does not carry the flag. The descriptor stays the test's own to close.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    QVERIFY(fd >= 0);
    CallLog log;
    auto wrapper = TNTaskWrapper::create(&log, TNTaskWrapper::kNoDescriptor, fd,
                                         TNTaskWrapper::kNoDescriptor, QString(), std::nullopt,
                                         {script(u"echo to-file; echo to-pipe >&2"_s)});
    QVERIFY(wrapper->startProcess());
    QTRY_COMPARE(log.finishedCount, 1);
    ::close(fd);
    QCOMPARE(log.out, QStringList());
    // Standard error had no descriptor of the caller's, so it is still read as usual.
    QCOMPARE(log.err.join(QString()), u"to-pipe\n"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("to-file\n"));
}

// QProcess needs an event loop but no display, so an application without a GUI is enough.
QTEST_GUILESS_MAIN(TestTNTaskWrapper)
#include "tst_tntaskwrapper.moc"
