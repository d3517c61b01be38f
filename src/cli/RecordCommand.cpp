#include "CliCommands.h"

#include "CliOutput.h"
#include "RecordingStatusText.h"
#include "Streamripper.h"
#include "TerminationSignal.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// One output line per status: the ripper's texts may hold line ends of their own.
QString oneLine(QString text)
{
    for (QChar &c : text) {
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    }
    return text;
}

int usage()
{
    return CliOutput::usageError("record ADDRESS FOLDER [--seconds N]");
}

} // namespace

int CliCommands::record(const QStringList &args)
{
    QStringList positional;
    qint64 seconds = 0;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args.at(i) == u"--seconds"_s) {
            bool ok = false;
            seconds = i + 1 < args.size() ? args.at(i + 1).toLongLong(&ok) : 0;
            if (!ok || seconds <= 0)
                return usage();
            ++i;
        } else {
            positional << args.at(i);
        }
    }
    if (positional.size() != 2)
        return usage();
    // An absolute folder: a relative one beginning with "-" would reach the
    // ripper as an option.
    const QString folder = QDir(positional.at(1)).absolutePath();

    QString error;
    std::unique_ptr<Streamripper> recording = Streamripper::create(positional.at(0), folder, &error);
    if (!recording) {
        CliOutput::printError(error);
        return kUnreachable;
    }

    QString printed;
    const auto print = [&] {
        const RecordingStatusText text = recording->currentState();
        printed = oneLine(text.firstLine) + u'\t' + oneLine(text.secondLine);
        std::printf("%s\n", printed.toUtf8().constData());
        std::fflush(stdout);
    };
    const auto printIfChanged = [&] {
        const RecordingStatusText text = recording->currentState();
        if (oneLine(text.firstLine) + u'\t' + oneLine(text.secondLine) != printed)
            print();
    };

    QEventLoop loop;
    QObject::connect(recording.get(), &Streamripper::changed, &loop, printIfChanged);
    QObject::connect(recording.get(), &Streamripper::ended, &loop, &QEventLoop::quit);
    // The time limit is counted here, not by a timer of its own: a timer
    // takes at most 2^31 ms, and --seconds may be any length.
    const QDeadlineTimer limit = seconds > 0 ? QDeadlineTimer(std::chrono::seconds(seconds))
                                             : QDeadlineTimer(QDeadlineTimer::Forever);
    QTimer check;
    check.setInterval(std::chrono::milliseconds(std::clamp<qint64>(seconds * 1000, 1, 1000)));
    qint64 lastPrint = 0;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (limit.hasExpired() && recording->state() == Streamripper::kRunning)
            recording->stopRip();
        if (clock.elapsed() - lastPrint >= 1000) {
            lastPrint = clock.elapsed();
            print();
        }
    });
    check.start();
    // SIGINT and SIGTERM end the recording in order.
    if (auto *stopSignals = TerminationSignal::install(&loop, {SIGINT, SIGTERM}))
        QObject::connect(stopSignals, &TerminationSignal::terminationRequested, &loop,
                         [&recording] { recording->stopRip(); });

    print();
    loop.exec();
    return recording->hasFailed() ? kUnreachable : kOk;
}
