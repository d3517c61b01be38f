#pragma once

#include <QString>

// Text as searches and filters compare it: accents dropped (the marks a
// canonical decomposition splits off) and case folded, so that "cafe"
// finds "CAFÉ". One folding for every search, filter and watch.
namespace TextFolding {
QString folded(const QString &text);
void appendFolded(QString &out, const QString &text);
// Whether the text, folded, contains `wanted` (already folded); an empty
// `wanted` is in every text.
bool containsFolded(const QString &text, const QString &wanted);
}
