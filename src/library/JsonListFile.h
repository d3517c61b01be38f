#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>

// One list of records kept as a JSON file: read whole at start, written
// whole and atomically after each change. A file that cannot be read back
// as the list it should hold is renamed out of the way (its name plus
// ".damaged-" and the date and time), never overwritten; when even that
// fails, nothing more is written to it.
class JsonListFile
{
public:
    enum class Damage { None, SetAside, NotSetAside };

    // key: the name of the array in the file's object.
    JsonListFile(QString path, QString key);

    // The records; empty when there is no file yet or it was damaged. A
    // record the check refuses makes the whole file damaged, so that no
    // record is ever dropped without a word.
    QList<QJsonObject> load(const std::function<bool(const QJsonObject &)> &recordIsValid);
    // Writes the records; false when the file could not be written (or is
    // kept as it was, being damaged and not set aside).
    bool save(const QList<QJsonObject> &records);

    const QString &path() const { return m_path; }
    Damage damage() const { return m_damage; }
    // Where the damaged file went (with Damage::SetAside).
    const QString &setAsidePath() const { return m_setAsidePath; }

private:
    bool readRecords(QList<QJsonObject> &records, const std::function<bool(const QJsonObject &)> &recordIsValid) const;
    void setAside();

    QString m_path;
    QString m_key;
    Damage m_damage = Damage::None;
    QString m_setAsidePath;
};
