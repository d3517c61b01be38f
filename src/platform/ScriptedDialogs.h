#pragma once

#include "Dialogs.h"

#include <QList>
#include <QObject>
#include <QQueue>
#include <QUrl>

// Dialogs for tests: records what was shown and answers as told, at once.
// Alerts take their answer from a queue (the default button when it is
// empty); folder sheets take the next folder given, or are cancelled.
class ScriptedDialogs : public QObject, public Dialogs
{
    Q_OBJECT
public:
    enum class Kind { AlertPanel, CriticalAlertPanel, CriticalAlertSheet, FolderSheet, TextInput, OpenFile, SaveFile };

    struct Shown
    {
        Kind kind;
        QString title;
        QString message;
        QString defaultButton;
        QString alternateButton;
        QString otherButton;
    };

    explicit ScriptedDialogs(QObject *parent = nullptr);
    ~ScriptedDialogs() override;

    // Installs itself as the current dialogs; the previous ones come back on destruction.
    void installAsCurrent();

    void pushAnswer(int answer) { m_answers.enqueue(answer); }
    void setNextFolder(const QString &folder) { m_folders.enqueue(folder); }
    void cancelNextFolder() { m_folders.enqueue(QString()); }
    // The next text input's answer; a null text cancels it (also when none is queued).
    void setNextText(const QString &text) { m_texts.enqueue(text); }
    // The next file panel's answer (to open or to save); a null path cancels
    // it (also when none is queued). The panel's start path is recorded as
    // its message, its filters joined by ";;" as its default button.
    void setNextFile(const QString &path) { m_files.enqueue(path); }

    const QList<Shown> &shown() const { return m_shown; }
    QList<Shown> shownOfKind(Kind kind) const;
    int countTitled(const QString &title) const;
    const QList<QUrl> &openedUrls() const { return m_openedUrls; }
    QStringList folderSheetStarts() const { return m_folderStarts; }
    void clear();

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

Q_SIGNALS:
    void dialogShown();
    void urlOpened(const QUrl &url);

private:
    int record(Kind kind, const QString &title, const QString &message,
               const QString &defaultButton, const QString &alternateButton,
               const QString &otherButton);

    QList<Shown> m_shown;
    QQueue<int> m_answers;
    QQueue<QString> m_folders;
    QQueue<QString> m_texts;
    QQueue<QString> m_files;
    QStringList m_folderStarts;
    QList<QUrl> m_openedUrls;
    bool m_installed = false;
};
