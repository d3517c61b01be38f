#pragma once

#include <QString>

// Directory and stream texts come from strangers: widgets must show them as
// they are, never as markup.
namespace DisplayText {
// A tool tip that shows the text literally (tool tips guess at rich text).
QString plainToolTip(const QString &text);
}
