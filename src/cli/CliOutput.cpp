/*
 * Formats the tool's output so that one record stays one line: field() blanks the separators, and
 * printLine() and printError() pass their text through it.
 */
#include "CliOutput.h"

#include "CliCommands.h"

#include <cstdio>

QString CliOutput::field(QString text)
{
    for (QChar &c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return text;
}

void CliOutput::printLine(const QStringList &fields)
{
    QStringList cleaned;
    cleaned.reserve(fields.size());
    for (const QString &f : fields)
        cleaned.append(field(f));
    // The join leaves empty fields in place: an empty one before "Bebop" gives a tab, then Bebop,
    // as sub-genres are printed.
    const QByteArray line = cleaned.join(QLatin1Char('\t')).toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
}

void CliOutput::printError(const QString &message)
{
    std::fprintf(stderr, "tunora-cli: %s\n", field(message).toUtf8().constData());
}

int CliOutput::usageError(const char *usage)
{
    std::fprintf(stderr, "Usage: tunora-cli %s\n", usage);
    return CliCommands::kUsage;
}
