/*
 * Gives the localised default title; a source may override it.
 */
#include "DirectorySource.h"

#include "Localisation.h"

QString DirectorySource::audienceTitle() const
{
    return L("Listeners");
}
