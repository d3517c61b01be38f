#pragma once

#include "DirectoryEntry.h"

#include <QList>
#include <QString>

// The order a click on a station table's header asks for: by name (as shown,
// in the user's language's order), by listeners or by bit rate. Any other
// column keeps the directory's own order. Stable: equal entries keep theirs.
namespace StationOrder {
// The positions of the entries in that order.
QList<qsizetype> positions(const QList<DirectoryEntry> &entries, const QString &columnIdentifier,
                           Qt::SortOrder order);
}
