/*
 * Keeps the last recording folder under one settings key and checks it when read.
 */
#include "RecordingFolderChoice.h"

#include "Settings.h"

#include <QFileInfo>
#include <QSettings>

const char RecordingFolderChoice::kSettingsKey[] = "lastRecordingFolder";

QString RecordingFolderChoice::startFolder()
{
    const QString last = chosenFolder();
    return last.isEmpty() ? Settings::recordingsFolder() : last;
}

QString RecordingFolderChoice::chosenFolder()
{
    // A folder that is missing now stays in the settings, so it is offered again once it is back.
    const QString last = QSettings().value(QLatin1StringView(kSettingsKey)).toString();
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : QString();
}

void RecordingFolderChoice::remember(const QString &folder)
{
    if (!folder.isEmpty())
        QSettings().setValue(QLatin1StringView(kSettingsKey), folder);
}
