/*
 * Fills the placeholders in a single pass, so a "%@" inside an argument is not filled in turn.
 */
#include "Format.h"

QString Format::apply(const QString &format, const QStringList &arguments)
{
    QString out;
    out.reserve(format.size() + 16);
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // A percent sign at the very end is kept as it is.
        if (c != QLatin1Char('%') || i + 1 == format.size()) {
            out.append(c);
            continue;
        }
        const QChar kind = format.at(i + 1);
        if (kind == QLatin1Char('@') || kind == QLatin1Char('d')) {
            out.append(arguments.value(next++));
            ++i;
        } else if (kind == QLatin1Char('%')) {
            out.append(QLatin1Char('%'));
            ++i;
        } else {
            // Only the percent sign is written; the character after it follows on the next turn.
            out.append(c);
        }
    }
    return out;
}
