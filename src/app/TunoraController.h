#pragma once

#include "DirectoryEntry.h"
#include "GenreNode.h"
#include "HistoryItem.h"
#include "ListedStations.h"
#include "NowPlaying.h"
#include "StationRows.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class DirectorySource;
class GenreTreeModel;
class HistoryTableModel;
class MyStations;
class PlaybackSession;
class SongProbePool;
class SongSearch;
class VisibleRowSongs;
class QAction;
class StationHistory;
class StationIcons;
class MainWindow;
class QItemSelection;
class ProgressWheel;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;
class QTreeView;
class Station;
class StationTableModel;
class StationTableView;
class StreamTap;

// The hub of the browser window: owns the directory it browses (a source
// behind one interface; the classic one owns the two page parsers), the
// station lists and the stations; the application's delegate for launch and
// termination and the main window's for its close button. Its operations are
// spread over TunoraController.cpp (start-up and shutdown),
// TunoraControllerGenres.cpp (genre browser), TunoraControllerStations.cpp
// (station tables, playing) and TunoraControllerLibrary.cpp (My stations,
// history, playlist files, an address typed in).
class TunoraController : public QObject
{
    Q_OBJECT
public:
    // Browses the classic directory at Settings::directoryBaseURL() until
    // another source is set.
    TunoraController();
    ~TunoraController() override;

    // The directory browsed from now on; a window already filled is filled
    // anew from it (front page, then its first quick genre). A source whose
    // front page is already in is not asked for it again.
    void setDirectorySource(std::unique_ptr<DirectorySource> source, bool frontPageLoaded = false);
    DirectorySource *directorySource() const { return m_source.get(); }
    // Whether the fatal alert offers the bundled sample directory instead.
    void setSampleDirectoryOffered(bool offered) { m_sampleOffered = offered; }
    // The stream tap that stations made from now on play (and are recorded)
    // through; not owned. Null: the player connects to stations itself.
    void setStreamTap(StreamTap *tap);

    // The shared controller; created when missing.
    static TunoraController *getInstance();

    // Connects the controls of the window (the layout's connections).
    void connectWindow(MainWindow *mainWindow);
    // After connectWindow: the three tables show the stations' icons from
    // here (not owned), fetched for the rows on screen; My stations' icons
    // are the last to leave the disk.
    void showStationIcons(StationIcons *icons);
    void awakeFromNib();

    // The genre last chosen, as the window shows it.
    QString genre() const { return m_genre; }
    void setProgressFieldTitle(const QString &title);

    void applicationDidFinishLaunching();
    bool applicationShouldTerminate();
    void applicationWillTerminate();
    // The quit request: asks first, then shuts down and leaves the event loop.
    void terminate();
    // A termination signal (logout, a service stop, kill): asks nothing;
    // the recordings end as their stop buttons end them and are waited for
    // (a bounded time), then the station stops and the event loop is left
    // with status 0.
    void terminateOnSignal();
    // The main window's close button: hides (or minimises) and keeps the window.
    bool windowShouldClose();
    // Whether closing the window can hide it (a tray icon brings it back).
    void setCanHideWindow(bool canHide) { m_canHideWindow = canHide; }

    // Genre browser.
    void setupQuickGenrePopUp();
    void setupShoutCastInfo();
    void setupAllGenres();
    // Shows the front page and first list kept from the last start, when
    // there are, while the directory is asked again.
    void showKeptFrontPage();
    // The directory's front page has been read: the window is filled and the
    // first quick genre listed.
    void interfaceParserDidFinish();
    // The directory cannot be reached: the fatal alert, then the quit request
    // (or the sample directory, when offered and chosen).
    void interfaceParserDidFail(const QString &reason);
    void shoutParserDidFinish();
    void shoutParserDidFail(const QString &reason);
    void jumpToGenre(const QString &text);
    void searchStream(const QString &text);
    // Who plays this now (TunoraControllerSongs.cpp): the stations whose
    // song holds the text, in the Icecast directory, My stations and the
    // directory's list shown, listed as any list as they are found.
    void searchSongs(const QString &text);
    // The search box's Return: a name search or a song search, as its mode says.
    void searchAsAsked(const QString &text);
    void outlineViewSelectionDidChange();

    // Station table.
    void prepareShoutcastDirectory();
    void filterStreams();
    void doubleActionTableView();
    const std::optional<StationRows> &shoutcastDirectory() const { return m_shoutcastDirectory; }
    const NowPlaying &nowPlaying() const { return m_nowPlaying; }
    // What plays: the one account of it (a child of the controller).
    PlaybackSession *session() const { return m_session; }
    // The station of the session: playing, loading, reconnecting, or the one
    // that failed last; null when stopped.
    std::shared_ptr<Station> currentStation() const;
    std::shared_ptr<Station> selectedStation() const { return m_selectedStation; }
    void tableViewSelectionDidChange();
    // Plays or stops nothing new: stops the current station (the Stop button).
    void stopCurrentStation();

    // My stations, history, an address typed in (TunoraControllerLibrary.cpp).
    // Keeps the station selected on the tab shown (directory or history).
    void addSelectedToMyStations();
    // Keeps the station playing (or loading).
    void addPlayingToMyStations();
    // Lets go of the station selected on the My stations tab.
    void removeSelectedFromMyStations();
    // Asks for a new name for the station selected on the My stations tab.
    void renameSelectedStation();
    // Asks for a playlist file and keeps its stations.
    void importStations();
    // Asks for a file and writes My stations there, as PLS or extended M3U
    // by its suffix.
    void exportMyStations();
    // Asks for an address and plays it as any station.
    void openAddress();
    // Plays this station as a row's Play does (a title watch's Play).
    void playStation(const DirectoryEntry &entry);
    // Marks or unmarks the station selected on the My stations tab "Watch".
    void watchSelectedStation(bool watched);
    // The My stations rows' "Watch" (checkable).
    QAction *watchAction() const { return m_watchAction; }
    // Plays an http, https or icy address as any station; another says so.
    void playAddress(const QString &address);
    // Reads a playlist file into My stations and shows them; a problem is said.
    void importStationsFrom(const QString &path);
    // What the command line (or a later start) names, in order: a playlist
    // file (file: URL) is imported, an address is played; anything else is
    // said to be neither.
    void openLocations(const QStringList &locations);
    void clearHistory();
    // Record Later for the station selected: its dialog, filled from the row.
    void recordSelectedLater();
    // In the Play menu and every table's context menu, beside Rip.
    QAction *recordLaterAction() const { return m_recordLaterAction; }
    MyStations *myStations() const { return m_myStations; }
    StationHistory *history() const { return m_history; }
    // The entry of the station playing (or loading); none when nothing does.
    const std::optional<DirectoryEntry> &currentEntry() const;

    const std::optional<QList<GenreNode>> &allGenresArray() const { return m_allGenresArray; }
    // The songs of the stations on screen (the directory's table and My
    // stations), learned from the stations where the directory names none.
    void setSongsShown(bool shown);
    SongProbePool *songPool() const { return m_songPool; }
    SongSearch *songSearch() const { return m_songSearch; }

    GenreTreeModel *genreModel() const { return m_genreModel; }
    StationTableModel *stationModel() const { return m_stationModel; }

Q_SIGNALS:
    // The front page has been read and the window filled.
    void interfaceReady();
    // The front page and first list kept from the last start are shown.
    void keptFrontPageShown();
    // The front page could not be read (the fatal alert has been answered).
    void interfaceFailed();
    // The fatal alert was answered "Use the Sample Directory".
    void sampleDirectoryChosen();
    // A station list has been shown (or a fetch has failed).
    void directoryShown();
    // The table on the tab shown now lists this many stations (after the
    // filters); the quality filter hides this many more.
    void stationsListed(int count, int hiddenByQuality);
    // A row of the table on the selected tab is selected, or none is.
    void stationSelectionChanged(bool selected);
    // The station playing, or its live song, changed (empty: nothing plays).
    void nowPlayingChanged(const NowPlaying &nowPlaying);

private:
    void setBusy(const QString &progressText);
    void setIdle(const QString &progressText = QString());
    // What the quick-genre box and the tree show: the genre or search listed.
    void showListed(const QString &quickGenreText, const QString &placeholder);
    void setUpStationTables();
    // The audience column, for a directory whose stations have a figure (or
    // where a song search found each station).
    void showAudienceColumn();
    void showSongsFound();
    void songSearchFinished();
    void showSearchMode();
    // A directory list asked for: the song search, if any, gives way.
    void leaveSongSearch();
    // The playing station's song, to the probes' pool as if probed.
    void tellPlayingSong();
    void showQuickGenres(const QStringList &quickGenres);
    // Keeps the front page and the list just shown for the next start.
    void keepFrontPage() const;
    void updateStationSelection();
    void setNowPlaying(const NowPlaying &nowPlaying);
    // The status line, the busy wheel and the now-playing line, from the session.
    void showPlayback();
    // Stops what plays and starts this station (its playlist first).
    void playEntry(const DirectoryEntry &entry);
    // The entry selected on the tab shown; none when no row is.
    std::optional<DirectoryEntry> selectedEntry() const;
    // The entries as the window's two filters pass them.
    QList<DirectoryEntry> filtered(const QList<DirectoryEntry> &entries) const;
    // How many of the entries the text filter passes and the quality filter hides.
    int hiddenByQuality(const QList<DirectoryEntry> &entries, qsizetype shown) const;
    QString filterText() const;
    int qualityTag() const;
    // The lists of the My stations and History tabs, filtered as the window says.
    void showMyStations();
    void showHistory();
    void connectLibraryActions();
    void updateLibraryActions();
    // "Added to My stations" in the status bar, for a while.
    void sayAdded();
    // A sentence in the progress field that goes after a while.
    void sayForAWhile(const QString &sentence);
    // A sentence of the library for the user, from an event of its own.
    void reportLater(const QString &title, const QString &sentence);
    QString selectedTabIdentifier() const;
    int selectedRow(QTableView *table) const;

    // Connections to the window and its controls, made by connectWindow (not owned).
    QPointer<StationTableView> myStreamTable;
    QPointer<QLabel> progressField;
    QPointer<ProgressWheel> progressWheel;
    QPointer<QComboBox> qualityFilterPopUp;
    QPointer<QComboBox> quickGenre;
    QPointer<QLineEdit> searchField;
    QPointer<QComboBox> searchModePopUp;
    QPointer<QLabel> serverInfoField;
    QPointer<QLineEdit> streamFilterField;
    QPointer<QTreeView> streamLibraryOV;
    QPointer<StationTableView> shoutcastStreamTable;
    QPointer<QTabWidget> tabView;
    QPointer<MainWindow> window;
    QPointer<QLabel> nowPlayingField;
    QPointer<StationTableView> historyTable;

    QString m_genre;
    std::unique_ptr<DirectorySource> m_source;
    bool m_sampleOffered = false;
    bool m_launched = false;
    // Until the user asks for a list, the front page lists its first genre.
    bool m_firstListWanted = false;
    // The list under way is the front page's first, kept once shown; it
    // may bring the kept one up to date.
    enum class FirstList { No, Fresh, ReplacingKept };
    FirstList m_firstList = FirstList::No;
    QString m_keptGenre; // the genre of the kept list shown since the launch
    // What the quick-genre box and the tree say of a list: the list shown,
    // and the one under way (said at once, taken back when it fails).
    struct ListLabel
    {
        QString quickGenreText;
        QString placeholder;
        QString genre;
        bool search = false;
    };
    ListLabel m_shownLabel;
    ListLabel m_askedLabel;
    bool m_listing = false; // a list is under way
    ListedStations m_listed; // the directory's list, ready for the filters
    std::optional<StationRows> m_shoutcastDirectory; // as the table shows it
    std::optional<QList<GenreNode>> m_allGenresArray;
    std::optional<QList<DirectoryEntry>> myStreamsArray; // My stations as listed
    std::optional<QList<HistoryItem>> m_historyShown;
    PlaybackSession *m_session = nullptr;
    std::shared_ptr<Station> m_selectedStation;
    std::optional<DirectoryEntry> m_selectedEntry; // what m_selectedStation was made from
    MyStations *m_myStations = nullptr;
    QString m_playlistFolder; // where the last playlist file was imported or exported
    StationHistory *m_history = nullptr;
    QAction *m_watchAction = nullptr; // a child of the controller
    QAction *m_recordLaterAction = nullptr; // the window's

    // The views' models, children of the controller.
    GenreTreeModel *m_genreModel = nullptr;
    StationTableModel *m_stationModel = nullptr;
    StationTableModel *m_personalModel = nullptr;
    HistoryTableModel *m_historyModel = nullptr;
    SongProbePool *m_songPool = nullptr;
    SongSearch *m_songSearch = nullptr;
    // What the directory's table lists: the directory's answer, or the
    // stations a song search found (the directory's list stays its own).
    enum class Listed { Directory, Songs };
    Listed m_listedKind = Listed::Directory;
    // The directory's list a song search looks in, and what it is.
    QList<DirectoryEntry> m_directoryList;
    QString m_directoryListName;
    QList<VisibleRowSongs *> m_rowSongs;

    bool m_canHideWindow = false;
    bool m_terminatingOnSignal = false;
    NowPlaying m_nowPlaying;
    QPointer<StreamTap> m_tap;
    // The quick-genre box had the focus when a fetch disabled it.
    bool m_quickGenreHadFocus = false;
};

// The shared controller: set by the constructor, never cleared while it lives.
extern TunoraController *theController;
