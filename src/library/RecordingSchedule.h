#pragma once

#include "DirectoryEntry.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

// A recording to be made later: a station, a start in local date and time,
// a length, and the weekdays it comes back on (none: once only).
struct RecordingSchedule
{
    QString id;
    DirectoryEntry station;
    // Wall-clock date and time where the listener is, whatever the season.
    QDate startDate;
    QTime startTime;
    qint64 seconds = 0;
    // ISO weekday numbers, 1 (Monday) to 7, ascending.
    QList<int> days;
    // Where the recording goes: chosen when scheduling, as a recording
    // started now asks for one.
    QString folder;
    // The start of the last occurrence recorded or reported (or when the
    // schedule was made): only occurrences that start after it are still to
    // come. Invalid: every occurrence from the start date on.
    QDateTime doneUntil;
    // The end of an occurrence that began and was not stopped (Tunora
    // ended while it recorded): started again before then, it records the
    // rest. Invalid when none is under way.
    QDateTime recordingUntil;

    bool repeats() const { return !days.isEmpty(); }
    bool operator==(const RecordingSchedule &) const = default;
};
