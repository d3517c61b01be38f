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
#include "StationTableView.h"
#include "Termination.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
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

namespace {

// The page's figure ("1,629,529") in the user's own way of writing numbers;
// anything that is not a plain figure is shown as the page has it.
QString localisedFigure(const QString &figure)
{
    QString digits = figure.trimmed();
    digits.remove(QLatin1Char(','));
    bool ok = false;
    const qlonglong value = digits.toLongLong(&ok);
    return ok ? QLocale().toString(value) : figure;
}

} // namespace

void TunoraController::setupShoutCastInfo()
{
    if (serverInfoField)
        serverInfoField->setText(Format::format(L("Listeners: %@\t -\tServers: %@"),
                                                localisedFigure(m_interfaceBuilder->listeners()),
                                                localisedFigure(m_interfaceBuilder->servers())));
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
    if (shoutcastStreamTable)
        shoutcastStreamTable->setPlaceholderText(L("Choose a genre, or search the directory."));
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
    if (quickGenre) {
        // Disabling it moves the focus on; it comes back when the list is in.
        m_quickGenreHadFocus = m_quickGenreHadFocus || quickGenre->hasFocus();
        quickGenre->setEnabled(false);
    }
}

void TunoraController::setIdle(const QString &progressText)
{
    if (progressWheel)
        progressWheel->stopAnimation();
    setProgressFieldTitle(progressText);
    if (quickGenre) {
        quickGenre->setEnabled(true);
        const QWidget *focus = QApplication::focusWidget();
        if (m_quickGenreHadFocus && (!focus || focus == searchField))
            quickGenre->setFocus();
        m_quickGenreHadFocus = false;
    }
}

void TunoraController::showListed(const QString &quickGenreText, const QString &placeholder)
{
    if (quickGenre) {
        const QSignalBlocker blocker(quickGenre);
        quickGenre->setPlaceholderText(placeholder);
        quickGenre->setCurrentIndex(quickGenre->findText(quickGenreText));
    }
    // The tree keeps its selection only while its genre is the one listed.
    if (streamLibraryOV && streamLibraryOV->selectionModel()) {
        const QModelIndexList selected = streamLibraryOV->selectionModel()->selectedRows();
        if (!selected.isEmpty() && m_genreModel->genreText(selected.constFirst()) != quickGenreText) {
            const QSignalBlocker blocker(streamLibraryOV->selectionModel());
            streamLibraryOV->selectionModel()->clearSelection();
            streamLibraryOV->viewport()->update();
        }
    }
}

void TunoraController::shoutParserDidFinish(ShoutParser *)
{
    setIdle();
    if (streamFilterField) {
        const QSignalBlocker blocker(streamFilterField);
        streamFilterField->clear();
    }
    prepareShoutcastDirectory();
    if (shoutcastStreamTable)
        shoutcastStreamTable->setPlaceholderText(L("No stations found"));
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
    showListed(QString(), Format::format(L("Search: %@"), text));
    m_shoutParser->searchFor(text);
}

void TunoraController::outlineViewSelectionDidChange()
{
    const QModelIndexList selected = streamLibraryOV->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    const QString text = m_genreModel->genreText(selected.constFirst());
    showListed(text, text.trimmed());
    jumpToGenre(text);
}
