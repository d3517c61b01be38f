#pragma once

#include "DirectoryEntry.h"
#include "PlaylistFormat.h"

#include <QByteArray>
#include <QList>

// Writes stations as a playlist every player reads: extended M3U
// ("#EXTM3U", "#EXTINF:-1,name", the address) or PLS ("[playlist]",
// FileN/TitleN/LengthN=-1, NumberOfEntries, Version=2), UTF-8, one station
// per entry in the given order, names as shown (character entities
// decoded). Line breaks in a name become a space;
// stations without an address are left out.
namespace PlaylistExport {

QByteArray toM3u(const QList<DirectoryEntry> &stations);
QByteArray toPls(const QList<DirectoryEntry> &stations);
QByteArray toBytes(const QList<DirectoryEntry> &stations, PlaylistFormat format);

// Writes the file atomically; an empty text when done, else a sentence for
// the window.
QString toFile(const QString &path, const QList<DirectoryEntry> &stations, PlaylistFormat format);

} // namespace PlaylistExport
