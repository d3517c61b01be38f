#pragma once

#include <QString>
#include <QStringView>

// Text as Tunora's searches compare it: accents dropped and letter case
// folded, so that "cafe" finds "CAFÉ". The window's filter and the title
// watch fold alike.
namespace TextFolding {
QString folded(const QString &text);
// Whether the text, folded, contains `wanted` (already folded).
bool containsFolded(QStringView text, const QString &wanted);
}
