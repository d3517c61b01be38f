#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

// Everything that waits on the user or leaves the application goes through
// here, so logic never opens a window itself and tests can answer for the user.
class Dialogs
{
public:
    // Answers of the alert panels, as the panels number their buttons.
    static constexpr int DefaultButton = 1;
    static constexpr int AlternateButton = 0;
    static constexpr int OtherButton = -1;
    // Return codes of the folder sheet.
    static constexpr int OkCode = 1;
    static constexpr int CancelCode = 0;

    using FolderSheetDone = std::function<void(int returnCode, const QString &folder)>;

    virtual ~Dialogs() = default;

    // Application-modal alerts. An empty default button title means the
    // platform's own ("OK"); empty alternate/other titles mean no such button.
    virtual int runAlertPanel(const QString &title, const QString &message,
                              const QString &defaultButton = {},
                              const QString &alternateButton = {},
                              const QString &otherButton = {}) = 0;
    virtual int runCriticalAlertPanel(const QString &title, const QString &message,
                                      const QString &defaultButton = {},
                                      const QString &alternateButton = {},
                                      const QString &otherButton = {}) = 0;

    // A critical alert attached to the main window; does not wait.
    virtual void beginCriticalAlertSheet(const QString &title, const QString &message,
                                         const QString &defaultButton = {}) = 0;

    // Folder chooser attached to the main window (folders only, new folders
    // allowed); the title says what the folder is for. Calls back later, on
    // the main thread, exactly once.
    virtual void beginFolderSheet(const QString &title, const QString &startFolder,
                                  FolderSheetDone done) = 0;

    // Asks for one line of text (an address, say), starting with text;
    // nothing when cancelled. Application-modal.
    virtual std::optional<QString> runTextInputPanel(const QString &title, const QString &label,
                                                     const QString &text = {}) = 0;

    // Asks for a file to read, or for one to write (confirming a replacement).
    // Filters are written as QFileDialog reads them ("Playlists (*.m3u *.pls)");
    // a file to write chosen under a filter without its suffix gets that
    // filter's first suffix. Nothing when cancelled. Application-modal.
    virtual std::optional<QString> runOpenFilePanel(const QString &title, const QString &startPath,
                                                    const QStringList &filters) = 0;
    virtual std::optional<QString> runSaveFilePanel(const QString &title, const QString &startPath,
                                                    const QStringList &filters) = 0;

    // Opens an address in the user's web browser.
    virtual bool openUrl(const QUrl &url) = 0;

    // The dialogs in use. Not owned; the application installs the Qt ones and
    // tests install scripted ones.
    static Dialogs &current();
    static void install(Dialogs *dialogs);
};
