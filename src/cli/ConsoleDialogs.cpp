/*
 * Answers dialogs where nobody is there to do so. Alerts meet in show(), which prints and counts
 * them, while questions come back at once without a value. The constructor installs the object and
 * the destructor withdraws it, so its lifetime bounds the time in which it answers.
 */
#include "ConsoleDialogs.h"

#include <QTimer>

#include <cstdio>

ConsoleDialogs::ConsoleDialogs()
{
    Dialogs::install(this);
}

ConsoleDialogs::~ConsoleDialogs()
{
    // Hands over nullptr, not the dialogs installed earlier, so two such objects should not
    // overlap in lifetime.
    Dialogs::install(nullptr);
}

int ConsoleDialogs::show(const QString &title, const QString &message)
{
    // The playlist command reads this count to learn that an alert came up.
    ++m_shown;
    QString line = title;
    if (!message.isEmpty())
        line += QStringLiteral(": ") + message;
    // Keeps an alert to one line: "Error" with "a\nb" prints as "Error: a b".
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stderr, "tunora-cli: %s\n", line.toUtf8().constData());
    return DefaultButton;
}

int ConsoleDialogs::runAlertPanel(const QString &title, const QString &message, const QString &,
                                  const QString &, const QString &)
{
    return show(title, message);
}

int ConsoleDialogs::runCriticalAlertPanel(const QString &title, const QString &message,
                                          const QString &, const QString &, const QString &)
{
    return show(title, message);
}

void ConsoleDialogs::beginCriticalAlertSheet(const QString &title, const QString &message,
                                             const QString &)
{
    show(title, message);
}

void ConsoleDialogs::beginFolderSheet(const QString &, const QString &, FolderSheetDone done)
{
    // The zero timer calls done from the event loop, after this method has returned, so a loop
    // must run for the sheet to end.
    QTimer::singleShot(0, [done = std::move(done)] { done(CancelCode, QString()); });
}

std::optional<QString> ConsoleDialogs::runTextInputPanel(const QString &, const QString &,
                                                         const QString &)
{
    return std::nullopt; // nobody to ask
}

std::optional<QString> ConsoleDialogs::runOpenFilePanel(const QString &, const QString &,
                                                        const QStringList &)
{
    return std::nullopt; // nobody to ask
}

std::optional<QString> ConsoleDialogs::runSaveFilePanel(const QString &, const QString &,
                                                        const QStringList &)
{
    return std::nullopt;
}

bool ConsoleDialogs::openUrl(const QUrl &)
{
    return false;
}
