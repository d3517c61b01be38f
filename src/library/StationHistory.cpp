#include "StationHistory.h"

#include "Format.h"
#include "Localisation.h"
#include "StationRecord.h"

#include <QDir>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

const QString kStation = u"station"_s;
const QString kPlayedAt = u"playedAt"_s;

QDateTime timeOf(const QJsonObject &record)
{
    return QDateTime::fromString(record.value(kPlayedAt).toString(), Qt::ISODateWithMs);
}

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
    for (const QJsonObject &record : m_file.load(isValidItem)) {
        if (m_items.size() >= kLimit)
            break;
        HistoryItem item;
        item.station = StationRecord::fromJson(record.value(kStation).toObject());
        item.playedAt = timeOf(record).toUTC();
        m_items.append(item);
    }
    switch (m_file.damage()) {
    case JsonListFile::Damage::None:
        break;
    case JsonListFile::Damage::SetAside:
        m_loadProblem = Format::format(
            L("The history file could not be read; it was set aside as %@ and the history starts empty."),
            QDir::toNativeSeparators(m_file.setAsidePath()));
        break;
    case JsonListFile::Damage::NotSetAside:
        m_loadProblem = Format::format(
            L("The history file %@ could not be read nor set aside. The history is empty and will not be "
              "saved."),
            QDir::toNativeSeparators(m_file.path()));
        break;
    }
}

QString StationHistory::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/history.json"_s;
}

void StationHistory::played(const DirectoryEntry &station, const QDateTime &when)
{
    if (station.urlPlaylist.trimmed().isEmpty())
        return;
    m_items.removeIf(
        [&](const HistoryItem &item) { return StationRecord::sameAddress(item.station.urlPlaylist, station.urlPlaylist); });
    HistoryItem item;
    item.station = StationRecord::kept(station);
    item.playedAt = when.toUTC();
    m_items.prepend(item);
    if (m_items.size() > kLimit)
        m_items.resize(kLimit);
    save();
    emit changed();
}

void StationHistory::clear()
{
    if (m_items.isEmpty())
        return;
    m_items.clear();
    save();
    emit changed();
}

void StationHistory::save()
{
    QList<QJsonObject> records;
    records.reserve(m_items.size());
    for (const HistoryItem &item : std::as_const(m_items)) {
        QJsonObject record;
        record.insert(kStation, StationRecord::toJson(item.station));
        record.insert(kPlayedAt, item.playedAt.toString(Qt::ISODateWithMs));
        records.append(record);
    }
    if (!m_file.save(records))
        emit saveFailed(Format::format(L("The history could not be saved to %@."),
                                       QDir::toNativeSeparators(m_file.path())));
}
