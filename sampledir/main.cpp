// tunora-sampledir: runs the sample directory service on 127.0.0.1 until
// interrupted, printing its base address first.
#include "SampleDirectoryServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// The handler writes to end 1 and the event loop watches end 0. Global, because a signal handler
// is passed nothing but the signal's number.
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    // write() may be called from a signal handler, while Qt's functions may not. The result is
    // ignored, as one byte in the pipe is enough to wake the loop.
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tunora-sampledir"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The Tunora sample directory service, on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port to listen on (0 picks a free one; default 8642)."),
                                        QStringLiteral("N"), QStringLiteral("8642"));
    parser.addOption(portOption);
    const QCommandLineOption latencyOption(QStringLiteral("latency"),
                                           QStringLiteral("Milliseconds added to every answer, as a distant server's (default 0)."),
                                           QStringLiteral("MS"), QStringLiteral("0"));
    parser.addOption(latencyOption);
    parser.process(app);

    bool ok = false;
    // Parsed wider than 16 bits, so that 65536 is turned down here; the cast below would wrap it
    // to 0, which means any free port.
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        std::fprintf(stderr, "tunora-sampledir: not a port number: %s\n", qPrintable(parser.value(portOption)));
        return 2;
    }

    const int latency = parser.value(latencyOption).toInt(&ok);
    if (!ok || latency < 0) {
        std::fprintf(stderr, "tunora-sampledir: not a number of milliseconds: %s\n",
                     qPrintable(parser.value(latencyOption)));
        return 2;
    }

    SampleDirectoryServer server;
    // Set before listen(), so that the very first answer is already delayed.
    server.setLatency(latency);
    server.setRequestLogging(false); // serves until stopped: the log would only grow
    if (!server.listen(quint16(port))) {
        std::fprintf(stderr, "tunora-sampledir: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }

    // Quit through the event loop, so the server shuts down in order.
    if (::pipe(signalPipe) != 0)
        return 1;
    QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    // The handlers go in once the pipe is open and the notifier connected. A signal that comes
    // before exec() leaves its byte waiting, and the loop quits soon after it starts.
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    std::printf("%s\n", qPrintable(server.baseUrl()));
    // Output to a pipe or file is buffered in full, so without the flush a parent process waiting
    // for the address would not see it while the service runs.
    std::fflush(stdout);
    return app.exec();
}
