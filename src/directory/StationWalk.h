#pragma once

#include "DirectoryEntry.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

// Cuts the stations out of the collected text of a listing's result pages,
// one DirectoryEntry per playlist link, ranked in text order. Pure: a function
// of the text and the directory's base address.
namespace StationWalk {

inline constexpr char kStationPattern[] = "/sbin/shoutcast-playlist.pls([a-z0-9_.-?+/~=&#;,]+)";

// A station block holds its link line, one line passed over, the description,
// the current song, [one more line when there is a song], the usage, one line
// passed over and the bit rate. A block cut off by the end of the text is
// dropped.
QList<DirectoryEntry> walk(const QString &text, const QString &baseURL);
QList<DirectoryEntry> walk(QByteArrayView utf8, const QString &baseURL);

}
