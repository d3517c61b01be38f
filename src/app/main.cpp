#include "ApplicationShell.h"
#include "Localisation.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    Q_INIT_RESOURCE(app); // the resources live in a static library
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tunora"));
    QApplication::setOrganizationName(QStringLiteral("Tunora"));
    QApplication::setDesktopFileName(QStringLiteral("org.tunora.Tunora"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tunora.svg")));
    Localisation::installTranslator();

    ApplicationShell shell;
    shell.start();
    const int status = app.exec();
    // Finished downloads delete themselves, and their temporary files, from the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
