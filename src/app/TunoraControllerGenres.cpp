// Genre browser operations of TunoraController.
#include "TunoraController.h"

#include "Dialogs.h"
#include "DirectorySource.h"
#include "Format.h"
#include "GenreTreeModel.h"
#include "KeptFrontPage.h"
#include "Localisation.h"
#include "MainWindow.h"
#include "ProgressWheel.h"
#include "StationTableView.h"
#include "Termination.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QThreadPool>
#include <QTreeView>

void TunoraController::setupQuickGenrePopUp()
{
    showQuickGenres(m_source->quickGenres());
}

void TunoraController::showQuickGenres(const QStringList &quickGenres)
{
    if (!quickGenre)
        return;
    const QSignalBlocker blocker(quickGenre);
    // The genre listed stays shown when the box is filled anew.
    const QString shown = quickGenre->currentText();
    quickGenre->clear();
    quickGenre->addItems(quickGenres);
    // A genre missing from the new list gives index -1, which leaves the box with nothing chosen.
    quickGenre->setCurrentIndex(quickGenres.indexOf(shown));
}

void TunoraController::setupShoutCastInfo()
{
    if (serverInfoField)
        serverInfoField->setText(m_source->audience());
}

void TunoraController::setupAllGenres()
{
    m_allGenresArray = m_source->genres();
    m_genreModel->setGenres(*m_allGenresArray);
}

void TunoraController::showKeptFrontPage()
{
    std::optional<KeptFrontPage> kept = KeptFrontPage::read(m_source->keptName());
    if (!kept)
        return;
    kept->rebase(m_source->addressBase());
    showQuickGenres(kept->quickGenres);
    if (serverInfoField)
        serverInfoField->setText(kept->audience);
    m_allGenresArray = kept->genres;
    m_genreModel->setGenres(*m_allGenresArray);
    showListed(kept->firstGenre, QString());
    m_shownLabel = {kept->firstGenre, QString(), kept->firstGenre, false};
    m_listed.setStations(kept->firstList);
    prepareShoutcastDirectory();
    m_keptGenre = kept->firstGenre;
    // From an event of its own, as the directory's answers come.
    QMetaObject::invokeMethod(this, &TunoraController::keptFrontPageShown, Qt::QueuedConnection);
}

void TunoraController::keepFrontPage() const
{
    KeptFrontPage kept;
    kept.quickGenres = m_source->quickGenres();
    kept.genres = m_source->genres();
    kept.audience = m_source->audience();
    // m_genre still names the list just read: this runs only while m_firstList is set, and both
    // jumpToGenre and searchStream reset that before asking for another list.
    kept.firstGenre = m_genre;
    kept.firstList = m_source->stations().value_or(QList<DirectoryEntry>());
    kept.addressBase = m_source->addressBase();
    // Written off the window's thread; the application waits for the pool at its end.
    QThreadPool::globalInstance()->start([kept, name = m_source->keptName()] { kept.write(name); });
}

void TunoraController::interfaceParserDidFinish()
{
    // A list asked for while the front page was loading is still under way; its own end or failure
    // then ends the busy state.
    if (!m_listing)
        setIdle();
    setupQuickGenrePopUp();
    setupShoutCastInfo();
    setupAllGenres();
    if (shoutcastStreamTable)
        shoutcastStreamTable->setPlaceholderText(L("Choose a genre, or search the directory."));
    if (window) {
        // showNormal also brings back a window that windowShouldClose hid or minimised, which
        // raising alone would not do.
        window->showNormal();
        window->raise();
        window->activateWindow();
    }
    Q_EMIT interfaceReady();
    // A newcomer sees stations at once, not an empty table; a list asked for
    // in the meantime (from the kept front page, or a search) stays.
    if (m_firstListWanted && quickGenre && quickGenre->count() > 0) {
        showListed(quickGenre->itemText(0), QString());
        jumpToGenre(quickGenre->itemText(0));
        // Set after jumpToGenre, which resets it to No. If the kept list was "Jazz" and the first
        // genre is "Jazz" again, this is ReplacingKept and the typed filter survives; if the first
        // genre is now "Rock", it is Fresh. A source with an empty kept name stays at No, so its
        // list is not written.
        if (!m_source->keptName().isEmpty())
            m_firstList = m_genre == m_keptGenre ? FirstList::ReplacingKept : FirstList::Fresh;
    }
}

void TunoraController::interfaceParserDidFail(const QString &)
{
    setIdle();
    // From a fresh event: the alert's own event loop must not run inside the
    // network code that reported the failure.
    QMetaObject::invokeMethod(this, [this] {
        const int answer = Dialogs::current().runCriticalAlertPanel(
            L("Tunora Fatal Error !"),
            L("It looks like you are not connected to the Internet.\nPlease dial up your ISP and try again.\nTunora will exit safely now."),
            QString(), m_sampleOffered ? L("Use the Sample Directory") : QString());
        Q_EMIT interfaceFailed();
        if (answer == Dialogs::DefaultButton)
            Termination::request();
        else if (m_sampleOffered && answer == Dialogs::AlternateButton)
            Q_EMIT sampleDirectoryChosen();
    }, Qt::QueuedConnection);
}

void TunoraController::setBusy(const QString &progressText)
{
    if (progressWheel)
        progressWheel->startAnimation();
    setProgressFieldTitle(progressText);
    // setBusy can run twice before a setIdle, as when a search starts while the front page loads.
    // The flag is therefore or'ed: the second call finds the box disabled and without focus, and
    // must not forget the first.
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
        // The focus returns only if no widget has it or the search field does; a user who has
        // moved on to a table, say, stays there.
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
        // A text that is not in the box, such as the empty one of a search, gives index -1, and
        // the box then shows the placeholder.
        quickGenre->setCurrentIndex(quickGenre->findText(quickGenreText));
    }
    // The tree keeps its selection only while its genre is the one listed.
    if (streamLibraryOV && streamLibraryOV->selectionModel()) {
        const QModelIndexList selected = streamLibraryOV->selectionModel()->selectedRows();
        if (!selected.isEmpty() && m_genreModel->genreText(selected.constFirst()) != quickGenreText) {
            // Blocked so that clearing does not come back through outlineViewSelectionDidChange.
            // The view does not hear of the change either, hence the explicit update of its
            // viewport.
            const QSignalBlocker blocker(streamLibraryOV->selectionModel());
            streamLibraryOV->selectionModel()->clearSelection();
            streamLibraryOV->viewport()->update();
        }
    }
}

void TunoraController::shoutParserDidFinish()
{
    if (m_listedKind == Listed::Songs)
        return; // a list asked before the song search: the search's list stays
    setIdle();
    // A new list clears the filter; the kept one, brought up to date, keeps
    // what was typed meanwhile.
    if (streamFilterField && m_firstList != FirstList::ReplacingKept) {
        const QSignalBlocker blocker(streamFilterField);
        streamFilterField->clear();
    }
    m_listing = false;
    m_shownLabel = m_askedLabel;
    // A genre listed is no longer what was searched.
    if (searchField && !m_shownLabel.search) {
        const QSignalBlocker blocker(searchField);
        searchField->clear();
    }
    m_listed.setStations(m_source->stations().value_or(QList<DirectoryEntry>()));
    m_directoryListName = m_shownLabel.quickGenreText.isEmpty() ? m_shownLabel.placeholder : m_shownLabel.quickGenreText;
    prepareShoutcastDirectory();
    if (m_firstList != FirstList::No)
        keepFrontPage();
    m_firstList = FirstList::No;
    if (shoutcastStreamTable)
        shoutcastStreamTable->setPlaceholderText(L("No stations found"));
    Q_EMIT directoryShown();
}

void TunoraController::shoutParserDidFail(const QString &reason)
{
    if (m_listedKind == Listed::Songs)
        return;
    m_firstList = FirstList::No;
    m_listing = false;
    // The labels say again what the table still shows.
    m_genre = m_shownLabel.genre;
    showListed(m_shownLabel.quickGenreText, m_shownLabel.placeholder);
    setIdle(reason.isEmpty() ? L("The directory could not be reached.") : reason);
    Q_EMIT directoryShown();
}

void TunoraController::jumpToGenre(const QString &text)
{
    leaveSongSearch();
    m_genre = text;
    m_askedLabel = {text, text.trimmed(), text, false};
    m_firstListWanted = false;
    m_firstList = FirstList::No;
    m_listing = true;
    setBusy(L("Downloading..."));
    m_source->listGenre(text);
}

void TunoraController::searchStream(const QString &text)
{
    if (text.isEmpty())
        return;
    leaveSongSearch();
    m_firstListWanted = false;
    m_firstList = FirstList::No;
    m_listing = true;
    setBusy(L("Searching..."));
    m_askedLabel = {QString(), Format::format(L("Search: %@"), text), m_genre, true};
    showListed(m_askedLabel.quickGenreText, m_askedLabel.placeholder);
    m_source->search(text);
}

void TunoraController::outlineViewSelectionDidChange()
{
    const QModelIndexList selected = streamLibraryOV->selectionModel()->selectedRows();
    // A cleared selection asks for nothing, so the stations listed stay.
    if (selected.isEmpty())
        return;
    const QString text = m_genreModel->genreText(selected.constFirst());
    // Passed untrimmed, because showListed compares it with the selected row's genreText and would
    // clear the selection just made if padding were missing; only the placeholder is trimmed.
    showListed(text, text.trimmed());
    jumpToGenre(text);
}
