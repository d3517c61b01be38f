#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>

// One list of records kept as a JSON file: read whole at start, written
// whole and atomically after each change.
//
// A file that cannot be parsed as the list it should hold is damaged: it is
// renamed out of the way (its name plus ".damaged-" and the date and time),
// never overwritten; when even that fails, nothing more is written to it. A
// file that cannot be read at all (no permission, an input error, not a
// plain file) is not damaged: it is left where it is and never written over,
// so that a passing fault never costs the list.
//
// What a newer version wrote survives a load and a save: keys of the file
// this version does not know are written back as they were, and a newer
// version's file is read as far as it is understood and written back with
// its own version number.
class JsonListFile
{
public:
    static constexpr int kVersion = 1;

    enum class Problem {
        None,
        SetAside,      // damaged, renamed out of the way
        NotSetAside,   // damaged and could not be renamed: never written
        Unreadable,    // could not be read: left in place, never written
        NotUnderstood, // a newer version's, its list in a form unknown here: left in place, never written
    };

    // key: the name of the array in the file's object.
    JsonListFile(QString path, QString key);

    // The records in the file's order; empty when there is no file yet or
    // on a problem. In a file of this version (or an older one) a record the
    // check refuses, or one that is not an object, makes the whole file
    // damaged, so that no record is ever dropped without a word. A newer
    // version's file hands over every record as it is: the caller uses those
    // the check accepts and keeps the others for the save.
    QJsonArray load(const std::function<bool(const QJsonObject &)> &recordIsValid);
    // Writes the records; false when nothing was written (the file could not
    // be written, or is one never to be written over).
    bool save(const QJsonArray &records);

    const QString &path() const { return m_path; }
    Problem problem() const { return m_problem; }
    // Where the damaged file went (with Problem::SetAside).
    const QString &setAsidePath() const { return m_setAsidePath; }
    // Why the file could not be read (with Problem::Unreadable).
    const QString &readError() const { return m_readError; }
    // The file was written by a newer version of Tunora.
    bool isNewer() const { return m_newer; }

    // What a list tells the user of its file's problem: a sentence for each,
    // translated, whose first %@ is the file's path (the set-aside copy's for
    // SetAside); Unreadable's second %@ is why it could not be read.
    struct ProblemTexts
    {
        QString setAside;
        QString notSetAside;
        QString unreadable;
        QString notUnderstood;
    };
    // The sentence for the last load's problem; empty when there was none.
    QString problemText(const ProblemTexts &texts) const;

private:
    Problem read(QJsonArray &records, const std::function<bool(const QJsonObject &)> &recordIsValid);
    void setAside();

    QString m_path;
    QString m_key;
    Problem m_problem = Problem::None;
    QString m_setAsidePath;
    QString m_readError;
    // The file's object as read, with what this version does not know.
    QJsonObject m_root;
    bool m_newer = false;
};
