// Genre browser operations of TunoraController.
#include "TunoraController.h"

#include "Dialogs.h"
#include "Format.h"
#include "GenreTreeModel.h"
#include "InterfaceParser.h"
#include "Localisation.h"
#include "MainWindow.h"
#include "NSStringEx.h"
#include "ProgressWheel.h"
#include "ShoutParser.h"
#include "Termination.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTreeView>

void TunoraController::setupQuickGenrePopUp()
{
    if (!quickGenre)
        return;
    const QStringList quickGenres = m_interfaceBuilder->quickGenres();
    const QSignalBlocker blocker(quickGenre);
    quickGenre->clear();
    quickGenre->addItems(quickGenres);
}

void TunoraController::setupShoutCastInfo()
{
    if (serverInfoField)
        serverInfoField->setText(Format::format(L("Listeners: %@\t -\tServers: %@"),
                                                m_interfaceBuilder->listeners(),
                                                m_interfaceBuilder->servers()));
}

void TunoraController::setupAllGenres()
{
    m_allGenresArray = m_interfaceBuilder->allGenres();
    m_genreModel->setGenres(*m_allGenresArray);
}

void TunoraController::interfaceParserDidFinish(InterfaceParser *)
{
    setupQuickGenrePopUp();
    setupShoutCastInfo();
    setupAllGenres();
    m_interfaceBuilder.reset(); // the front-page parser has done its work
    if (window) {
        window->showNormal();
        window->raise();
        window->activateWindow();
    }
    Q_EMIT interfaceReady();
}

void TunoraController::interfaceParserDidFail(InterfaceParser *, const QString &)
{
    m_interfaceBuilder.reset();
    // From a fresh event: the alert's own event loop must not run inside the
    // network code that reported the failure.
    QMetaObject::invokeMethod(this, [this] {
        const int answer = Dialogs::current().runCriticalAlertPanel(
            L("Tunora Fatal Error !"),
            L("It looks like you are not connected to the Internet.\nPlease dial up your ISP and try again.\nTunora will exit safely now."));
        Q_EMIT interfaceFailed();
        if (answer == Dialogs::DefaultButton)
            Termination::request();
    }, Qt::QueuedConnection);
}

void TunoraController::setBusy(const QString &progressText)
{
    if (progressWheel)
        progressWheel->startAnimation();
    setProgressFieldTitle(progressText);
    if (quickGenre)
        quickGenre->setEnabled(false);
}

void TunoraController::setIdle(const QString &progressText)
{
    if (progressWheel)
        progressWheel->stopAnimation();
    setProgressFieldTitle(progressText);
    if (quickGenre)
        quickGenre->setEnabled(true);
}

void TunoraController::shoutParserDidFinish(ShoutParser *)
{
    setIdle();
    if (streamFilterField) {
        const QSignalBlocker blocker(streamFilterField);
        streamFilterField->clear();
    }
    prepareShoutcastDirectory();
    Q_EMIT directoryShown();
}

void TunoraController::shoutParserDidFail(ShoutParser *, const QString &reason)
{
    setIdle(reason.isEmpty() ? L("The directory could not be reached.") : reason);
    Q_EMIT directoryShown();
}

void TunoraController::jumpToGenre(const QString &text)
{
    m_genre = NSStringEx::validGenre(text);
    setBusy(L("Downloading..."));
    m_shoutParser->gatherDirectoryForGenre(m_genre);
}

void TunoraController::searchStream(const QString &text)
{
    if (text.isEmpty())
        return;
    setBusy(L("Searching..."));
    m_shoutParser->searchFor(text);
}

void TunoraController::outlineViewSelectionDidChange()
{
    const QModelIndexList selected = streamLibraryOV->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    jumpToGenre(m_genreModel->genreText(selected.constFirst()));
}
