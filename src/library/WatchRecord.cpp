/*
 * Turns a watch into a JSON object and back. The flag is written only when set, so a missing one
 * reads as false, and isValid() accepts records without it.
 */
#include "WatchRecord.h"

#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace WatchRecord {
namespace {
const QString kWords = u"words"_s;
const QString kRecord = u"record"_s;
} // namespace

QJsonObject toJson(const TitleWatch &watch)
{
    QJsonObject o;
    o.insert(kWords, watch.words);
    if (watch.alsoRecord)
        o.insert(kRecord, true);
    return o;
}

bool isValid(const QJsonObject &record)
{
    const QJsonValue words = record.value(kWords);
    if (!words.isString() || words.toString().trimmed().isEmpty())
        return false;
    return !record.contains(kRecord) || record.value(kRecord).isBool();
}

bool isWatch(const QJsonValue &record)
{
    return record.isObject() && isValid(record.toObject());
}

// Checks nothing itself: without a text under the key the words come out empty, so isWatch() has
// to be asked first.
TitleWatch fromJson(const QJsonObject &record)
{
    return TitleWatch{record.value(kWords).toString(), record.value(kRecord).toBool()};
}

QJsonObject merged(const QJsonObject &earlier, const TitleWatch &watch)
{
    QJsonObject record = earlier;
    // toJson() leaves out a flag that is off, so without this removal an earlier true would
    // survive switching it off.
    record.remove(kWords);
    record.remove(kRecord);
    const QJsonObject fresh = toJson(watch);
    for (auto i = fresh.begin(); i != fresh.end(); ++i)
        record.insert(i.key(), i.value());
    return record;
}

} // namespace WatchRecord
