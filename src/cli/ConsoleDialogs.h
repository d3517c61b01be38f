#pragma once

#include "Dialogs.h"

// The dialogs of a program without windows: each alert becomes one line on
// standard error and is answered with its default button at once; folder
// sheets are cancelled, later, as a sheet would end. Installed for as long as
// it lives.
class ConsoleDialogs : public Dialogs
{
public:
    ConsoleDialogs();
    ~ConsoleDialogs() override;
    ConsoleDialogs(const ConsoleDialogs &) = delete;
    ConsoleDialogs &operator=(const ConsoleDialogs &) = delete;

    // How many alerts have been shown.
    int shown() const { return m_shown; }

    int runAlertPanel(const QString &title, const QString &message, const QString &defaultButton,
                      const QString &alternateButton, const QString &otherButton) override;
    int runCriticalAlertPanel(const QString &title, const QString &message,
                              const QString &defaultButton, const QString &alternateButton,
                              const QString &otherButton) override;
    void beginCriticalAlertSheet(const QString &title, const QString &message,
                                 const QString &defaultButton) override;
    void beginFolderSheet(const QString &title, const QString &startFolder,
                          FolderSheetDone done) override;
    std::optional<QString> runTextInputPanel(const QString &title, const QString &label,
                                             const QString &text) override;
    std::optional<QString> runOpenFilePanel(const QString &title, const QString &startPath,
                                            const QStringList &filters) override;
    std::optional<QString> runSaveFilePanel(const QString &title, const QString &startPath,
                                            const QStringList &filters) override;
    bool openUrl(const QUrl &url) override;

private:
    int show(const QString &title, const QString &message);

    int m_shown = 0;
};
