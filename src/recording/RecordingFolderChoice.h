#pragma once

#include <QString>

// The folder chooser for recordings opens where the user last chose one,
// kept in the settings; the first time, in the default recordings folder.
class RecordingFolderChoice
{
public:
    // The last folder chosen while it still exists, else Settings::recordingsFolder().
    static QString startFolder();
    static void remember(const QString &folder);

    // The settings key that keeps the last folder.
    static const char kSettingsKey[];
};
