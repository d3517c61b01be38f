/*
 * Sets the application-wide resources, names and translation, and separately the window icon; that
 * icon is read from the resources, so setUp() has to run first.
 */
#include "ApplicationStart.h"

#include "Localisation.h"

#include <QApplication>
#include <QIcon>

void ApplicationStart::setUp()
{
    Q_INIT_RESOURCE(app); // the resources live in a static library
    QApplication::setApplicationName(QStringLiteral("Tunora"));
    QApplication::setOrganizationName(QStringLiteral("Tunora"));
    QApplication::setDesktopFileName(QStringLiteral("org.tunora.Tunora"));
    Localisation::installTranslator();
}

void ApplicationStart::setUpWindowIcon()
{
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tunora.svg")));
}
