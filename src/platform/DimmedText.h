#pragma once

#include <QColor>
#include <QPalette>

// The colour of a table cell's second, lesser line: the text colour moved
// towards the background, so it reads as secondary on light and dark themes
// alike (and on a selected row).
namespace DimmedText {
QColor color(const QPalette &palette, bool selected);
}
