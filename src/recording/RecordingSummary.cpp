#include "RecordingSummary.h"

#include "Localisation.h"

#include <QCoreApplication>

namespace {
// The numerus key in the translation table.
constexpr char kDownloads[] = "%n download(s)";
} // namespace

QString RecordingSummary::text(int count)
{
    const QString translated =
        QCoreApplication::translate(Localisation::kContext, kDownloads, nullptr, count);
    // No translation (English, or a language without this entry): the key
    // comes back with only the number put in, so the English forms are made here.
    const QString untranslated = QString::fromLatin1(kDownloads).replace(
        QLatin1StringView("%n"), QString::number(count));
    if (translated != untranslated)
        return translated;
    return (count == 1 ? QStringLiteral("%1 download") : QStringLiteral("%1 downloads")).arg(count);
}
