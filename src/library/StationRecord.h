#pragma once

#include "DirectoryEntry.h"

#include <QJsonObject>

// A kept station as a JSON object: what identifies and describes it (name,
// address and how to read it, bit rate, directory, the directory's id,
// icon, details), not what changes while it plays (song, audience, rank).
namespace StationRecord {

QJsonObject toJson(const DirectoryEntry &station);
// Whether a record holds a station: an object with a non-empty address and
// every field it has of the right type.
bool isValid(const QJsonObject &record);
DirectoryEntry fromJson(const QJsonObject &record);
// The station as it is kept: the passing fields left out.
DirectoryEntry kept(const DirectoryEntry &station);

// Whether two addresses name the same station: letter case of scheme and
// host and surrounding blanks aside.
bool sameAddress(const QString &a, const QString &b);

} // namespace StationRecord
