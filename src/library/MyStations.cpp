/*
 * Keeps the list twice: m_records holds the raw JSON values as the file has them, m_stations the
 * entries parsed from those that StationRecord::isStation accepts, in the same order. Lookups by
 * address search m_stations, and recordOf turns the index found into the place in m_records. A
 * change therefore has to touch both, or touch only the raw record where the parsed entry does not
 * show it. After that it is written with save and announced with changed.
 */
#include "MyStations.h"

#include "Format.h"
#include "Localisation.h"
#include "StationRecord.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>

using namespace Qt::StringLiterals;

MyStations::MyStations(QObject *parent) : MyStations(defaultFilePath(), parent) {}

MyStations::MyStations(const QString &filePath, QObject *parent)
    : QObject(parent), m_file(filePath, u"stations"_s)
{
    // On a problem load gives no records, so the list starts empty; m_file remembers the problem
    // and decides whether later saves may write.
    m_records = m_file.load(StationRecord::isValid);
    list();
    // The sentences fill ProblemTexts by position: set aside, not set aside, unreadable, not
    // understood. The text is stored rather than signalled, as nothing can be connected yet while
    // the object is being built.
    m_loadProblem = m_file.problemText({
        L("The My stations file could not be read; it was set aside as %@ and My stations starts empty."),
        L("The My stations file %@ could not be read nor set aside. My stations is empty and changes will "
          "not be saved."),
        L("The My stations file %@ could not be opened (%@). It is left as it is; My stations is empty "
          "until Tunora starts again, and changes will not be saved."),
        L("The My stations file %@ was written by a newer version of Tunora, in a form this one cannot "
          "read. It is left as it is; My stations is empty and changes will not be saved."),
    });
}

QString MyStations::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/mystations.json"_s;
}

QString MyStations::programFilePath()
{
    // The generic location has no application part, so the folders are spelled out and the path
    // does not depend on which program runs.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Tunora/Tunora/mystations.json"_s;
}

// The index counts in m_stations, not in m_records; -1 when no listed station has the address.
qsizetype MyStations::indexOf(const QString &address) const
{
    for (qsizetype i = 0; i < m_stations.size(); ++i) {
        if (StationRecord::sameAddress(m_stations.at(i).urlPlaylist, address))
            return i;
    }
    return -1;
}

QList<DirectoryEntry> MyStations::lastingStations() const
{
    QList<DirectoryEntry> lasting;
    for (qsizetype record = 0, listed = -1; record < m_records.size(); ++record) {
        if (!StationRecord::isStation(m_records.at(record)))
            continue;
        // Counted before the sample check: a sample station takes a place in m_stations too, and
        // skipping it would pair every later record with the wrong entry.
        const DirectoryEntry &station = m_stations.at(++listed);
        if (!StationRecord::isFromSample(m_records.at(record).toObject()))
            lasting.append(station);
    }
    return lasting;
}

bool MyStations::holdsSampleStations() const
{
    return std::any_of(m_records.cbegin(), m_records.cend(), [](const QJsonValue &record) {
        return StationRecord::isStation(record) && StationRecord::isFromSample(record.toObject());
    });
}

bool MyStations::contains(const QString &address) const
{
    return indexOf(address) >= 0;
}

bool MyStations::add(const DirectoryEntry &station)
{
    return add(QList<DirectoryEntry>{station}) == 1;
}

int MyStations::add(const QList<DirectoryEntry> &stations)
{
    int added = 0;
    for (const DirectoryEntry &station : stations) {
        // contains sees what this loop has already appended, so an address given twice in one call
        // is added once.
        if (station.urlPlaylist.trimmed().isEmpty() || contains(station.urlPlaylist))
            continue;
        // Record and entry are appended together; the pairing by position relies on the new record
        // passing StationRecord::isStation.
        m_records.append(StationRecord::toJson(station));
        m_stations.append(StationRecord::kept(station));
        ++added;
    }
    if (added > 0) {
        save();
        emit changed();
    }
    return added;
}

bool MyStations::remove(const QString &address)
{
    const qsizetype index = indexOf(address);
    if (index < 0)
        return false;
    // The record may stand further on than the index, when records that are not listed come before
    // it.
    m_records.removeAt(recordOf(index));
    m_stations.removeAt(index);
    save();
    emit changed();
    return true;
}

bool MyStations::rename(const QString &address, const QString &name)
{
    const qsizetype index = indexOf(address);
    // Outer blanks go and inner runs become one space, so a name of blanks alone is empty and
    // refused.
    const QString given = name.simplified();
    if (index < 0 || given.isEmpty())
        return false;
    // Names are kept as the directories give them, with character entities.
    m_stations[index].streamDescription = given.toHtmlEscaped();
    const qsizetype record = recordOf(index);
    // The record held so far goes into the merge, instead of a new one from toJson taking its
    // place.
    m_records.replace(record, StationRecord::merged(m_records.at(record).toObject(), m_stations.at(index)));
    save();
    emit changed();
    return true;
}

QList<DirectoryEntry> MyStations::watchedStations() const
{
    QList<DirectoryEntry> watched;
    for (qsizetype record = 0, listed = -1; record < m_records.size(); ++record) {
        if (!StationRecord::isStation(m_records.at(record)))
            continue;
        ++listed;
        if (StationRecord::isWatched(m_records.at(record).toObject()))
            watched.append(m_stations.at(listed));
    }
    return watched;
}

bool MyStations::isWatched(const QString &address) const
{
    const qsizetype index = indexOf(address);
    return index >= 0 && StationRecord::isWatched(m_records.at(recordOf(index)).toObject());
}

bool MyStations::setWatched(const QString &address, bool watched)
{
    const qsizetype index = indexOf(address);
    if (index < 0)
        return false;
    const qsizetype record = recordOf(index);
    const QJsonObject earlier = m_records.at(record).toObject();
    // Already as asked: true, but with no write and no signal.
    if (StationRecord::isWatched(earlier) == watched)
        return true;
    // The mark lives in the record alone, so m_stations needs no change.
    m_records.replace(record, StationRecord::withWatch(earlier, watched));
    save();
    emit changed();
    return true;
}

qsizetype MyStations::recordOf(qsizetype index) const
{
    // The index-th station listed is the index-th record read as one.
    for (qsizetype record = 0, listed = -1; record < m_records.size(); ++record) {
        // listed advances only on records that are stations. With records A, X, B, where X is not
        // listed, index 1 passes A (0), skips X and returns 2 for B.
        if (StationRecord::isStation(m_records.at(record)) && ++listed == index)
            return record;
    }
    return -1;
}

void MyStations::relist()
{
    // The records stay as they are, so nothing is saved.
    list();
    emit changed();
}

void MyStations::list()
{
    m_stations.clear();
    for (const QJsonValue record : std::as_const(m_records)) {
        if (StationRecord::isStation(record))
            m_stations.append(StationRecord::fromJson(record.toObject()));
    }
}

void MyStations::save()
{
    // A failed write does not undo the change in memory: the callers still emit changed and report
    // success, and the next save writes the whole list again.
    if (!m_file.save(m_records))
        emit saveFailed(Format::format(L("My stations could not be saved to %@."),
                                       QDir::toNativeSeparators(m_file.path())));
}
