// My stations, the history, playlist files and addresses typed in: the
// listener's own stations, for TunoraController.
#include "TunoraController.h"

#include "Dialogs.h"
#include "Format.h"
#include "HtmlText.h"
#include "Localisation.h"
#include "MainWindow.h"
#include "MyStations.h"
#include "PlaylistExport.h"
#include "PlaylistFormat.h"
#include "PlaylistImport.h"
#include "RipRequest.h"
#include "StationHistory.h"
#include "StationTableView.h"
#include "StreamRecorder.h"
#include "ui_MainWindow.h"
#include "WebAddress.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

namespace {

// Compared with selectedTabIdentifier() by the handlers below. On this tab the selected station is
// one already kept, so it can be removed, renamed or watched; on the others it can be added.
constexpr char kPersonalTab[] = "stream.personal";
// How long a passing sentence (a station added, stations imported) stays.
constexpr int kPassingMessageMs = 8000;

// Where the file panels start: the folder used last, else the music folder.
QString startFolder(const QString &lastFolder)
{
    if (!lastFolder.isEmpty())
        return lastFolder;
    // Qt may name a music folder that does not exist, or none at all; the home folder then serves,
    // so the panel opens somewhere real.
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    return QFileInfo::exists(music) ? music : QDir::homePath();
}

} // namespace

// Needs the window, the three tables and both stores in place, since they are used without a test.
// Meant to run once: a second call would connect the handlers again, and one click would then act
// twice.
void TunoraController::connectLibraryActions()
{
    Ui::MainWindow &ui = window->ui();
    connect(ui.actionAddToMyStations, &QAction::triggered, this, &TunoraController::addSelectedToMyStations);
    connect(ui.actionAddPlayingToMyStations, &QAction::triggered, this,
            &TunoraController::addPlayingToMyStations);
    connect(ui.actionRemoveFromMyStations, &QAction::triggered, this,
            &TunoraController::removeSelectedFromMyStations);
    connect(ui.actionRenameStation, &QAction::triggered, this, &TunoraController::renameSelectedStation);
    connect(ui.actionImportStations, &QAction::triggered, this, &TunoraController::importStations);
    connect(ui.actionExportMyStations, &QAction::triggered, this, &TunoraController::exportMyStations);
    connect(ui.actionOpenAddress, &QAction::triggered, this, &TunoraController::openAddress);
    connect(ui.actionClearHistory, &QAction::triggered, this, &TunoraController::clearHistory);

    // Play and Rip, in the Play menu and every table's context menu, act on the station selected.
    connect(ui.actionPlay, &QAction::triggered, this, &TunoraController::doubleActionTableView);
    // The station is asked for when the action is triggered, so it is the one selected then and
    // not the one selected at start-up.
    connect(ui.actionRip, &QAction::triggered, this, [this] { RipRequest::start(selectedStation()); });
    m_recordLaterAction = new QAction(L("Record &Later…"), window);
    connect(m_recordLaterAction, &QAction::triggered, this, &TunoraController::recordSelectedLater);
    ui.menuPlay->insertAction(ui.actionStop, m_recordLaterAction);
    for (QAction *action : {ui.actionPlay, ui.actionRip, m_recordLaterAction}) {
        // Off until the first selection; from then on the value sent with stationSelectionChanged
        // decides. updateLibraryActions() leaves these three alone.
        action->setEnabled(false);
        connect(this, &TunoraController::stationSelectionChanged, action, &QAction::setEnabled);
    }
    // The same action objects go into all three tables, so one change of state shows in every
    // menu. Added first, they head each context menu, which lists a table's actions in the order
    // they were added.
    for (StationTableView *table : {shoutcastStreamTable.data(), myStreamTable.data(), historyTable.data()}) {
        table->addAction(ui.actionPlay);
        table->addAction(ui.actionRip);
        table->addAction(m_recordLaterAction);
    }

    // The tables' context menus; Delete removes only on the My stations table.
    shoutcastStreamTable->setContextMenuPolicy(Qt::ActionsContextMenu);
    shoutcastStreamTable->addAction(ui.actionAddToMyStations);
    myStreamTable->setContextMenuPolicy(Qt::ActionsContextMenu);
    myStreamTable->addAction(ui.actionRemoveFromMyStations);
    myStreamTable->addAction(ui.actionRenameStation);
    // Its songs are looked at for the title watch, every two minutes.
    m_watchAction = new QAction(L("Watch"), this);
    m_watchAction->setCheckable(true);
    m_watchAction->setToolTip(L("Look for the watched titles on this station every two minutes"));
    // Connected to triggered, not toggled: updateLibraryActions() sets the tick with setChecked(),
    // which emits toggled only. A mere change of selection therefore never writes to the store.
    connect(m_watchAction, &QAction::triggered, this, &TunoraController::watchSelectedStation);
    myStreamTable->addAction(m_watchAction);
    historyTable->setContextMenuPolicy(Qt::ActionsContextMenu);
    historyTable->addAction(ui.actionAddToMyStations);
    historyTable->addAction(ui.actionClearHistory);

    // The tables are refilled through these signals, so the handlers that add, remove, rename or
    // clear don't call showMyStations() or showHistory() themselves.
    connect(m_myStations, &MyStations::changed, this, &TunoraController::showMyStations);
    connect(m_history, &StationHistory::changed, this, &TunoraController::showHistory);
    connect(m_myStations, &MyStations::saveFailed, this, [this](const QString &sentence) {
        reportLater(L("My stations could not be saved."), sentence);
    });
    connect(m_history, &StationHistory::saveFailed, this, [this](const QString &sentence) {
        reportLater(L("The history could not be saved."), sentence);
    });
    // A failed save is signalled when it happens, but a load problem from before these connections
    // would have reached nobody, so it is asked for here.
    if (!m_myStations->loadProblem().isEmpty())
        reportLater(L("My stations could not be read."), m_myStations->loadProblem());
    if (!m_history->loadProblem().isEmpty())
        reportLater(L("The history could not be read."), m_history->loadProblem());
    // The first filling of both tables; the signals tell only of later changes.
    showMyStations();
    showHistory();
}

// The lambda holds its own copies of both texts, since the caller's may be gone when it runs. With
// the controller as context, the alert is dropped if the controller is destroyed first.
void TunoraController::reportLater(const QString &title, const QString &sentence)
{
    // From an event of its own: never inside the change (or the start-up) that failed.
    QTimer::singleShot(0, this, [title, sentence] { Dialogs::current().runAlertPanel(title, sentence); });
}

// Works out every state anew from the tab, the selection, the playing station and the stores, so
// it can be called at any time and as often as needed. Handlers call it after a change that may
// alter one of these.
void TunoraController::updateLibraryActions()
{
    if (!window)
        return;
    Ui::MainWindow &ui = window->ui();
    const bool onPersonalTab = selectedTabIdentifier() == QLatin1StringView(kPersonalTab);
    const std::optional<DirectoryEntry> selected = selectedEntry();
    // A station counts as kept by its playlist address, not its name: one picked in the history
    // whose address is already in My stations leaves this action off.
    ui.actionAddToMyStations->setEnabled(!onPersonalTab && selected
                                         && !m_myStations->contains(selected->urlPlaylist));
    ui.actionRemoveFromMyStations->setEnabled(onPersonalTab && selected);
    ui.actionRenameStation->setEnabled(onPersonalTab && selected);
    // The action exists only once connectLibraryActions() has made it.
    if (m_watchAction) {
        m_watchAction->setEnabled(onPersonalTab && selected);
        m_watchAction->setChecked(onPersonalTab && selected && m_myStations->isWatched(selected->urlPlaylist));
    }
    // What is playing doesn't depend on the tab or the selection, so this action can be on while
    // the one for the selected station is off.
    const std::optional<DirectoryEntry> &playing = currentEntry();
    ui.actionAddPlayingToMyStations->setEnabled(playing && !m_myStations->contains(playing->urlPlaylist));
    ui.actionExportMyStations->setEnabled(!m_myStations->stations().isEmpty());
    ui.actionClearHistory->setEnabled(!m_history->items().isEmpty());
}

namespace {

// A classic directory's entry names no directory: its address does.
DirectoryEntry withDirectory(DirectoryEntry entry)
{
    // Only scheme, host and port are left of the address: a playlist at port 8000 with a path and
    // a query gives just the server with its port. An entry that names its directory, or is of
    // another kind, passes unchanged. The entry is a copy, so the caller's stays as it was.
    if (entry.directory.isEmpty() && entry.addressKind == DirectoryEntry::AddressKind::ClassicPlaylist)
        entry.directory = QUrl(entry.urlPlaylist)
                              .adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment
                                        | QUrl::RemoveUserInfo)
                              .toString();
    return entry;
}

} // namespace

void TunoraController::addSelectedToMyStations()
{
    if (selectedTabIdentifier() == QLatin1StringView(kPersonalTab))
        return;
    // The message appears only if add() reports success. The refresh that follows runs either way
    // and turns the action off once the station is kept.
    if (const std::optional<DirectoryEntry> entry = selectedEntry(); entry && m_myStations->add(withDirectory(*entry)))
        sayAdded();
    updateLibraryActions();
}

void TunoraController::addPlayingToMyStations()
{
    // No test of the tab here: the playing station may be added from any of them.
    if (const std::optional<DirectoryEntry> &playing = currentEntry(); playing && m_myStations->add(withDirectory(*playing)))
        sayAdded();
    updateLibraryActions();
}

void TunoraController::sayAdded()
{
    if (window)
        window->statusBar()->showMessage(L("Added to My stations"), kPassingMessageMs);
}

void TunoraController::sayForAWhile(const QString &sentence)
{
    // Unlike the status bar's message, this field has no time limit of its own, hence the timer
    // below.
    setProgressFieldTitle(sentence);
    // Gone after a while, unless something else has been said since.
    QTimer::singleShot(kPassingMessageMs, this, [this, sentence] {
        // A sentence said at 0 s and another at 3 s: the first timer fires at 8 s, finds the other
        // text and leaves it; the second clears it at 11 s. The field is tested again because it
        // may have gone in the meantime.
        if (progressField && progressField->text() == sentence)
            progressField->clear();
    });
}

void TunoraController::removeSelectedFromMyStations()
{
    if (selectedTabIdentifier() != QLatin1StringView(kPersonalTab))
        return;
    // The entry is held by value, so its address stays good while the store changes and the table
    // is refilled.
    if (const std::optional<DirectoryEntry> entry = selectedEntry())
        m_myStations->remove(entry->urlPlaylist);
}

void TunoraController::watchSelectedStation(bool watched)
{
    if (selectedTabIdentifier() != QLatin1StringView(kPersonalTab))
        return;
    // The click has already changed the tick, and watched is its new state. The refresh afterwards
    // reads the state back from the store, so the tick shows what is really kept.
    if (const std::optional<DirectoryEntry> entry = selectedEntry())
        m_myStations->setWatched(entry->urlPlaylist, watched);
    updateLibraryActions();
}

void TunoraController::renameSelectedStation()
{
    if (selectedTabIdentifier() != QLatin1StringView(kPersonalTab))
        return;
    // Taken before the panel opens: the new name goes to this station even if the selection
    // changes meanwhile.
    const std::optional<DirectoryEntry> entry = selectedEntry();
    if (!entry)
        return;
    // The description may hold HTML entities; they are decoded so that the listener edits plain
    // text. Cancelling gives no value, and nothing is renamed.
    const std::optional<QString> typed = Dialogs::current().runTextInputPanel(
        L("Rename Station"), L("Name of the station:"), HtmlText::decodeEntities(entry->streamDescription));
    if (typed)
        m_myStations->rename(entry->urlPlaylist, *typed);
}

void TunoraController::importStations()
{
    const std::optional<QString> path = Dialogs::current().runOpenFilePanel(
        L("Import Stations"), startFolder(m_playlistFolder),
        {L("Playlists (*.m3u *.m3u8 *.pls *.xspf *.asx)"), L("All files (*)")});
    if (!path)
        return;
    // Remembered before the file is read, so the next panel opens here even if the import fails.
    // Export shares this folder.
    m_playlistFolder = QFileInfo(*path).absolutePath();
    importStationsFrom(*path);
}

void TunoraController::importStationsFrom(const QString &path)
{
    const PlaylistImport::Result result = PlaylistImport::fromFile(path);
    // A problem ends the import before anything is added or the tab changes.
    if (!result.problem.isEmpty()) {
        Dialogs::current().runAlertPanel(L("The stations could not be imported."), result.problem);
        return;
    }
    // The number announced is what add() returns, not the number of stations read from the file.
    const int added = m_myStations->add(result.stations);
    if (tabView)
        tabView->setCurrentWidget(window->ui().personalTab);
    sayForAWhile(Ln("%n station imported", "%n stations imported", added));
}

void TunoraController::exportMyStations()
{
    const std::optional<QString> path = Dialogs::current().runSaveFilePanel(
        L("Export My Stations"), QDir(startFolder(m_playlistFolder)).filePath(L("My stations") + QStringLiteral(".m3u")),
        {L("Extended M3U playlist (*.m3u)"), L("PLS playlist (*.pls)")});
    if (!path)
        return;
    m_playlistFolder = QFileInfo(*path).absolutePath();
    // The sample directory's addresses die with this run: a playlist of them would not play.
    const QList<DirectoryEntry> lasting = m_myStations->lastingStations();
    // The format follows from the chosen file's name, not from the filter picked in the panel.
    const QString problem = PlaylistExport::toFile(*path, lasting, PlaylistFormats::forFile(*path));
    if (!problem.isEmpty()) {
        Dialogs::current().runAlertPanel(L("My stations could not be exported."), problem);
        return;
    }
    // With 10 stations kept, 3 of them from the sample directory, 7 are written and 3 are reported
    // as left out.
    const qsizetype leftOut = m_myStations->stations().size() - lasting.size();
    if (leftOut > 0)
        sayForAWhile(Ln("%n station of the sample directory left out: its address lasts only while Tunora runs.",
                                 "%n stations of the sample directory left out: their addresses last only while Tunora runs.",
                                 int(leftOut)));
}

void TunoraController::openAddress()
{
    const std::optional<QString> typed = Dialogs::current().runTextInputPanel(
        L("Open Address"), L("Address of a stream or a playlist:"), QStringLiteral("https://"));
    if (typed)
        playAddress(*typed);
}

void TunoraController::playAddress(const QString &typed)
{
    // Text typed without a scheme is given one by fromUserInput(). The conversion comes before the
    // test, which must judge the address that will really be used.
    const QUrl url = WebAddress::asHttp(QUrl::fromUserInput(typed.trimmed()));
    if (!WebAddress::isFetchable(url)) {
        Dialogs::current().runAlertPanel(L("This is not a station's address."),
                                         L("Give an http or https address of a stream or a playlist."));
        return;
    }
    // Played as any station whose address is resolved (a stream or a playlist of any kind).
    DirectoryEntry entry;
    entry.urlPlaylist = url.toString();
    // The display form leaves out a password, so none shows in the station's name; urlPlaylist
    // keeps the address whole for playing.
    entry.streamDescription = url.toDisplayString();
    entry.addressKind = DirectoryEntry::AddressKind::Resolvable;
    playEntry(entry);
    updateLibraryActions();
}

void TunoraController::playStation(const DirectoryEntry &entry)
{
    playEntry(entry);
    // The playing station may have changed, and with it whether it can be added to My stations.
    updateLibraryActions();
}

void TunoraController::openLocations(const QStringList &locations)
{
    for (const QString &location : locations) {
        const QUrl url(location);
        // True only for the file scheme, so a playlist on disk must arrive as a file URL;
        // everything else is taken as an address.
        if (url.isLocalFile()) {
            const QString path = url.toLocalFile();
            // The folder test catches a directory named like a playlist, such as one called
            // mixes.m3u.
            if (!PlaylistImport::isPlaylistFile(path) || QFileInfo(path).isDir()) {
                Dialogs::current().runAlertPanel(
                    L("This is not a playlist."),
                    Format::format(L("Tunora opens playlist files (.pls, .m3u, .m3u8, .xspf, .asx) and the "
                                     "http, https or icy addresses of stations; %@ is neither."),
                                   QDir::toNativeSeparators(path)));
                // One unsuitable file doesn't stop the rest: the locations after it are still
                // opened.
                continue;
            }
            importStationsFrom(path);
        } else {
            playAddress(location);
        }
    }
}

void TunoraController::clearHistory()
{
    m_history->clear();
}

void TunoraController::recordSelectedLater()
{
    // The directory is filled in as when adding to My stations, so the recorder's dialog gets an
    // entry of the same form.
    if (const std::optional<DirectoryEntry> entry = selectedEntry())
        StreamRecorder::getInstance()->showRecordLaterDialog(withDirectory(*entry));
}
