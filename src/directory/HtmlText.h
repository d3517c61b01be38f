#pragma once

#include <QString>

// Directory texts keep the page's character entities ("Tom &amp; Jerry");
// what the user sees has them decoded.
namespace HtmlText {
QString decodeEntities(const QString &text);
}
