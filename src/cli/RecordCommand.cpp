#include "CliCommands.h"

#include "RecordingStatusText.h"
#include "Streamripper.h"

#include <QDir>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

int g_stopPipe[2] = {-1, -1};

extern "C" void requestStop(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_stopPipe[1], &byte, 1);
    errno = savedErrno;
}

// SIGINT and SIGTERM end the recording in order: the handler only writes a
// byte, which the event loop reads.
class StopSignals
{
public:
    template <typename F>
    explicit StopSignals(F onStop)
    {
        if (g_stopPipe[0] < 0
            && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_stopPipe) != 0)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(g_stopPipe[0], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [onStop] {
            char buffer[64];
            while (::read(g_stopPipe[0], buffer, sizeof buffer) > 0) {
            }
            onStop();
        });
        struct sigaction action = {};
        action.sa_handler = requestStop;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGINT, &action, nullptr);
        ::sigaction(SIGTERM, &action, nullptr);
    }

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};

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
    std::fprintf(stderr, "usage: tunora-cli record ADDRESS FOLDER [--seconds N]\n");
    return CliCommands::kUsage;
}

} // namespace

int CliCommands::record(const QStringList &args)
{
    QStringList positional;
    int seconds = 0;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args.at(i) == u"--seconds"_s) {
            bool ok = false;
            seconds = i + 1 < args.size() ? args.at(i + 1).toInt(&ok) : 0;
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
        std::fprintf(stderr, "tunora-cli: %s\n", qPrintable(error));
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
    QTimer everySecond;
    everySecond.setInterval(1000);
    QObject::connect(&everySecond, &QTimer::timeout, &loop, print);
    everySecond.start();
    StopSignals stopSignals([&recording] { recording->stopRip(); });
    if (seconds > 0)
        QTimer::singleShot(seconds * 1000, &loop, [&recording] { recording->stopRip(); });

    print();
    loop.exec();
    return recording->hasFailed() ? kUnreachable : kOk;
}
