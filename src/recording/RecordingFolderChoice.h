#pragma once

#include <QString>

// The folder chooser for recordings opens where the user last chose one,
// kept in the settings; the first time, in the default recordings folder.
class RecordingFolderChoice
{
public:
    // The last folder chosen while it still exists, else Settings::recordingsFolder().
    static QString startFolder();
    // The last folder chosen (in the recorder or Preferences) while it
    // still exists; empty when none has been.
    static QString chosenFolder();
    static void remember(const QString &folder);

    // The settings key that keeps the last folder.
    static const char kSettingsKey[];
};
