/*
 * Keeps the station list in memory and mirrors it to a JSON file. The constructor fills the list
 * from the file and turns any damage into a sentence; afterwards add() and remove() look addresses
 * up through indexOf(), change the list, write the whole of it and then emit changed().
 */
#include "MyStations.h"

#include "Format.h"
#include "Localisation.h"
#include "StationRecord.h"

#include <QDir>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

MyStations::MyStations(QObject *parent) : MyStations(defaultFilePath(), parent) {}

MyStations::MyStations(const QString &filePath, QObject *parent)
    : QObject(parent), m_file(filePath, u"stations"_s)
{
    for (const QJsonObject &record : m_file.load(StationRecord::isValid))
        m_stations.append(StationRecord::fromJson(record));
    // The problem is stored as text because a signal emitted during construction would find no
    // receiver connected yet.
    switch (m_file.damage()) {
    case JsonListFile::Damage::None:
        break;
    case JsonListFile::Damage::SetAside:
        m_loadProblem = Format::format(
            L("The My stations file could not be read; it was set aside as %@ and My stations starts empty."),
            QDir::toNativeSeparators(m_file.setAsidePath()));
        break;
    case JsonListFile::Damage::NotSetAside:
        m_loadProblem = Format::format(
            L("The My stations file %@ could not be read nor set aside. My stations is empty and changes will "
              "not be saved."),
            QDir::toNativeSeparators(m_file.path()));
        break;
    }
}

QString MyStations::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/mystations.json"_s;
}

// Addresses are compared by StationRecord::sameAddress rather than as plain text, and contains(),
// add() and remove() all share this rule.
qsizetype MyStations::indexOf(const QString &address) const
{
    for (qsizetype i = 0; i < m_stations.size(); ++i) {
        if (StationRecord::sameAddress(m_stations.at(i).urlPlaylist, address))
            return i;
    }
    return -1;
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
        // The check runs against the growing list, so an address that occurs twice in one batch is
        // added once and counted once.
        if (station.urlPlaylist.trimmed().isEmpty() || contains(station.urlPlaylist))
            continue;
        m_stations.append(StationRecord::kept(station));
        ++added;
    }
    // When nothing was added, the file is left untouched and no signal goes out.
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
    m_stations.removeAt(index);
    save();
    emit changed();
    return true;
}

void MyStations::save()
{
    QList<QJsonObject> records;
    records.reserve(m_stations.size());
    for (const DirectoryEntry &station : std::as_const(m_stations))
        records.append(StationRecord::toJson(station));
    // A failed write does not undo the change in memory. As save() runs before changed() is
    // emitted, receivers hear of the failure first.
    if (!m_file.save(records))
        emit saveFailed(Format::format(L("My stations could not be saved to %@."),
                                       QDir::toNativeSeparators(m_file.path())));
}
