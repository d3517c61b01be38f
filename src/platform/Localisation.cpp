#include "Localisation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QString L(const char *english)
{
    return QCoreApplication::translate(Localisation::kContext, english);
}

QString Ln(const char *singular, const char *plural, int count)
{
    const QString translated = QCoreApplication::translate(Localisation::kContext, plural, nullptr, count);
    // Without a translation the key comes back with the count put in.
    const QString number = QString::number(count);
    if (translated != QString::fromUtf8(plural).replace(QLatin1StringView("%n"), number))
        return translated;
    return QString::fromUtf8(count == 1 ? singular : plural).replace(QLatin1StringView("%n"), number);
}

namespace {

void install(const QString &name, const QString &folder)
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(), name, QStringLiteral("_"), folder))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

void Localisation::installTranslator()
{
    if (QLocale().language() == QLocale::English)
        return; // the program's own language: nothing to load
    install(QStringLiteral("tunora"), QStringLiteral(":/i18n"));
    // Qt's own texts (the folder chooser, the buttons of standard dialogs).
    install(QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}
