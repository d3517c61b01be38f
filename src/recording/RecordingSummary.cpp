/*
 * Passes the count with both English forms to Ln() for the wording.
 */
#include "RecordingSummary.h"

#include "Localisation.h"

QString RecordingSummary::text(int count)
{
    return Ln("%n download", "%n downloads", count);
}
