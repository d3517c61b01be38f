/*
 * Keeps the played stations as raw JSON records, newest first, and derives from them the shorter
 * list of items shown. A play replaces the station's earlier record, trims the tail, rebuilds the
 * items, saves and then signals the change. Since items are only ever rebuilt from the records,
 * whatever alters the records must also call list() or clear the items before changed() goes out.
 */
#include "StationHistory.h"

#include "Format.h"
#include "Localisation.h"
#include "StationRecord.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kStation = u"station"_s;
const QString kPlayedAt = u"playedAt"_s;

QDateTime timeOf(const QJsonObject &record)
{
    return QDateTime::fromString(record.value(kPlayedAt).toString(), Qt::ISODateWithMs);
}

DirectoryEntry stationOf(const QJsonObject &record)
{
    return StationRecord::fromJson(record.value(kStation).toObject());
}

// The time must parse as well as the station: an item without one could not be shown, so such a
// record stays in m_records unlisted.
bool isValidItem(const QJsonObject &record)
{
    return record.value(kStation).isObject() && StationRecord::isValid(record.value(kStation).toObject())
        && timeOf(record).isValid();
}

} // namespace

StationHistory::StationHistory(QObject *parent) : StationHistory(defaultFilePath(), parent) {}

StationHistory::StationHistory(const QString &filePath, QObject *parent)
    : QObject(parent), m_file(filePath, u"history"_s)
{
    m_records = m_file.load(isValidItem);
    // A file that came with 80 records keeps room for 80, one with 10 gets 50. The limit is set
    // once, here, and clear() does not lower it.
    m_limit = std::max(qsizetype(kLimit), m_records.size());
    list();
    // The sentences are matched to the problems by position; only the third has two places to
    // fill, the path and the error.
    m_loadProblem = m_file.problemText({
        L("The history file could not be read; it was set aside as %@ and the history starts empty."),
        L("The history file %@ could not be read nor set aside. The history is empty and will not be "
          "saved."),
        L("The history file %@ could not be opened (%@). It is left as it is; the history is empty until "
          "Tunora starts again, and will not be saved."),
        L("The history file %@ was written by a newer version of Tunora, in a form this one cannot read. "
          "It is left as it is; the history is empty and will not be saved."),
    });
}

QString StationHistory::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/history.json"_s;
}

void StationHistory::played(const DirectoryEntry &station, const QDateTime &when)
{
    if (station.urlPlaylist.trimmed().isEmpty())
        return;
    // Its earlier record goes, but not what a newer version kept in it.
    QJsonObject record;
    // Backwards, so that a removal does not shift records still to be visited. If the address is
    // there more than once all go, and the newest, met last, is the one whose extra fields are
    // carried over.
    for (qsizetype i = m_records.size() - 1; i >= 0; --i) {
        const QJsonValue earlier = m_records.at(i);
        if (isValidItem(earlier.toObject())
            && StationRecord::sameAddress(stationOf(earlier.toObject()).urlPlaylist, station.urlPlaylist)) {
            record = earlier.toObject();
            m_records.removeAt(i);
        }
    }
    record.insert(kStation, StationRecord::merged(record.value(kStation).toObject(), StationRecord::kept(station)));
    record.insert(kPlayedAt, when.toUTC().toString(Qt::ISODateWithMs));
    m_records.prepend(record);
    // Counts every record, the unlisted ones too, and drops from the old end.
    while (m_records.size() > m_limit)
        m_records.removeLast();
    list();
    save();
    emit changed();
}

// Empties the unlisted records as well, which is why the early return asks m_records and not
// m_items.
void StationHistory::clear()
{
    if (m_records.isEmpty())
        return;
    m_records = {};
    m_items.clear();
    save();
    emit changed();
}

bool StationHistory::holdsSampleStations() const
{
    return std::any_of(m_records.cbegin(), m_records.cend(), [](const QJsonValue &record) {
        return isValidItem(record.toObject()) && StationRecord::isFromSample(record.toObject().value(kStation).toObject());
    });
}

// Does not save: the records stay as they are, only the addresses read from them can differ once
// the sample base is set.
void StationHistory::relist()
{
    list();
    emit changed();
}

void StationHistory::list()
{
    m_items.clear();
    for (const QJsonValue record : std::as_const(m_records)) {
        // Counts the items, not the records, so one that cannot be read takes no place from a
        // station that can.
        if (m_items.size() >= kLimit)
            break;
        if (!isValidItem(record.toObject()))
            continue;
        HistoryItem item;
        item.station = stationOf(record.toObject());
        item.playedAt = timeOf(record.toObject()).toUTC();
        m_items.append(item);
    }
}

void StationHistory::save()
{
    if (!m_file.save(m_records))
        emit saveFailed(Format::format(L("The history could not be saved to %@."),
                                       QDir::toNativeSeparators(m_file.path())));
}
