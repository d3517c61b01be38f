#include "DisplayText.h"

QString DisplayText::plainToolTip(const QString &text)
{
    if (text.isEmpty())
        return text;
    // Escaped inside a rich-text paragraph, so nothing in it can be taken for a tag.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped()
        + QStringLiteral("</p>");
}
