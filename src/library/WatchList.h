#pragma once

#include "JsonListFile.h"
#include "TitleWatch.h"

#include <QList>
#include <QObject>

// The titles the listener watches for, in the order they were added, each
// once (alike when folded as the matching folds). Read from its file when
// built, written after each change, with the damage rules of My stations.
// Records a newer version wrote are written back as they were.
class WatchList : public QObject
{
    Q_OBJECT
public:
    // The file in the application's data folder.
    explicit WatchList(QObject *parent = nullptr);
    explicit WatchList(const QString &filePath, QObject *parent = nullptr);

    static QString defaultFilePath();

    const QList<TitleWatch> &watches() const { return m_watches; }
    // Watches these words (blanks tidied); false when they hold no letter
    // nor digit, or are watched already.
    bool add(const QString &words, bool alsoRecord = false);
    // false when there is no such watch.
    bool remove(qsizetype index);
    bool setAlsoRecord(qsizetype index, bool alsoRecord);

    // A sentence for the window when the file found at start was damaged or
    // could not be read; empty otherwise.
    QString loadProblem() const { return m_loadProblem; }

signals:
    void changed();
    // The list could not be written; the sentence says so.
    void saveFailed(const QString &sentence);

private:
    void save();
    // The record of the index-th watch listed.
    qsizetype recordOf(qsizetype index) const;

    JsonListFile m_file;
    QJsonArray m_records; // as the file holds them, those not listed too
    QList<TitleWatch> m_watches;
    QString m_loadProblem;
};
