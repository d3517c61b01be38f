/*
 * Keeps the title watches twice: m_records holds the JSON records of the file, m_watches the
 * parsed form of those that are watches, in the same order. A change goes to both, is saved at
 * once and then told through changed(). An index from outside counts watches only, so recordOf()
 * turns it into a place among the records.
 */
#include "WatchList.h"

#include "Format.h"
#include "Localisation.h"
#include "TitleMatcher.h"
#include "WatchRecord.h"

#include <QDir>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

WatchList::WatchList(QObject *parent) : WatchList(defaultFilePath(), parent) {}

WatchList::WatchList(const QString &filePath, QObject *parent)
    : QObject(parent), m_file(filePath, u"watches"_s)
{
    m_records = m_file.load(WatchRecord::isValid);
    // A record that is no watch is left out of the list but stays in m_records, so the next save()
    // writes it back.
    for (const QJsonValue record : std::as_const(m_records)) {
        if (WatchRecord::isWatch(record))
            m_watches.append(WatchRecord::fromJson(record.toObject()));
    }
    const QString path = QDir::toNativeSeparators(m_file.path());
    // The sentence is stored instead of emitted, as nothing can be connected to this object's
    // signals while it is being built.
    switch (m_file.problem()) {
    case JsonListFile::Problem::None:
        break;
    case JsonListFile::Problem::SetAside:
        m_loadProblem = Format::format(
            L("The title watch file could not be read; it was set aside as %@ and no title is watched."),
            QDir::toNativeSeparators(m_file.setAsidePath()));
        break;
    case JsonListFile::Problem::NotSetAside:
        m_loadProblem = Format::format(
            L("The title watch file %@ could not be read nor set aside. No title is watched and changes will "
              "not be saved."),
            path);
        break;
    case JsonListFile::Problem::Unreadable:
        m_loadProblem = Format::format(
            L("The title watch file %@ could not be opened (%@). It is left as it is; no title is watched "
              "until Tunora starts again, and changes will not be saved."),
            path, m_file.readError());
        break;
    case JsonListFile::Problem::NotUnderstood:
        m_loadProblem = Format::format(
            L("The title watch file %@ was written by a newer version of Tunora, in a form this one cannot "
              "read. It is left as it is; no title is watched and changes will not be saved."),
            path);
        break;
    }
}

QString WatchList::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/watches.json"_s;
}

bool WatchList::add(const QString &words, bool alsoRecord)
{
    const QString given = words.simplified();
    const QStringList wanted = TitleMatcher::words(given);
    if (wanted.isEmpty())
        return false;
    // Titles are compared by the word lists the matcher makes of them, not by spelling. The flag
    // plays no part: adding a listed title with another alsoRecord returns false and leaves the
    // old flag.
    for (const TitleWatch &watch : std::as_const(m_watches)) {
        if (TitleMatcher::words(watch.words) == wanted)
            return false;
    }
    const TitleWatch watch{given, alsoRecord};
    // Both lists grow at the end, which keeps their order the same, as recordOf() needs.
    m_records.append(WatchRecord::toJson(watch));
    m_watches.append(watch);
    save();
    emit changed();
    return true;
}

bool WatchList::remove(qsizetype index)
{
    if (index < 0 || index >= m_watches.size())
        return false;
    m_records.removeAt(recordOf(index));
    m_watches.removeAt(index);
    save();
    emit changed();
    return true;
}

bool WatchList::setAlsoRecord(qsizetype index, bool alsoRecord)
{
    if (index < 0 || index >= m_watches.size())
        return false;
    // Nothing to change counts as success, without a write or a changed().
    if (m_watches.at(index).alsoRecord == alsoRecord)
        return true;
    // The watch is changed first because merged() below takes the new flag from it.
    m_watches[index].alsoRecord = alsoRecord;
    const qsizetype record = recordOf(index);
    m_records.replace(record, WatchRecord::merged(m_records.at(record).toObject(), m_watches.at(index)));
    save();
    emit changed();
    return true;
}

// Counts only the records that are watches. With records watch, other, watch, index 1 passes over
// the middle one and gives 2; -1 means there are not that many watches.
qsizetype WatchList::recordOf(qsizetype index) const
{
    for (qsizetype record = 0, listed = -1; record < m_records.size(); ++record) {
        if (WatchRecord::isWatch(m_records.at(record)) && ++listed == index)
            return record;
    }
    return -1;
}

void WatchList::save()
{
    // A failed write takes nothing back: the change stays in memory, and the caller still emits
    // changed() after saveFailed().
    if (!m_file.save(m_records))
        emit saveFailed(Format::format(L("The title watch list could not be saved to %@."),
                                       QDir::toNativeSeparators(m_file.path())));
}
