#pragma once

#include "DirectoryEntry.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QUrl>

// Reads stations back from a playlist (extended or plain M3U, PLS; XSPF
// and ASX too) as the stream's playlist reading does: relative entries
// resolved against the playlist's location, any line ending, a byte-order
// mark, commas in titles, keys in any letter case, no NumberOfEntries. Only
// http, https and icy entries become stations (icy as http), each address
// once. A station is named by its title, or by its address when it has none.
namespace PlaylistImport {

// At most this many stations are read from one playlist.
inline constexpr qsizetype kMaxStations = 10000;

struct Result
{
    QList<DirectoryEntry> stations;
    // A sentence for the window when the file could not be read or held no
    // station; empty otherwise.
    QString problem;
};

// Whether a file's name says it is a playlist of a kind read here (.pls,
// .m3u, .m3u8, .xspf, .asx, in any letter case).
bool isPlaylistFile(const QString &path);

// location: where the playlist came from (a file's or a web address).
QList<DirectoryEntry> fromBytes(QByteArrayView bytes, const QUrl &location);
Result fromFile(const QString &path);

} // namespace PlaylistImport
