#pragma once

#include "HistoryItem.h"
#include "JsonListFile.h"

#include <QList>
#include <QObject>

// The stations played last, newest first, each address once: playing one
// again moves it to the top. Kept beside My stations, written after each
// change. Records a newer version wrote are written back as they were (what
// this version cannot read of them too), and a longer history than this
// version keeps is not cut.
class StationHistory : public QObject
{
    Q_OBJECT
public:
    static constexpr int kLimit = 50;

    // The file in the application's data folder.
    explicit StationHistory(QObject *parent = nullptr);
    explicit StationHistory(const QString &filePath, QObject *parent = nullptr);

    static QString defaultFilePath();

    const QList<HistoryItem> &items() const { return m_items; }
    // Notes a station played; when is taken as UTC. An empty address is ignored.
    void played(const DirectoryEntry &station, const QDateTime &when = QDateTime::currentDateTimeUtc());
    void clear();
    // Whether a station of the history was played from the sample directory.
    bool holdsSampleStations() const;

    // Lists the stations anew, once the sample directory's address is known
    // (StationRecord::setSampleBase).
    void relist();

    // A sentence for the window when the file found at start was damaged or
    // could not be read; empty otherwise.
    QString loadProblem() const { return m_loadProblem; }

signals:
    void changed();
    void saveFailed(const QString &sentence);

private:
    void save();
    // The items listed, from the records.
    void list();

    JsonListFile m_file;
    QJsonArray m_records; // as the file holds them, those not listed too
    qsizetype m_limit = kLimit;
    QList<HistoryItem> m_items;
    QString m_loadProblem;
};
