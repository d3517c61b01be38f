#pragma once

#include <QString>

// What the tour tells its reader: numbered steps and their findings on
// standard output, the one failure line on standard error.
namespace TourOutput {
void step(int number, int count, const QString &text);
void detail(const QString &text);
void line(const QString &text);
void failure(const QString &text);
}
