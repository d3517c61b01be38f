#include "ApplicationShell.h"
#include "ApplicationStart.h"
#include "DirectoryChoice.h"
#include "LaunchLocations.h"
#include "SingleInstance.h"
#include "TunoraController.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#include <chrono>
#include <cstdio>

namespace {

// With TUNORA_STARTUP_TRACE set, the start-up benchmark reads on stderr when
// the genres and the first list are on screen (and the ones kept from the
// last start, when there are): the steady clock, once the events queued with
// them (their repaint) have run.
void traceStartUp(TunoraController *controller)
{
    if (qEnvironmentVariableIsEmpty("TUNORA_STARTUP_TRACE"))
        return;
    const auto trace = [controller](const char *what) {
        QMetaObject::invokeMethod(controller, [what] {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::fprintf(stderr, "tunora-startup %s %lld\n", what,
                         static_cast<long long>(std::chrono::nanoseconds(now).count()));
        }, Qt::QueuedConnection);
    };
    QObject::connect(controller, &TunoraController::keptFrontPageShown, controller,
                     [trace] { trace("kept-shown"); }, Qt::SingleShotConnection);
    QObject::connect(controller, &TunoraController::interfaceReady, controller,
                     [trace] { trace("genres-shown"); }, Qt::SingleShotConnection);
    QObject::connect(controller, &TunoraController::directoryShown, controller,
                     [trace] { trace("list-shown"); }, Qt::SingleShotConnection);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ApplicationStart::setUp();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tunora, a radio directory browser and recorder."));
    parser.addHelpOption();
    const QCommandLineOption directoryOption(
        QStringLiteral("directory"),
        QStringLiteral("The directory to browse: radio-browser, icecast, sample, or the address of "
                       "a directory serving the classic pages."),
        QStringLiteral("VALUE"));
    parser.addOption(directoryOption);
    parser.addPositionalArgument(
        QStringLiteral("locations"),
        QStringLiteral("Playlist files to import into My stations, or the http, https or icy address of a "
                       "station to play."),
        QStringLiteral("[FILE|ADDRESS...]"));
    parser.process(app);
    const QString value = parser.value(directoryOption);
    if (parser.isSet(directoryOption) && !DirectoryChoice::parse(value)) {
        std::fprintf(stderr, "tunora: unknown directory '%s' (radio-browser, icecast, sample, or an "
                             "http or https address)\n", qPrintable(value));
        return 2;
    }

    // One Tunora per session: a later start hands its locations to the first and leaves.
    const QStringList locations = LaunchLocations::fromArguments(parser.positionalArguments(), QDir::currentPath());
    SingleInstance instance;
    QString why;
    switch (instance.claim(locations, &why)) {
    case SingleInstance::Outcome::HandedOver:
        return 0;
    case SingleInstance::Outcome::Unanswered:
        std::fprintf(stderr, "tunora: Tunora is already running but did not answer: %s\n", qPrintable(why));
        return 1;
    case SingleInstance::Outcome::First:
    case SingleInstance::Outcome::Alone:
        break;
    }

    ApplicationShell shell;
    shell.start(DirectoryChoice::current(value));
    shell.serveLaunches(&instance, locations);
    traceStartUp(shell.controller());
    const int status = app.exec();
    // Finished downloads delete themselves, and their temporary files, from the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
