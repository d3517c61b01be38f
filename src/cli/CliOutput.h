#pragma once

#include <QString>
#include <QStringList>

// What tunora-cli writes: tab-separated lines on standard output, messages
// and usage lines on standard error, each in one style.
namespace CliOutput {
// A field of a tab-separated line: tabs and line breaks become blanks.
QString field(QString text);
void printLine(const QStringList &fields);
// "tunora-cli: MESSAGE" on standard error.
void printError(const QString &message);
// "Usage: tunora-cli USAGE" on standard error; returns the usage status.
int usageError(const char *usage);
}
