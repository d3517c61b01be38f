#include "ApplicationShell.h"
#include "ApplicationStart.h"
#include "DirectoryChoice.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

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
    parser.process(app);
    const QString value = parser.value(directoryOption);
    if (parser.isSet(directoryOption) && !DirectoryChoice::parse(value)) {
        std::fprintf(stderr, "tunora: unknown directory '%s' (radio-browser, icecast, sample, or an "
                             "http or https address)\n", qPrintable(value));
        return 2;
    }

    ApplicationShell shell;
    shell.start(DirectoryChoice::current(value));
    const int status = app.exec();
    // Finished downloads delete themselves, and their temporary files, from the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
