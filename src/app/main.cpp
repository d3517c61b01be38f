#include "ApplicationShell.h"
#include "Localisation.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tunora"));
    QApplication::setOrganizationName(QStringLiteral("Tunora"));
    QApplication::setDesktopFileName(QStringLiteral("org.tunora.Tunora"));
    Localisation::installTranslator();

    ApplicationShell shell;
    shell.start();
    return app.exec();
}
