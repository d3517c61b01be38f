#pragma once

#include "DirectoryEntry.h"
#include "JsonListFile.h"

#include <QList>
#include <QObject>

// The stations the listener keeps, in the order they were added, each
// address once. Read from its file when built, written after each change.
// Records a newer version wrote are written back as they were, those this
// version cannot read at all included (they are not listed).
class MyStations : public QObject
{
    Q_OBJECT
public:
    // The file in the application's data folder.
    explicit MyStations(QObject *parent = nullptr);
    explicit MyStations(const QString &filePath, QObject *parent = nullptr);

    static QString defaultFilePath();
    // The file Tunora's window keeps, from whichever program asks (tunora-cli
    // has a data folder of its own).
    static QString programFilePath();

    const QList<DirectoryEntry> &stations() const { return m_stations; }
    // Those whose address lasts beyond this run: not those kept from the
    // bundled sample directory, which listens on another port every run.
    QList<DirectoryEntry> lastingStations() const;
    // Whether one of them was kept from the sample directory.
    bool holdsSampleStations() const;
    bool contains(const QString &address) const;
    // Keeps a station (without its passing fields: song, audience, rank);
    // false when its address is empty or already kept.
    bool add(const DirectoryEntry &station);
    // Keeps those not kept yet, with one write; how many were added.
    int add(const QList<DirectoryEntry> &stations);
    // false when no kept station has this address.
    bool remove(const QString &address);
    // Gives the station of this address the name (plain text) the listener
    // chose; false when none has it or the name is blank.
    bool rename(const QString &address, const QString &name);

    // The stations marked "Watch", in the list's order.
    QList<DirectoryEntry> watchedStations() const;
    bool isWatched(const QString &address) const;
    // Marks or unmarks the station of this address; false when none has it.
    bool setWatched(const QString &address, bool watched);

    // Lists the stations anew, once the sample directory's address is known
    // (StationRecord::setSampleBase).
    void relist();

    // A sentence for the window when the file found at start was damaged or
    // could not be read; empty otherwise.
    QString loadProblem() const { return m_loadProblem; }

signals:
    void changed();
    // The list could not be written; the sentence says so.
    void saveFailed(const QString &sentence);

private:
    void save();
    // The stations listed, from the records.
    void list();
    qsizetype indexOf(const QString &address) const;
    // The record of the index-th station listed.
    qsizetype recordOf(qsizetype index) const;

    JsonListFile m_file;
    QJsonArray m_records; // as the file holds them, those not listed too
    QList<DirectoryEntry> m_stations;
    QString m_loadProblem;
};
