#include "CliCommands.h"

#include "CliOutput.h"
#include "TimedArguments.h"
#include "Localisation.h"
#include "RecordableAddress.h"
#include "Recording.h"
#include "RecordingFactory.h"
#include "ResolveNow.h"
#include "StreamTap.h"
#include "TerminationSignal.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>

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

// STATE, stream name, song, bytes: one line a change, tab-separated.
QString statusLine(const Recording &recording)
{
    QString state;
    if (recording.hasFailed()) {
        const QString message = recording.errorMessage();
        state = message.isEmpty() ? u"failed"_s : u"failed: "_s + message;
    } else if (recording.hasEnded() || recording.state() == Recording::kEnded) {
        state = u"stopped"_s;
    } else {
        // The station dropped and is being reached again: the recording goes on when it is back.
        state = recording.isReconnecting() ? u"reconnecting"_s : u"recording"_s;
    }
    return oneLine(state) + u'\t' + oneLine(recording.streamName()).trimmed() + u'\t'
         + oneLine(recording.currentSong()).trimmed()
         + u'\t' + QString::number(recording.recordedBytes().value_or(0));
}

int usage()
{
    return CliOutput::usageError("record ADDRESS FOLDER [--seconds N]");
}

} // namespace

int CliCommands::record(const QStringList &args)
{
    const std::optional<TimedArguments> parsed = TimedArguments::parse(args);
    if (!parsed)
        return usage();
    const QStringList &positional = parsed->positional;
    const qint64 seconds = parsed->seconds;
    if (positional.size() != 2)
        return usage();
    // An absolute folder: a relative one beginning with "-" would reach the
    // ripper as an option.
    const QString folder = QDir(positional.at(1)).absolutePath();

    // Options and other schemes are refused before anything is fetched.
    const std::optional<QString> typed = RecordableAddress::recordable(positional.at(0));
    if (!typed) {
        CliOutput::printError(L("This is not a stream address."));
        return kUnreachable;
    }
    const ResolveNow resolution = ResolveNow::run(QUrl(*typed));
    if (resolution.addresses.isEmpty()) {
        CliOutput::printError(*typed + u": "_s + resolution.reason);
        return kUnreachable;
    }
    // The ripper reads from the tap: https streams record too, and titles
    // reach file names in UTF-8.
    StreamTap tap;
    // The first stream that a recording program accepts.
    QString error;
    std::unique_ptr<Recording> recording;
    for (const StreamAddress &address : resolution.addresses) {
        // The playlist's name for the stream names an HLS recording, else its host.
        const QString name = address.title.isEmpty() ? address.url.host() : address.title;
        recording = RecordingFactory::create(address, name, folder, &error, &tap);
        if (recording)
            break;
    }
    if (!recording) {
        CliOutput::printError(error);
        return kUnreachable;
    }

    QString printed;
    const auto printIfChanged = [&] {
        const QString line = statusLine(*recording);
        if (line == printed)
            return;
        printed = line;
        std::printf("%s\n", printed.toUtf8().constData());
        std::fflush(stdout);
    };
    QEventLoop loop;
    QObject::connect(recording.get(), &Recording::changed, &loop, printIfChanged);
    QObject::connect(recording.get(), &Recording::ended, &loop, [&] {
        printIfChanged();
        loop.quit();
    });
    // The time limit is counted here, not by a timer of its own: a timer
    // takes at most 2^31 ms, and --seconds may be any length.
    const QDeadlineTimer limit = seconds > 0 ? QDeadlineTimer(std::chrono::seconds(seconds))
                                             : QDeadlineTimer(QDeadlineTimer::Forever);
    QTimer check;
    check.setInterval(std::chrono::milliseconds(std::clamp<qint64>(seconds * 1000, 1, 1000)));
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (limit.hasExpired() && recording->state() == Recording::kRunning)
            recording->stopRip();
    });
    check.start();
    // SIGINT and SIGTERM end the recording in order.
    if (auto *stopSignals = TerminationSignal::install(&loop, {SIGINT, SIGTERM}))
        QObject::connect(stopSignals, &TerminationSignal::terminationRequested, &loop,
                         [&recording] { recording->stopRip(); });

    printIfChanged();
    loop.exec();
    return recording->hasFailed() ? kUnreachable : kOk;
}
