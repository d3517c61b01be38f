#pragma once

#include "DirectoryEntry.h"

#include <QJsonObject>

// A kept station as a JSON object: what identifies and describes it (name,
// address and how to read it, bit rate, directory, the directory's id,
// icon, details), not what changes while it plays (song, audience, rank).
namespace StationRecord {

QJsonObject toJson(const DirectoryEntry &station);
// Whether a record holds a station: an object with a non-empty address and
// every field it has of the right type. Fields unknown here are no matter,
// nor is an address kind of a newer version.
bool isValid(const QJsonObject &record);
// The same for any element of a list.
bool isStation(const QJsonValue &record);
// The station a valid record holds. An address kind unknown here is read
// as an address to resolve: the general way, which reads any playlist or
// stream and fetches only http and https.
DirectoryEntry fromJson(const QJsonObject &record);
// The station's record in place of an earlier one of the same station:
// what this version does not know of it (its fields, an address kind of a
// newer version) stays as it was.
QJsonObject merged(const QJsonObject &earlier, const DirectoryEntry &station);
// The station as it is kept: the passing fields left out.
DirectoryEntry kept(const DirectoryEntry &station);

// Where the bundled sample directory's addresses begin in this run (it
// listens on a port of its own every run); empty while it has not run. Its
// stations are kept by their path under it, and read back under this run's.
void setSampleBase(const QString &base);
QString sampleBase();
// Whether the record keeps a station of the sample directory.
bool isFromSample(const QJsonObject &record);
// Whether the address lies under the sample directory of this run.
bool isUnderSampleBase(const QString &address);

// Whether two addresses name the same station: letter case of scheme and
// host and surrounding blanks aside.
bool sameAddress(const QString &a, const QString &b);
// The address as sameAddress compares it.
QString normalisedAddress(const QString &address);

// Whether the listener marked the kept station "Watch" (its songs are
// probed for the title watch). The mark is the record's own, beside the
// station: merged() keeps it, as any field it does not rewrite.
bool isWatched(const QJsonObject &record);
QJsonObject withWatch(QJsonObject record, bool watched);

} // namespace StationRecord
