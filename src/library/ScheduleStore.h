#pragma once

#include "JsonListFile.h"
#include "RecordingSchedule.h"

#include <QList>
#include <QObject>

#include <optional>

// The recordings scheduled for later, kept in the data folder and written
// after each change, damaged files handled as My stations handles its own.
// Records a newer version wrote are written back as they were, those this
// version cannot read included (they are not listed).
class ScheduleStore : public QObject
{
    Q_OBJECT
public:
    // The file in the application's data folder.
    explicit ScheduleStore(QObject *parent = nullptr);
    explicit ScheduleStore(const QString &filePath, QObject *parent = nullptr);

    static QString defaultFilePath();

    // In the order they were made. The stations of the bundled sample
    // directory under this run's address (StationRecord::setSampleBase).
    QList<RecordingSchedule> schedules() const;
    std::optional<RecordingSchedule> schedule(const QString &id) const;
    // Keeps a schedule, with a new id when it has none; its id, or an empty
    // text when it is no schedule (no address, no length, no folder).
    QString add(RecordingSchedule schedule);
    // false when none has this id.
    bool remove(const QString &id);
    // The occurrences starting up to `start` are done (recorded or reported).
    bool setDoneUntil(const QString &id, const QDateTime &start);
    // An occurrence records until `stop` (invalid: none does any more).
    bool setRecordingUntil(const QString &id, const QDateTime &stop);
    // Whether a schedule records a station of the sample directory.
    bool holdsSampleStations() const;

    // A sentence for the window when the file found at start was damaged or
    // could not be read; empty otherwise.
    QString loadProblem() const { return m_loadProblem; }

signals:
    void changed();
    // The schedules could not be written; the sentence says so.
    void saveFailed(const QString &sentence);

private:
    qsizetype recordOf(const QString &id) const;
    void save();

    JsonListFile m_file;
    QJsonArray m_records; // as the file holds them, those not listed too
    QString m_loadProblem;
};
