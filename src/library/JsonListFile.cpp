/*
 * Loads and saves a JSON object that holds a version number and one named array. Loading is all or
 * nothing: any failure while reading discards the records and moves the file aside, and the
 * outcome kept in m_damage then decides whether save() may write to the path.
 */
#include "JsonListFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {
constexpr int kVersion = 1;
}

JsonListFile::JsonListFile(QString path, QString key) : m_path(std::move(path)), m_key(std::move(key)) {}

QList<QJsonObject> JsonListFile::load(const std::function<bool(const QJsonObject &)> &recordIsValid)
{
    m_damage = Damage::None;
    m_setAsidePath.clear();
    QList<QJsonObject> records;
    // A file that does not exist yet is a normal first start, not damage.
    if (!QFileInfo::exists(m_path))
        return records;
    if (!readRecords(records, recordIsValid)) {
        // Records before the refused one were already appended, so the partial list has to be
        // emptied.
        records.clear();
        setAside();
    }
    return records;
}

bool JsonListFile::readRecords(QList<QJsonObject> &records,
                               const std::function<bool(const QJsonObject &)> &recordIsValid) const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonValue list = document.object().value(m_key);
    if (!list.isArray())
        return false;
    for (const QJsonValue value : list.toArray()) {
        if (!value.isObject() || !recordIsValid(value.toObject()))
            return false;
        records.append(value.toObject());
    }
    return true;
}

void JsonListFile::setAside()
{
    const QString stamp = QDateTime::currentDateTime().toString(u"yyyy-MM-ddTHH-mm-ss"_s);
    QString target = m_path + u".damaged-"_s + stamp;
    // Two damaged files within one second keep both.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = m_path + u".damaged-"_s + stamp + u'-' + QString::number(n);
    if (QFile::rename(m_path, target)) {
        m_damage = Damage::SetAside;
        m_setAsidePath = target;
    } else {
        m_damage = Damage::NotSetAside;
    }
}

bool JsonListFile::save(const QList<QJsonObject> &records)
{
    // The unreadable file is still at this path, and writing would replace the only copy of its
    // content.
    if (m_damage == Damage::NotSetAside)
        return false;
    QJsonArray list;
    for (const QJsonObject &record : records)
        list.append(record);
    QJsonObject root;
    root.insert(u"version"_s, kVersion);
    root.insert(m_key, list);
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and replaces the real one in commit(). A failed write()
    // is remembered and makes commit() return false, so its own result needs no check.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    return file.commit();
}
