/*
 * Writes each line as UTF-8 and flushes at once, so output and errors keep their order when both
 * streams go to one file.
 */
#include "TourOutput.h"

#include <cstdio>

namespace {

void write(FILE *to, const QString &text)
{
    std::fprintf(to, "%s\n", text.toUtf8().constData());
    std::fflush(to);
}

} // namespace

void TourOutput::step(int number, int count, const QString &text)
{
    // The text goes in last, so a %2 inside it is printed unchanged.
    write(stdout, QStringLiteral("[%1/%2] %3").arg(number).arg(count).arg(text));
}

void TourOutput::detail(const QString &text)
{
    write(stdout, QStringLiteral("      ") + text);
}

void TourOutput::line(const QString &text)
{
    write(stdout, text);
}

void TourOutput::failure(const QString &text)
{
    write(stderr, QStringLiteral("tunora-tour: ") + text);
}
