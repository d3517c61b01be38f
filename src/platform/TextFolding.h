#pragma once

#include <QString>
#include <QStringView>

// Text as Tunora's searches compare it: accents dropped and letter case
// folded, so that "cafe" finds "CAFÉ". The window's filter and the title
// watch fold alike.
namespace TextFolding {
QString folded(const QString &text);
// Appends the text, folded, to out (an index of many texts, say).
void appendFolded(QString &out, const QString &text);
// Whether the text, folded, contains `wanted` (already folded).
bool containsFolded(QStringView text, const QString &wanted);
}
