#include "Localisation.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

QString L(const char *english)
{
    return QCoreApplication::translate(Localisation::kContext, english);
}

void Localisation::installTranslator()
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(), QStringLiteral("tunora"), QStringLiteral("_"),
                         QStringLiteral(":/i18n")))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}
