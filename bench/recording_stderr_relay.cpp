// How fast TNTaskWrapper hands a child's standard error on, and how long the
// event loop stalls meanwhile. A child writes 100 MiB of ripper-like status
// lines to standard error, one small write per line; beside it, `cat` of the
// same bytes to /dev/null and the child writing to /dev/null by itself.
// Prints figures; asserts nothing.
#include "RipperStatusParser.h"
#include "TNTaskWrapper.h"
#include "TNTaskWrapperController.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryFile>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The program plays both parts: started with --child and a byte count it writes the status lines,
// otherwise it measures. main first takes two baselines, cat and the child alone, and then calls
// relay twice, without and with status parsing. There the program starts itself through
// TNTaskWrapper, and a Counter tallies what the wrapper delivers while an event loop runs until
// the finish signal. The runs share one byte total, so their rates can be compared.
constexpr qint64 kTotalBytes = 100LL * 1024 * 1024;
const QByteArray kLine = "[ripping...    ] Artist Name - Some Title [  1.01M]\r";

// Child mode: the status lines, one write(2) each, to standard error.
int writeLines(qint64 total)
{
    qint64 written = 0;
    while (written < total) {
        // The last line is cut so that the total is exact: 104,857,600 bytes make 2,016,492 lines
        // of 52 bytes and a final piece of 16.
        const qint64 n = std::min<qint64>(kLine.size(), total - written);
        if (::write(STDERR_FILENO, kLine.constData(), size_t(n)) != n)
            return 1;
        written += n;
    }
    return 0;
}

// Receives the wrapper's callbacks. Standard error is counted and, if asked for, also parsed, so
// the difference between two runs shows the cost of parsing. relay reads the public fields once
// its loop has ended.
class Counter : public TNTaskWrapperController
{
public:
    explicit Counter(bool parse) : m_parse(parse) {}

    void appendOutputWithString(TNTaskWrapper *, const QString &) override {}
    void appendErrorWithString(TNTaskWrapper *, const QString &text) override
    {
        ++chunks;
        characters += text.size();
        if (m_parse)
            parser.parse(text, progress);
    }
    void processStarted(TNTaskWrapper *) override {}
    void processFinishedWithTerminationStatus(TNTaskWrapper *, int s) override
    {
        status = s;
        finished = true;
    }

    qint64 chunks = 0;
    qint64 characters = 0;
    // Stays -1 until the finish callback stores the child's status.
    int status = -1;
    bool finished = false;
    RipperStatusParser parser;
    RipperProgress progress;

private:
    bool m_parse;
};

double seconds(qint64 ns)
{
    return double(ns) / 1e9;
}

double mibPerSecond(qint64 bytes, qint64 ns)
{
    return double(bytes) / (1024.0 * 1024.0) / seconds(ns);
}

// Covers starting the process, its work and its exit. Callers send the heavy output to the null
// device, so QProcess has none of it to collect and the figure stays that of the child.
qint64 runToEnd(QProcess &process)
{
    QElapsedTimer clock;
    clock.start();
    process.start();
    process.waitForFinished(-1);
    return clock.nsecsElapsed();
}

void relay(const QString &self, bool parse)
{
    // Declared before the wrapper, which is given its address, and so destroyed after it.
    Counter counter(parse);
    auto wrapper = TNTaskWrapper::create(&counter, TNTaskWrapper::kNoDescriptor,
                                         TNTaskWrapper::kNoDescriptor,
                                         TNTaskWrapper::kNoDescriptor, QString(), std::nullopt,
                                         {self, u"--child"_s, QString::number(kTotalBytes)});
    // A 1 ms precise timer: the widest gap between its ticks is the longest
    // time the loop could not serve anything else.
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    // An idle loop gives gaps of about 1 ms; a callback that holds the loop for 40 ms shows up as
    // a gap of at least that.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });

    QEventLoop loop;
    QObject::connect(wrapper.get(), &TNTaskWrapper::processFinishedNotification, &loop,
                     &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    // Both the gap clock and the probe start before the child, so time spent inside startProcess()
    // counts towards the first gap.
    sinceTick.start();
    probe.start();
    if (!wrapper->startProcess()) {
        std::printf("cannot start the child: %s\n", qPrintable(wrapper->launchError()));
        return;
    }
    loop.exec();
    const qint64 elapsed = clock.nsecsElapsed();
    probe.stop();

    // Characters divided by chunks is the mean chunk size; with no chunks it prints 0 instead of
    // dividing by zero.
    std::printf("%-34s %7.3f s  %8.1f MiB/s  %9lld chunks (%.0f bytes each)  "
                "longest event-loop stall %.1f ms  status %d\n",
                parse ? "TNTaskWrapper relay + status parse" : "TNTaskWrapper relay",
                seconds(elapsed), mibPerSecond(kTotalBytes, elapsed), qlonglong(counter.chunks),
                counter.chunks ? double(counter.characters) / double(counter.chunks) : 0.0,
                double(longestGap) / 1e6, counter.status);
    // Characters can be held against bytes because the status lines are pure ASCII, one byte to a
    // character.
    if (counter.characters != kTotalBytes)
        std::printf("  (%lld characters arrived, %lld were written)\n", qlonglong(counter.characters),
                    qlonglong(kTotalBytes));
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the measuring code, or each child would run the whole benchmark and start
    // children of its own.
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return writeLines(std::atoll(argv[2]));

    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    std::printf("%lld bytes (%.0f MiB) of status lines, written %lld bytes at a time\n",
                qlonglong(kTotalBytes), double(kTotalBytes) / (1024.0 * 1024.0),
                qlonglong(kLine.size()));

    // The same bytes in a file, for cat.
    QTemporaryFile file;
    if (!file.open())
        return 1;
    {
        // Whole lines up to at least 1 MiB, here 20,165 lines or 1,048,580 bytes. As a block ends
        // at a line end, writing it repeatedly and cutting the last one gives the same bytes as
        // the child writes.
        QByteArray block;
        while (block.size() < 1024 * 1024)
            block += kLine;
        qint64 left = kTotalBytes;
        while (left > 0) {
            const qint64 n = std::min<qint64>(left, block.size());
            file.write(block.constData(), n);
            left -= n;
        }
        // The file stays open, since closing is left to its destructor, so buffered bytes must be
        // pushed out here for cat to see them all.
        file.flush();
    }

    QProcess cat;
    cat.setProgram(u"cat"_s);
    cat.setArguments({file.fileName()});
    cat.setStandardOutputFile(QProcess::nullDevice());
    const qint64 catTime = runToEnd(cat);
    std::printf("%-34s %7.3f s  %8.1f MiB/s\n", "cat to /dev/null", seconds(catTime),
                mibPerSecond(kTotalBytes, catTime));

    QProcess alone;
    alone.setProgram(self);
    alone.setArguments({u"--child"_s, QString::number(kTotalBytes)});
    alone.setStandardErrorFile(QProcess::nullDevice());
    const qint64 aloneTime = runToEnd(alone);
    std::printf("%-34s %7.3f s  %8.1f MiB/s\n", "child writing to /dev/null", seconds(aloneTime),
                mibPerSecond(kTotalBytes, aloneTime));

    relay(self, false);
    relay(self, true);
    return 0;
}
