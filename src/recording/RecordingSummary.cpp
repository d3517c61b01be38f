/*
 * Appends the failed part only when that count is above zero.
 */
#include "RecordingSummary.h"

#include "Localisation.h"

QString RecordingSummary::text(int count, int failed)
{
    QString text = Ln("%n download", "%n downloads", count);
    if (failed > 0)
        text += QStringLiteral(", ") + Ln("%n failed", "%n failed", failed);
    return text;
}
