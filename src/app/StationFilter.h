#pragma once

#include "DirectoryEntry.h"

#include <QList>
#include <QString>

// The station table's two filters: a text that the description or the
// current song must contain, whatever the letter case and the accents
// (TextFolding: "cafe" finds "Café"), and a quality tag (0 all, 1 128
// kbit/s and above, 2 64 to 127, 3 63 and below, other: none). An unknown
// bit rate (0) passes every quality.
namespace StationFilter {
bool passesQuality(int tag, int bitrate);
QList<DirectoryEntry> apply(const QList<DirectoryEntry> &entries, const QString &text, int tag);
}
