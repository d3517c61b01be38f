/*
 * The stored folder is checked when it is read, not when it is stored, so one that has since been
 * deleted gives way to the default.
 */
#include "RecordingFolderChoice.h"

#include "Settings.h"

#include <QFileInfo>
#include <QSettings>

const char RecordingFolderChoice::kSettingsKey[] = "lastRecordingFolder";

QString RecordingFolderChoice::startFolder()
{
    const QString last = QSettings().value(QLatin1StringView(kSettingsKey)).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return Settings::recordingsFolder();
}

void RecordingFolderChoice::remember(const QString &folder)
{
    // An empty path leaves the earlier choice in place.
    if (!folder.isEmpty())
        QSettings().setValue(QLatin1StringView(kSettingsKey), folder);
}
