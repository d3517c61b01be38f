/*
 * Puts a report in front of the scripted answers: each override writes what the program asked or
 * showed to the tour's output, then hands the call on to ScriptedDialogs. The overrides for
 * critical alerts also store the text and raise a count, which Tour::waitFor() watches to end a
 * wait early.
 */
#include "TourDialogs.h"

#include "TourOutput.h"

using namespace Qt::StringLiterals;

namespace {

QString oneLine(const QString &title, const QString &message)
{
    // A title that is already a sentence needs no colon: "Failed." and "Try again" give "Failed.
    // Try again", while "Error" and "No sound" give "Error: No sound". An empty message leaves the
    // title alone.
    const bool endsSentence = title.endsWith(u'.') || title.endsWith(u'!') || title.endsWith(u'?');
    QString text = message.isEmpty() ? title : title + (endsSentence ? u" "_s : u": "_s) + message;
    text.replace(u'\n', u' ');
    return text.simplified();
}

// Serves the report only; the base class still receives the empty name.
QString buttonName(const QString &button)
{
    return button.isEmpty() ? u"OK"_s : button;
}

} // namespace

TourDialogs::TourDialogs(const QString &recordingsFolder, QObject *parent)
    : ScriptedDialogs(parent), m_recordingsFolder(recordingsFolder)
{
}

int TourDialogs::runAlertPanel(const QString &title, const QString &message,
                               const QString &defaultButton, const QString &alternateButton,
                               const QString &otherButton)
{
    TourOutput::detail(u"The program asked: \"%1\"; answered \"%2\"."_s
                           .arg(oneLine(title, message), buttonName(defaultButton)));
    return ScriptedDialogs::runAlertPanel(title, message, defaultButton, alternateButton,
                                          otherButton);
}

int TourDialogs::runCriticalAlertPanel(const QString &title, const QString &message,
                                       const QString &defaultButton,
                                       const QString &alternateButton, const QString &otherButton)
{
    // The text is stored before the count rises, and both before the base class is called, so
    // whoever sees the higher count finds the matching text.
    m_lastCritical = oneLine(title, message);
    ++m_criticalAlerts;
    TourOutput::detail(u"The program showed an error: \"%1\"; answered \"%2\"."_s
                           .arg(m_lastCritical, buttonName(defaultButton)));
    return ScriptedDialogs::runCriticalAlertPanel(title, message, defaultButton, alternateButton,
                                                  otherButton);
}

void TourDialogs::beginCriticalAlertSheet(const QString &title, const QString &message,
                                          const QString &defaultButton)
{
    // A sheet counts just as a panel does, so either one ends a wait of the tour.
    m_lastCritical = oneLine(title, message);
    ++m_criticalAlerts;
    TourOutput::detail(u"The program showed an error: \"%1\"."_s.arg(m_lastCritical));
    ScriptedDialogs::beginCriticalAlertSheet(title, message, defaultButton);
}

void TourDialogs::beginFolderSheet(const QString &title, const QString &startFolder,
                                   FolderSheetDone done)
{
    TourOutput::detail(u"The program asked for a recordings folder (starting at %1); "
                       "chose %2."_s.arg(startFolder, m_recordingsFolder));
    // Set before the base call, so that the choice is in place when the sheet is handled. The
    // callback is moved into that call and must not be used here afterwards.
    setNextFolder(m_recordingsFolder);
    ScriptedDialogs::beginFolderSheet(title, startFolder, std::move(done));
}

bool TourDialogs::openUrl(const QUrl &url)
{
    TourOutput::detail(u"The program asked to open %1 in a browser; left it closed."_s
                           .arg(url.toString()));
    return ScriptedDialogs::openUrl(url);
}
