#pragma once

#include "ScriptedDialogs.h"

#include <QString>

// The tour's stand-in for the user at the dialogs: answers each one with its
// default button, gives the folder chooser the tour's recordings folder, opens
// no browser, and says on standard output what it was asked.
class TourDialogs : public ScriptedDialogs
{
    Q_OBJECT
public:
    explicit TourDialogs(const QString &recordingsFolder, QObject *parent = nullptr);

    // Critical alerts and sheets shown so far: the failures the program reported.
    int criticalAlertCount() const { return m_criticalAlerts; }
    // The last of them, as one line.
    QString lastCriticalAlert() const { return m_lastCritical; }

    int runAlertPanel(const QString &title, const QString &message, const QString &defaultButton,
                      const QString &alternateButton, const QString &otherButton) override;
    int runCriticalAlertPanel(const QString &title, const QString &message,
                              const QString &defaultButton, const QString &alternateButton,
                              const QString &otherButton) override;
    void beginCriticalAlertSheet(const QString &title, const QString &message,
                                 const QString &defaultButton) override;
    void beginFolderSheet(const QString &title, const QString &startFolder,
                          FolderSheetDone done) override;
    bool openUrl(const QUrl &url) override;

private:
    QString m_recordingsFolder;
    QString m_lastCritical;
    int m_criticalAlerts = 0;
};
