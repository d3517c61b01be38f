/*
 * Builds the models, the playback session and the directory source, ties them to the window's
 * controls, and carries the program through launch and shutdown. The constructor works without a
 * window; connectWindow() then supplies the controls and must come before awakeFromNib(), which
 * passes over those it does not find. The source can be exchanged at any time, and m_launched
 * decides whether the window is filled anew for it. Both ways of quitting, asked for or by signal,
 * end in applicationWillTerminate() and then leave the event loop.
 */
#include "TunoraController.h"

#include "Dialogs.h"
#include "FileManagerExtensions.h"
#include "GenreTreeModel.h"
#include "HistoryTableModel.h"
#include "MyStations.h"
#include "StationHistory.h"
#include "ClassicDirectorySource.h"
#include "Localisation.h"
#include "MainWindow.h"
#include "Settings.h"
#include "Station.h"
#include "StationTableModel.h"
#include "StationTableView.h"
#include "StreamRecorder.h"
#include "TwoLineDelegate.h"
#include "SongProbePool.h"
#include "SongSearch.h"
#include "UserPreferences.h"
#include "VisibleRowSongs.h"
#include "ui_MainWindow.h"

#include "PlaybackSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTreeView>

#include <chrono>
#include <utility>

TunoraController *theController = nullptr;

namespace {
// Rows measured, beyond those in view, to fit the figure columns to their texts.
constexpr int kFigureRowsMeasured = 100;
}

TunoraController::TunoraController()
    : m_genreModel(new GenreTreeModel(this)),
      m_stationModel(new StationTableModel(this)),
      m_personalModel(new StationTableModel(this)),
      m_historyModel(new HistoryTableModel(this)),
      m_songPool(new SongProbePool(this))
{
    // Set before anything else is made: getInstance() called from one of the constructors below
    // would otherwise find no controller and create a second.
    theController = this;
    m_myStations = new MyStations(this);
    m_history = new StationHistory(this);
    m_songSearch = new SongSearch(m_songPool, this);
    connect(m_songSearch, &SongSearch::resultsChanged, this, &TunoraController::showSongsFound);
    connect(m_songSearch, &SongSearch::finished, this, &TunoraController::songSearchFinished);
    m_session = new PlaybackSession(this);
    connect(m_session, &PlaybackSession::changed, this, [this] {
        showPlayback();
        updateLibraryActions();
        tellPlayingSong();
    });
    connect(m_session, &PlaybackSession::startedPlaying, m_history,
            [this](const DirectoryEntry &entry) { m_history->played(entry); });
    // Comes last, as setDirectorySource() uses the song search and the station model. Only the
    // host of the base URL is handed on, without scheme, port or path.
    setDirectorySource(std::make_unique<ClassicDirectorySource>(
        QUrl(Settings::directoryBaseURL()).host()));
}

void TunoraController::setDirectorySource(std::unique_ptr<DirectorySource> source, bool frontPageLoaded)
{
    // The source held before is destroyed here and its connections go with it, so the slots below
    // hear from the new one alone.
    m_source = std::move(source);
    connect(m_source.get(), &DirectorySource::frontPageReady, this,
            &TunoraController::interfaceParserDidFinish);
    connect(m_source.get(), &DirectorySource::frontPageFailed, this,
            &TunoraController::interfaceParserDidFail);
    connect(m_source.get(), &DirectorySource::listReady, this, &TunoraController::shoutParserDidFinish);
    connect(m_source.get(), &DirectorySource::listFailed, this, &TunoraController::shoutParserDidFail);
    connect(m_source.get(), &DirectorySource::progress, this, &TunoraController::setProgressFieldTitle);
    // Songs found belong to the directory left behind. The search is ended and the table set back
    // to directory lists before the audience column is chosen, which depends on both the kind of
    // list and the new source.
    m_songSearch->cancel();
    m_listedKind = Listed::Directory;
    showAudienceColumn();
    // Before the launch there is nothing to refill; applicationDidFinishLaunching() will load from
    // whichever source is set by then.
    if (!m_launched)
        return;
    // A switch: the window is filled anew.
    if (!frontPageLoaded) {
        applicationDidFinishLaunching();
        return;
    }
    // The same fresh start as in applicationDidFinishLaunching(), but without the kept page or a
    // new load. The front page was read before the connections above were made, so its handler is
    // called directly.
    m_firstListWanted = true;
    m_firstList = FirstList::No;
    m_keptGenre.clear();
    m_listing = false;
    interfaceParserDidFinish();
}

TunoraController::~TunoraController()
{
    // A controller made later has taken over the pointer; destroying an earlier one must not clear
    // it.
    if (theController == this)
        theController = nullptr;
}

TunoraController *TunoraController::getInstance()
{
    // The pointer returned by new is not needed, as the constructor sets theController. The object
    // has no parent, so no other QObject deletes it.
    if (!theController)
        new TunoraController; // registers itself
    return theController;
}

void TunoraController::connectWindow(MainWindow *mainWindow)
{
    Ui::MainWindow &ui = mainWindow->ui();
    myStreamTable = ui.myStreamTable;
    progressField = ui.progressField;
    progressWheel = ui.progressWheel;
    qualityFilterPopUp = ui.qualityFilterPopUp;
    quickGenre = ui.quickGenre;
    searchField = ui.searchField;
    searchModePopUp = ui.searchModePopUp;
    serverInfoField = ui.serverInfoField;
    streamFilterField = ui.streamFilterField;
    streamLibraryOV = ui.streamLibraryOV;
    shoutcastStreamTable = ui.shoutcastStreamTable;
    tabView = ui.tabView;
    window = mainWindow;
    nowPlayingField = ui.nowPlayingField;
    historyTable = ui.historyTable;
    mainWindow->setShouldClose([this] { return windowShouldClose(); });

    // The model goes in first: setModel() gives the view a new selection model, and a connection
    // made earlier would stay with the old one.
    streamLibraryOV->setModel(m_genreModel);
    connect(streamLibraryOV->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TunoraController::outlineViewSelectionDidChange);
    // activated is emitted for the user's choices only, so setting the box from code does not ask
    // for a list.
    connect(quickGenre, &QComboBox::activated, this, [this](int index) {
        const QString text = quickGenre->itemText(index);
        m_quickGenreHadFocus = true; // chosen in the box (or its list): it keeps the focus
        showListed(text, QString());
        jumpToGenre(text);
    });
    connect(searchField, &QLineEdit::returnPressed, this, [this] { searchAsAsked(searchField->text()); });
    connect(searchModePopUp, &QComboBox::currentIndexChanged, this, &TunoraController::showSearchMode);
    connect(streamFilterField, &QLineEdit::textChanged, this, &TunoraController::filterStreams);
    connect(qualityFilterPopUp, &QComboBox::currentIndexChanged, this,
            &TunoraController::filterStreams);
    // A tab shown is listed as the filters say now.
    connect(tabView, &QTabWidget::currentChanged, this, &TunoraController::filterStreams);
    setUpStationTables();
    // Comes after the tables have their models, and so their header sections, and before the
    // resize modes below, which override what was restored.
    mainWindow->restoreLayout();
    // Fitted to the window whatever an older layout saved: the station column
    // takes the spare width, the figures their own.
    QHeaderView *header = shoutcastStreamTable->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    // Fitted to the rows shown and the first hundred, not a thousand: measuring
    // those cells was most of a filter keystroke's time in a long list.
    header->setResizeContentsPrecision(kFigureRowsMeasured);
    // Needed again: the call made from the constructor could set the title, but had no table yet
    // in which to hide the column.
    showAudienceColumn();
}

void TunoraController::showAudienceColumn()
{
    // Songs found always show the column, since it then names where each was found: with songs
    // true, the hidden flag is false whatever the source says. Otherwise the source decides both
    // title and visibility.
    const bool songs = m_listedKind == Listed::Songs;
    m_stationModel->setAudienceTitle(songs ? L("Found in") : m_source->audienceTitle());
    if (shoutcastStreamTable)
        shoutcastStreamTable->setColumnHidden(1, !songs && !m_source->hasAudience());
}

void TunoraController::setUpStationTables()
{
    // The tables are used without null checks, so connectWindow() must have set all three pointers
    // first.
    for (StationTableView *table : {shoutcastStreamTable.data(), myStreamTable.data(), historyTable.data()}) {
        if (table == historyTable)
            table->setModel(m_historyModel);
        else
            table->setModel(table == shoutcastStreamTable ? m_stationModel : m_personalModel);
        // The view does not take ownership of a delegate; the table is given as its parent so that
        // it is deleted with it.
        table->setItemDelegateForColumn(0, new TwoLineDelegate(table));
        table->verticalHeader()->hide();
        table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        QFont cellFont = table->font();
        cellFont.setPointSize(11);
        // Every row has the same height, which spares measuring each one: two lines of 11 point
        // text and 10 pixels of room. With a line spacing of 15 pixels that gives 40.
        table->verticalHeader()->setDefaultSectionSize(2 * QFontMetrics(cellFont, table).lineSpacing() + 10);
        table->horizontalHeader()->setStretchLastSection(false);
        table->setShowGrid(false);
        connect(table, &StationTableView::playRequested, this, &TunoraController::doubleActionTableView);
        connect(table, &StationTableView::stopRequested, this, &TunoraController::stopCurrentStation);
        connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &TunoraController::updateStationSelection);
        // The directory's table gets its double-click connection in awakeFromNib() and its column
        // modes in connectWindow(). Connecting it here as well would run the action twice for one
        // double click.
        if (table != shoutcastStreamTable) {
            connect(table, &QTableView::doubleClicked, this, &TunoraController::doubleActionTableView);
            // The station column takes the spare width, the figures their own.
            table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
            // Must follow the call for all sections, which would otherwise undo this exception for
            // the first.
            table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
            table->horizontalHeader()->setResizeContentsPrecision(kFigureRowsMeasured);
        }
    }
    // The history table has no such helper; only these two use the station model that live songs
    // are written into.
    m_rowSongs = {new VisibleRowSongs(shoutcastStreamTable, m_stationModel, m_songPool, this),
                  new VisibleRowSongs(myStreamTable, m_personalModel, m_songPool, this)};
    setSongsShown(UserPreferences::showSongsPlayingNow());
    // Kept stations have no audience of their own.
    myStreamTable->setColumnHidden(1, true);
    myStreamTable->setPlaceholderText(L("No stations kept yet: add one from the directory with Ctrl+D."));
    historyTable->setPlaceholderText(L("No station played yet."));
    connectLibraryActions();
    shoutcastStreamTable->setPlaceholderText(L("Loading…"));
    // Click a header to sort by it; a third click goes back to the directory's order.
    QHeaderView *header = shoutcastStreamTable->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicatorClearable(true);
    // Section -1 means sorted by no column. It is set before the connection below, so that this
    // first setting does not already ask for the list to be prepared.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    connect(header, &QHeaderView::sortIndicatorChanged, this,
            &TunoraController::prepareShoutcastDirectory);
}

void TunoraController::awakeFromNib()
{
    const QString folder = Settings::recordingsFolder();
    if (!QFileInfo::exists(folder))
        FileManagerExtensions::createDirectoryAtPathAttributesRecursive(folder, {}, true);
    if (progressField)
        progressField->clear();
    if (shoutcastStreamTable) {
        // Return on a selected row plays it too (StationTableView::playRequested).
        connect(shoutcastStreamTable, &QTableView::doubleClicked, this,
                &TunoraController::doubleActionTableView);
    }
}

void TunoraController::setProgressFieldTitle(const QString &title)
{
    // The source is connected before there is a window, so its progress may arrive with no field
    // to show it in; it is dropped then.
    if (progressField)
        progressField->setText(title);
}

void TunoraController::applicationDidFinishLaunching()
{
    // From here on setDirectorySource() refills the window instead of only storing the source.
    m_launched = true;
    m_firstListWanted = true;
    m_firstList = FirstList::No;
    m_keptGenre.clear();
    m_listing = false;
    setBusy(L("Loading…"));
    // The kept page goes up before the directory is asked, so that even an answer given at once
    // replaces it and is not covered by older content.
    showKeptFrontPage();
    m_source->loadFrontPage();
    m_source->prefetchFirstList();
}

bool TunoraController::applicationShouldTerminate()
{
    // Only recordings are worth a question; a station that merely plays is stopped without one.
    if (!StreamRecorder::getInstance()->hasRunningProcess())
        return true;
    const int answer = Dialogs::current().runAlertPanel(
        L("Recording in progress..."), L("Are you sure you want to quit ?"), L("Quit"),
        L("Cancel"));
    // Any answer but the default button, Quit, keeps the program running.
    return answer == Dialogs::DefaultButton;
}

void TunoraController::applicationWillTerminate()
{
    m_session->stop();
    StreamRecorder::getInstance()->killProcesses();
}

void TunoraController::terminate()
{
    if (!applicationShouldTerminate())
        return;
    applicationWillTerminate();
    // exit, not quit: quit first asks every window to close, and ours only hides.
    QCoreApplication::exit(0);
}

void TunoraController::terminateOnSignal()
{
    // exchange() returns the former value: false for the first signal, which goes on, and true for
    // a later one, which returns here instead of starting a second wait.
    if (std::exchange(m_terminatingOnSignal, true))
        return;
    // Longer than a recording program is given to end before it is killed.
    constexpr std::chrono::milliseconds kRecordingsEndBound{8000};
    StreamRecorder::getInstance()->stopAllThen(kRecordingsEndBound, [this] {
        applicationWillTerminate();
        QCoreApplication::exit(0);
    });
}

bool TunoraController::windowShouldClose()
{
    // Playback and recordings go on; the tray icon (or the task bar) brings the window back.
    if (window) {
        // Without a tray icon a hidden window could not be brought back, so it is minimised and
        // stays within reach.
        if (m_canHideWindow)
            window->hide();
        else
            window->showMinimized();
    }
    // The close is refused in each case, also without a window; leaving the program goes through
    // terminate() or terminateOnSignal().
    return false;
}
