#pragma once

#include "TitleWatch.h"

#include <QJsonObject>

// A kept title watch as a JSON object: its words and its "also record".
namespace WatchRecord {

QJsonObject toJson(const TitleWatch &watch);
// Whether a record holds a watch: an object whose words are a text with
// something besides blanks, and whose other known fields have the right
// type. Fields unknown here are no matter.
bool isValid(const QJsonObject &record);
bool isWatch(const QJsonValue &record);
TitleWatch fromJson(const QJsonObject &record);
// The watch's record in place of an earlier one of the same watch: what
// this version does not know of it stays.
QJsonObject merged(const QJsonObject &earlier, const TitleWatch &watch);

} // namespace WatchRecord
