/*
 * Replaces on-screen dialogs with a log and prepared answers, so no user is needed. Every panel
 * and sheet passes through record, which appends to m_shown and emits dialogShown; openUrl keeps a
 * list and a signal of its own. Folders, texts and file paths wait in separate queues, each
 * consumed in the order it was filled.
 */
#include "ScriptedDialogs.h"

#include <QTimer>

ScriptedDialogs::ScriptedDialogs(QObject *parent)
    : QObject(parent)
{
}

ScriptedDialogs::~ScriptedDialogs()
{
    // Only an instance that installed itself resets the current dialogs; one never installed must
    // not unseat another.
    if (m_installed)
        Dialogs::install(nullptr);
}

void ScriptedDialogs::installAsCurrent()
{
    Dialogs::install(this);
    m_installed = true;
}

QList<ScriptedDialogs::Shown> ScriptedDialogs::shownOfKind(Kind kind) const
{
    QList<Shown> result;
    for (const Shown &s : m_shown) {
        if (s.kind == kind)
            result.append(s);
    }
    return result;
}

int ScriptedDialogs::countTitled(const QString &title) const
{
    int n = 0;
    // The match is exact and case-sensitive, over all kinds of dialog; a title shown twice counts
    // twice.
    for (const Shown &s : m_shown)
        n += s.title == title ? 1 : 0;
    return n;
}

void ScriptedDialogs::clear()
{
    // Drops unused answers along with the records, but leaves the installation as it is. A folder
    // sheet already begun still ends with its folder, because its timer holds a copy.
    m_shown.clear();
    m_answers.clear();
    m_folders.clear();
    m_folderStarts.clear();
    m_texts.clear();
    m_files.clear();
    m_openedUrls.clear();
}

int ScriptedDialogs::record(Kind kind, const QString &title, const QString &message,
                            const QString &defaultButton, const QString &alternateButton,
                            const QString &otherButton)
{
    m_shown.append({kind, title, message, defaultButton, alternateButton, otherButton});
    // Taken before the signal, so a slot on dialogShown that pushes an answer supplies a later
    // dialog, not this one.
    const int answer = m_answers.isEmpty() ? DefaultButton : m_answers.dequeue();
    Q_EMIT dialogShown();
    return answer;
}

int ScriptedDialogs::runAlertPanel(const QString &title, const QString &message,
                                   const QString &defaultButton, const QString &alternateButton,
                                   const QString &otherButton)
{
    return record(Kind::AlertPanel, title, message, defaultButton, alternateButton, otherButton);
}

int ScriptedDialogs::runCriticalAlertPanel(const QString &title, const QString &message,
                                           const QString &defaultButton,
                                           const QString &alternateButton,
                                           const QString &otherButton)
{
    return record(Kind::CriticalAlertPanel, title, message, defaultButton, alternateButton,
                  otherButton);
}

void ScriptedDialogs::beginCriticalAlertSheet(const QString &title, const QString &message,
                                              const QString &defaultButton)
{
    record(Kind::CriticalAlertSheet, title, message, defaultButton, {}, {});
}

void ScriptedDialogs::beginFolderSheet(const QString &title, const QString &startFolder,
                                       FolderSheetDone done)
{
    m_folderStarts.append(startFolder);
    // Settled at the call rather than when the timer fires, so overlapping sheets get their
    // folders in the order they began. The timer has this object as context: once it is destroyed,
    // a pending callback no longer runs.
    const QString folder = m_folders.isEmpty() ? QString() : m_folders.dequeue();
    record(Kind::FolderSheet, title, startFolder, {}, {}, {});
    // A sheet ends later, never inside the call that began it.
    QTimer::singleShot(0, this, [done = std::move(done), folder] {
        if (folder.isEmpty())
            done(CancelCode, QString());
        else
            done(OkCode, folder);
    });
}

std::optional<QString> ScriptedDialogs::runTextInputPanel(const QString &title, const QString &label,
                                                          const QString &text)
{
    record(Kind::TextInput, title, label, text, {}, {});
    // Read after record has emitted dialogShown, so a directly connected slot can still queue the
    // text for this very prompt.
    const QString answer = m_texts.isEmpty() ? QString() : m_texts.dequeue();
    // Null cancels, whereas a text that is empty but not null is returned as a confirmed empty
    // answer.
    if (answer.isNull())
        return std::nullopt;
    return answer;
}

std::optional<QString> ScriptedDialogs::runOpenFilePanel(const QString &title, const QString &startPath,
                                                         const QStringList &filters)
{
    record(Kind::OpenFile, title, startPath, filters.join(QStringLiteral(";;")), {}, {});
    const QString path = m_files.isEmpty() ? QString() : m_files.dequeue();
    if (path.isNull())
        return std::nullopt;
    return path;
}

std::optional<QString> ScriptedDialogs::runSaveFilePanel(const QString &title, const QString &startPath,
                                                         const QStringList &filters)
{
    record(Kind::SaveFile, title, startPath, filters.join(QStringLiteral(";;")), {}, {});
    // Open and save panels share m_files, so paths must be queued in the order the panels will
    // appear.
    const QString path = m_files.isEmpty() ? QString() : m_files.dequeue();
    if (path.isNull())
        return std::nullopt;
    return path;
}

bool ScriptedDialogs::openUrl(const QUrl &url)
{
    // Appended before the signal, so a slot already finds the address in openedUrls.
    m_openedUrls.append(url);
    Q_EMIT urlOpened(url);
    return true;
}
