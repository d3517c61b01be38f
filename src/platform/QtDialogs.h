/*
 * Implements the Dialogs interface with real Qt windows, so callers can work through the base
 * class without handling widgets. The run methods return the user's answer directly; the begin
 * methods return before there is one, and the folder sheet passes it to a callback later. The only
 * state is the window that sheets attach to.
 */
#pragma once

#include "Dialogs.h"

#include <QPointer>
#include <QWidget>

// The dialogs of the running application, on Qt Widgets.
class QtDialogs : public Dialogs
{
public:
    // Sheets attach to this window; without one, to the active window.
    void setMainWindow(QWidget *window) { m_mainWindow = window; }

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
    QWidget *sheetParent() const;

    // Not owned. The QPointer turns null when the window is destroyed, so sheetParent falls back
    // to the active window instead of following a dangling pointer.
    QPointer<QWidget> m_mainWindow;
};
