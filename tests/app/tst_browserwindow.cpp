/*
 * Drives a real main window with its controllers against a local directory server, answers its
 * dialogs from a script, and checks what the widgets then show. The server and the scripted
 * dialogs serve the whole run, while window, controller and player are built anew for each case
 * and taken down after it. A case that needs a listing launches the controller first, acts through
 * widgets or actions, and then waits for the controller's signals or polls a condition. The
 * server's request log and count of open streams tell what really went over the connection. Cases
 * that play or record wait for that count to reach zero, so that a closing connection is not
 * counted in the next case.
 */
#include "Catalogue.h"
#include "ClassicDirectorySource.h"
#include "GenreTreeModel.h"
#include "HtmlText.h"
#include "IcecastSource.h"
#include "ElidedLabel.h"
#include "MainWindow.h"
#include "ProgressWheel.h"
#include "QtDialogs.h"
#include "SampleDirectoryServer.h"
#include "MyStations.h"
#include "ScriptedDialogs.h"
#include "StationHistory.h"
#include "Settings.h"
#include "Station.h"
#include "StationTableModel.h"
#include "StationTableView.h"
#include "StreamRecorder.h"
#include "StreamTap.h"
#include "Streamripper.h"
#include "TappedStation.h"
#include "TestEnvironment.h"
#include "UserPreferences.h"
#include "TunoraController.h"
#include "playerController.h"
#include "ui_MainWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QToolTip>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// The browser window end to end, against the sample directory service.
class TestBrowserWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test knows these three by name: initTestCase runs once ahead of the cases, init and
    // cleanup run around each case and around each row of a data-driven one. The other slots are
    // the cases, run in the order declared here.
    void initTestCase();
    void init();
    void cleanup();
    void frontPageFillsMenuTreeAndAudience();
    void quickGenreListsTheGenreInListenerOrder();
    void filtersFollowTheQualityAndTextRules();
    void filterKeepsSelectionAndSelectedStation();
    void treeSelectionFetchesRootsAndSubGenres();
    void searchLeavesTheGenreAndEmptySearchDoesNothing();
    void doubleClickPlaysAndStopEndsIt();
    void unreachableDirectoryEndsIdleWithAMessage();
    void ripRecordsTheSelectedStationAndLeavesPlaybackAlone();
    void ripTwiceRecordsTwiceAndAFailedRipSaysWhy();
    void playAndRipShareOneConnectionAndTheEndIsShown();
    void keyboardAloneBrowsesPlaysAndStops();
    void windowSaysWhatIsListed();
    void myStationsAddKeepFilterAndRemove();
    void aDamagedMyStationsFileIsReported();
    void anUnreadableMyStationsFileIsReportedAndKept();
    // The _data suffix ties this slot to the case of the same name: Qt Test runs it first to
    // collect the rows, then runs the case once for each row.
    void exportThenImportGivesBackMyStations_data();
    void exportThenImportGivesBackMyStations();
    void openAddressPlaysAndCanBeKept();
    void historyNotesEachPlayReplaysAndClears();
    void aLongSongTitleNeverWidensTheWindow();
    void theBarsLieInsideTheWindow();
    void labelsSayWhatTheTableHolds();
    void icecastGenresAreGenresAndItsListenersColumnIsHidden();
    void everyTableOffersPlayAndRip();
    void stopIsUsableOnlyWhileAStationIsUnderWay();
    void whatIsListedIsShownInTheTextColour();
    void theTextInputFitsAnAddress();
    void aSavedSizeLargerThanTheScreenIsFitted();

private:
    void openWindow();
    void closeWindow();
    void launch();
    void pressInWindow(QWidget *target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void showTab(QWidget *page);
    void chooseQuickGenre(const QString &name);
    void selectRow(int row);
    QStringList shownDescriptions() const;
    // The stations the directory's table lists, in its order.
    QList<DirectoryEntry> shown() const
    {
        // A controller without a list gives an empty one, so callers can count and loop without a
        // null check. The result is a list of its own: one taken before a filter change or before
        // the window closes can still be compared afterwards.
        return m_controller->shoutcastDirectory() ? m_controller->shoutcastDirectory()->toList() : QList<DirectoryEntry>();
    }
    // The id of the catalogue's station at this position.
    int stationId(int position) const { return m_server.catalogue().stations().at(position).id; }

    // Members are built in this order and destroyed in reverse, so the environment is there before
    // the others and outlives them.
    TestEnvironment m_env;
    ScriptedDialogs m_dialogs;
    SampleDirectoryServer m_server;
    // The player holds buttons of the window and the controller is connected to it, so the window
    // is declared ahead of both and goes last, the same order closeWindow follows.
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<TunoraController> m_controller;
    std::unique_ptr<playerController> m_player;
};

void TestBrowserWindow::initTestCase()
{
    // Installed before init builds the first window, so a dialog raised while a window starts up
    // is answered from the script too and cannot block the run.
    m_dialogs.installAsCurrent();
    // These cases count the station's connections: the rows' songs are
    // learned elsewhere (tst_songsnow).
    UserPreferences::setShowSongsPlayingNow(false);
    // The server listens before its address is asked for, and the address is in the settings
    // before init builds the first controller.
    QVERIFY(m_server.listen());
    Settings::setDirectoryBaseURL(m_server.baseUrl());
}

void TestBrowserWindow::init()
{
    // A case may leave the server dropping, holding or refusing requests. That is undone before
    // the new window exists, and the dialogs seen so far are forgotten, so that counts by title
    // start at zero.
    m_server.resetKnobs();
    m_dialogs.clear();
    // Each case starts with no kept stations and no history.
    QFile::remove(MyStations::defaultFilePath());
    QFile::remove(StationHistory::defaultFilePath());
    // Last, because the kept stations and the history are read as the window comes up: a file
    // removed later would already have filled its table.
    openWindow();
}

void TestBrowserWindow::openWindow()
{
    // The order matters: the controller is connected to the window and the player given its
    // buttons before either is told to awake. Nothing is fetched yet. Cases use that gap before
    // launch() to hand over a stream tap or another directory source, or to look at the tables
    // while they still say they are loading.
    m_window = std::make_unique<MainWindow>();
    m_controller = std::make_unique<TunoraController>();
    m_controller->connectWindow(m_window.get());
    Ui::MainWindow &ui = m_window->ui();
    m_player = std::make_unique<playerController>(ui.playButton, ui.ripButton, ui.stopButton);
    m_controller->awakeFromNib();
    m_player->awakeFromNib();
    m_window->show();
}

void TestBrowserWindow::cleanup()
{
    // Runs after a failed case as well. A failing QVERIFY returns from the case at once, so
    // closing the window cannot be left to the case's own last lines.
    closeWindow();
}

void TestBrowserWindow::closeWindow()
{
    // Users go before what they use: the player, then the controller, then the window with its
    // widgets. Resetting an empty pointer does nothing, so this also works after a case that
    // closed the window and failed before opening it again.
    m_player.reset();
    m_controller.reset();
    m_window.reset();
}

// A key pressed with the window active, as a user does (shortcuts included).
void TestBrowserWindow::pressInWindow(QWidget *target, int key, Qt::KeyboardModifiers modifiers)
{
    // Focus and shortcuts depend on the window being active, and activation is granted by the
    // window system some time after it is asked for, hence the wait. A QVERIFY that fails in a
    // helper like this one leaves the helper only: the case is marked failed, but its next line
    // still runs.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

void TestBrowserWindow::showTab(QWidget *page)
{
    m_window->ui().tabView->setCurrentWidget(page);
}

// Starts the window on the sample service and waits until it shows the
// first quick genre's stations, as it does at every start.
void TestBrowserWindow::launch()
{
    // QSignalSpy::wait wants a new emission after the wait has begun. Waiting for one signal after
    // the other therefore also checks their order: the first list has to be shown after the
    // interface is ready.
    QSignalSpy ready(m_controller.get(), &TunoraController::interfaceReady);
    QSignalSpy shown(m_controller.get(), &TunoraController::directoryShown);
    m_controller->applicationDidFinishLaunching();
    QVERIFY(ready.wait(20000));
    QVERIFY(shown.wait(30000));
}

void TestBrowserWindow::chooseQuickGenre(const QString &name)
{
    QComboBox *quick = m_window->ui().quickGenre;
    // findText gives -1 for a name the box does not hold; the failure message then names the
    // genre.
    const int index = quick->findText(name);
    QVERIFY2(index >= 0, qPrintable(name));
    QSignalSpy shown(m_controller.get(), &TunoraController::directoryShown);
    quick->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which Qt keeps for a choice made by the user,
    // so it is emitted by hand. The disabled box and the turning wheel are checked without a wait:
    // the window has to turn busy within this very call, before any reply can arrive.
    Q_EMIT quick->activated(index);
    QVERIFY(!quick->isEnabled());
    QVERIFY(m_window->ui().progressWheel->isAnimating());
    QVERIFY(shown.wait(30000));
}

void TestBrowserWindow::selectRow(int row)
{
    QTableView *table = m_window->ui().shoutcastStreamTable;
    // The index names column 0 and the Rows flag widens it to the whole row. ClearAndSelect
    // replaces the earlier selection, so exactly one row is selected afterwards.
    table->selectionModel()->select(table->model()->index(row, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QStringList TestBrowserWindow::shownDescriptions() const
{
    QStringList names;
    for (const DirectoryEntry &e : shown())
        names.append(e.streamDescription);
    return names;
}

void TestBrowserWindow::frontPageFillsMenuTreeAndAudience()
{
    launch();
    // The expected figures come straight from the built-in catalogue, while the shown ones have
    // come through the server, the controller and the models. Equal counts mean that nothing was
    // lost or doubled on the way.
    const Catalogue &catalogue = Catalogue::builtIn();
    Ui::MainWindow &ui = m_window->ui();
    QCOMPARE(ui.quickGenre->count(), catalogue.quickGenres().size());
    QCOMPARE(ui.quickGenre->itemText(0), catalogue.quickGenres().first());
    QCOMPARE(m_controller->genreModel()->rowCount(), catalogue.rootGenres().size());
    QVERIFY(ui.serverInfoField->text().startsWith(u"Listeners: "_s));
    QVERIFY(ui.serverInfoField->text().contains(u"\t -\tServers: "_s));
    // The first quick genre is listed at once: a newcomer sees stations.
    QCOMPARE(m_controller->genre(), catalogue.quickGenres().first());
    QCOMPARE(ui.quickGenre->currentIndex(), 0);
    QVERIFY(ui.shoutcastStreamTable->model()->rowCount() > 0);
}

void TestBrowserWindow::quickGenreListsTheGenreInListenerOrder()
{
    launch();
    chooseQuickGenre(u"Top 40"_s);
    QCOMPARE(m_controller->genre(), u"Top 40"_s);
    const QList<Catalogue::Station> expected = Catalogue::builtIn().listing(u"Top 40"_s);
    const QList<DirectoryEntry> listed = shown();
    QCOMPARE(listed.size(), expected.size());
    for (qsizetype i = 0; i < listed.size(); ++i) {
        // Ranks count from 1, so row 0 has rank 1. Listener figures are compared rather than
        // names, which lets two stations with the same figure stand in either order. The sizes
        // were compared first, so index i is valid in both lists.
        QCOMPARE(listed.at(i).rank, i + 1);
        QCOMPARE(listed.at(i).streamUsage, expected.at(i).usage());
    }
    Ui::MainWindow &ui = m_window->ui();
    QVERIFY(ui.quickGenre->isEnabled());
    // chooseQuickGenre saw the wheel turning and the box disabled; once the list is shown, both
    // have to be back at rest and the progress line empty.
    QVERIFY(!ui.progressWheel->isAnimating());
    QVERIFY(ui.progressField->text().isEmpty());
    QCOMPARE(ui.shoutcastStreamTable->model()->rowCount(), expected.size());
}

void TestBrowserWindow::filtersFollowTheQualityAndTextRules()
{
    launch();
    chooseQuickGenre(u"Top 40"_s);
    Ui::MainWindow &ui = m_window->ui();
    // The size with no filter set is the yardstick for the rest of the case: shown and hidden
    // stations have to add up to it after each choice.
    const int all = int(m_controller->shoutcastDirectory()->size());
    const auto unknownRates = [this] {
        const QList<DirectoryEntry> rows = shown();
        return std::count_if(rows.cbegin(), rows.cend(), [](const DirectoryEntry &e) { return e.bitrate == 0; });
    };
    const qsizetype unknown = unknownRates();
    // Without a station of unknown rate in the list, the checks that such stations survive a
    // quality filter would pass without testing anything.
    QVERIFY(unknown > 0);
    QSignalSpy listed(m_controller.get(), &TunoraController::stationsListed);

    // Each quality keeps its rates and the stations that do not say theirs,
    // and says how many it hides.
    ui.qualityFilterPopUp->setCurrentIndex(1);
    QVERIFY(shown().size() > unknown); // rows with a rate, not only those without
    for (const DirectoryEntry &e : shown())
        QVERIFY(e.bitrate >= 128 || e.bitrate == 0);
    QCOMPARE(unknownRates(), unknown);
    const int high = int(m_controller->shoutcastDirectory()->size());
    // The signal carries the number shown and the number hidden. With 50 stations in all and 30
    // left by the filter it has to be 30 and 20.
    QCOMPARE(listed.last(), (QVariantList{high, all - high}));
    ui.qualityFilterPopUp->setCurrentIndex(3);
    QVERIFY(shown().size() > unknown);
    for (const DirectoryEntry &e : shown())
        QVERIFY(e.bitrate <= 63);
    QCOMPARE(unknownRates(), unknown);
    ui.qualityFilterPopUp->addItem(u"broken"_s, 4);
    // This choice carries the value 4, for which the filter has no rule. The list then becomes
    // empty, even of the stations without a rate, and going back to choice 0 brings every station
    // back: filtering hides stations and does not drop them.
    ui.qualityFilterPopUp->setCurrentIndex(4);
    QCOMPARE(m_controller->shoutcastDirectory()->size(), 0);
    ui.qualityFilterPopUp->setCurrentIndex(0);
    QCOMPARE(m_controller->shoutcastDirectory()->size(), all);
    QCOMPARE(listed.last(), (QVariantList{all, 0}));
    QVERIFY(high < all);

    // Four characters from the start of a listed name, in capitals: a name beginning "Radio" gives
    // "RADI". At least that station has to match, and it can do so only if case is ignored. A
    // match in the current song counts as well.
    const QString word = m_controller->shoutcastDirectory()->at(0).streamDescription.left(4).toUpper();
    ui.streamFilterField->setText(word); // filters as you type
    QVERIFY(!m_controller->shoutcastDirectory()->isEmpty());
    for (const DirectoryEntry &e : shown())
        QVERIFY(e.streamDescription.contains(word, Qt::CaseInsensitive)
                || e.currentSong.contains(word, Qt::CaseInsensitive));

    // On the personal tab a filter change rebuilds nothing.
    const QList<DirectoryEntry> before = shown();
    // The text filter is emptied while the personal tab is in front, so the directory's list has
    // to stay exactly as the word had left it. The personal table has no rows because init removed
    // its file.
    ui.tabView->setCurrentIndex(1);
    ui.streamFilterField->clear();
    QCOMPARE(shown(), before);
    QCOMPARE(ui.myStreamTable->model()->rowCount(), 0);
    ui.tabView->setCurrentIndex(0);

    // A new list empties the text filter and keeps the quality choice.
    ui.streamFilterField->setText(u"zzz"_s);
    // Both filters are set before the genre is asked for again. Had the text stayed, "zzz" would
    // go on filtering the new list.
    ui.qualityFilterPopUp->setCurrentIndex(2);
    chooseQuickGenre(u"Top 40"_s);
    QVERIFY(ui.streamFilterField->text().isEmpty());
    QCOMPARE(ui.qualityFilterPopUp->currentIndex(), 2);
}

void TestBrowserWindow::filterKeepsSelectionAndSelectedStation()
{
    launch();
    chooseQuickGenre(u"Top 40"_s);
    const QList<DirectoryEntry> list = shown();
    // The last row is taken because filtering is likely to move it up: a selection remembered by
    // row number would then point at another station or past the end.
    const int row = int(list.size()) - 1;
    selectRow(row);
    // Held across the filter change. While this pointer lives, no new Station can be built at the
    // same address, so equal pointers further down really mean the same object.
    const std::shared_ptr<Station> selected = m_controller->selectedStation();
    QVERIFY(selected);
    QCOMPARE(selected->description(), list.at(row).streamDescription);

    Ui::MainWindow &ui = m_window->ui();
    ui.streamFilterField->setText(list.at(row).streamDescription);
    QTableView *table = ui.shoutcastStreamTable;
    const QModelIndexList rows = table->selectionModel()->selectedRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(m_controller->shoutcastDirectory()->at(rows.first().row()), list.at(row));
    QCOMPARE(m_controller->selectedStation(), selected); // not rebuilt

    // A filter that hides the selected station ends the selection; the controller must not go on
    // offering a station that is not in the list.
    ui.streamFilterField->setText(u"no station is called this"_s);
    QVERIFY(!m_controller->selectedStation());
}

void TestBrowserWindow::treeSelectionFetchesRootsAndSubGenres()
{
    launch();
    GenreTreeModel *genres = m_controller->genreModel();
    QTreeView *tree = m_window->ui().streamLibraryOV;
    QModelIndex root;
    // Looks for the first root genre that has children, since the case needs a sub-genre as well.
    // The loop ends as soon as root is valid; with no such genre it stays invalid and the next
    // check fails.
    for (int r = 0; r < genres->rowCount() && !root.isValid(); ++r) {
        if (genres->rowCount(genres->index(r, 0)) > 0)
            root = genres->index(r, 0);
    }
    QVERIFY(root.isValid());
    QSignalSpy shown(m_controller.get(), &TunoraController::directoryShown);
    tree->selectionModel()->select(root, QItemSelectionModel::ClearAndSelect);
    QVERIFY(shown.wait(30000));
    QCOMPARE(m_controller->genre(), genres->genreText(root));

    const QModelIndex sub = genres->index(0, 0, root);
    tree->selectionModel()->select(sub, QItemSelectionModel::ClearAndSelect);
    QVERIFY(shown.wait(30000));
    QCOMPARE(m_controller->genre(), genres->genreText(sub));

    // The selected row again, or no selection: nothing starts. A real
    // choice after them is then the only list asked for.
    const int requests = int(m_server.requests().size());
    // Selecting what is already selected changes nothing, and clearing leaves no genre to ask for.
    // Both happen before the root is chosen, so if either had started a request it would be in the
    // log entries read below.
    tree->selectionModel()->select(sub, QItemSelectionModel::ClearAndSelect);
    tree->selectionModel()->clearSelection();
    QVERIFY(!m_window->ui().progressWheel->isAnimating());
    tree->selectionModel()->select(root, QItemSelectionModel::ClearAndSelect);
    QVERIFY(shown.wait(30000));
    QCOMPARE(m_controller->genre(), genres->genreText(root));
    // The log from the earlier count onwards holds just what was asked since. Addresses are
    // decoded before the search because a genre travels in encoded form, "Top 40" as "Top%2040",
    // and a plain comparison would miss it.
    const QStringList since = m_server.requests().mid(requests);
    QVERIFY(!since.isEmpty());
    for (const QString &request : since)
        QVERIFY2(!QUrl::fromPercentEncoding(request.toUtf8()).contains(genres->genreText(sub)), qPrintable(request));
}

void TestBrowserWindow::searchLeavesTheGenreAndEmptySearchDoesNothing()
{
    launch();
    chooseQuickGenre(u"Top 40"_s);
    Ui::MainWindow &ui = m_window->ui();
    const int requests = int(m_server.requests().size());
    // Called directly, with nothing typed. Neither the server nor the progress line may notice it.
    m_controller->searchStream(QString());
    QCOMPARE(m_server.requests().size(), requests);
    QVERIFY(ui.progressField->text().isEmpty());

    const Catalogue::Station &someone = Catalogue::builtIn().stations().at(42);
    // Five characters from the middle of a name, for a name of 20 characters those at positions 10
    // to 14: the search has to find text inside a name and not just at its start.
    const QString text = someone.name.mid(someone.name.size() / 2, 5);
    QSignalSpy shown(m_controller.get(), &TunoraController::directoryShown);
    ui.searchField->setText(text);
    QTest::keyClick(ui.searchField, Qt::Key_Return);
    QCOMPARE(ui.progressField->text(), u"Searching..."_s);
    QVERIFY(shown.wait(30000));
    // The search result replaces the listed stations but not the genre, which still names the last
    // one chosen.
    QCOMPARE(m_controller->genre(), u"Top 40"_s);
    QCOMPARE(m_controller->shoutcastDirectory()->size(),
             qMin<qsizetype>(Catalogue::builtIn().search(text).size(), 100000));
}

void TestBrowserWindow::doubleClickPlaysAndStopEndsIt()
{
    launch();
    chooseQuickGenre(u"Top 40"_s);
    Ui::MainWindow &ui = m_window->ui();
    selectRow(0);
    m_window->activateWindow();
    ui.shoutcastStreamTable->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // Return on the focused table starts the station here; the mouse double-click is exercised in
    // historyNotesEachPlayReplaysAndClears. The two checks that follow do not wait: the window has
    // to name the station as soon as the key is handled, before anything is received.
    QTest::keyClick(ui.shoutcastStreamTable, Qt::Key_Return);
    QCOMPARE(ui.progressField->text(), u"Downloading..."_s);
    QCOMPARE(ui.nowPlayingField->text(),
             HtmlText::decodeEntities(m_controller->shoutcastDirectory()->at(0).streamDescription));
    // Keeps the station alive after Stop. The controller lets go of its own pointer then, and this
    // one can still be asked whether it is playing.
    const std::shared_ptr<Station> station = m_controller->currentStation();
    QVERIFY(station);
    QTRY_VERIFY_WITH_TIMEOUT(station->isPlaying(), 20000);
    // "Analysing stream..." until the player says it plays, the wheel turning.
    QTRY_COMPARE_WITH_TIMEOUT(ui.progressField->text(), u"Playing"_s, 20000);
    QVERIFY(!ui.progressWheel->isAnimating());

    ui.stopButton->click();
    QVERIFY(!station->isPlaying());
    QVERIFY(!m_controller->currentStation());
    QVERIFY(ui.progressField->text().isEmpty());
    // Stopping takes effect at once in the window, but the server learns of the closed connection
    // later, so this is polled. A stop by the user must not count as a player error either.
    QTRY_VERIFY_WITH_TIMEOUT(m_server.openStreams() == 0, 20000);
    QCOMPARE(m_dialogs.countTitled(u"Player error."_s), 0);

    // A stream that ends as soon as it began takes "Playing" away, and the
    // window says what happened; there is nothing to pause.
    m_server.setStreamDuration(3);
    // Row 0 is still selected, so the same station is played again, this time from a stream the
    // server cuts short.
    ui.playButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(ui.progressField->text(), u"Playing"_s, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(m_dialogs.countTitled(u"Player error."_s), 1, 20000);
    const QString why = u"The stream stopped soon after it began."_s;
    QTRY_COMPARE(ui.progressField->text(), why);
    QCOMPARE(ui.nowPlayingField->text(),
             HtmlText::decodeEntities(m_controller->shoutcastDirectory()->at(0).streamDescription) + u" \u2014 "_s + why);
    QVERIFY(!m_controller->currentStation() || !m_controller->currentStation()->isPlaying());
}

void TestBrowserWindow::unreachableDirectoryEndsIdleWithAMessage()
{
    launch();
    // Every copy of the listing's first page fails, the network layer's own
    // re-sends included, however many there are: held, then dropped.
    m_server.holdRequests(u"sgenre=Top%2040&"_s);
    QComboBox *quick = m_window->ui().quickGenre;
    QSignalSpy shown(m_controller.get(), &TunoraController::directoryShown);
    // Emitted directly and not through chooseQuickGenre: that helper would sit waiting for the
    // list while the request is held, and nothing would release it.
    Q_EMIT quick->activated(quick->findText(u"Top 40"_s));
    // Each pass waits until a request is held, arms one drop and releases that request into it.
    // The loop ends when directoryShown is emitted, which happens after a failure too. It waits
    // for either event because after the last drop there may be no further request.
    while (shown.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(m_server.heldRequests() > 0 || !shown.isEmpty(), 30000);
        if (!shown.isEmpty())
            break;
        // The drop is armed before the release, so that the released request is the one it hits.
        m_server.dropNext(1);
        QCOMPARE(m_server.releaseHeld(), 1);
    }
    Ui::MainWindow &ui = m_window->ui();
    QVERIFY(!ui.progressWheel->isAnimating());
    QVERIFY(quick->isEnabled());
    QVERIFY(ui.progressField->text().startsWith(u"The directory could not be reached"_s));
}

void TestBrowserWindow::ripRecordsTheSelectedStationAndLeavesPlaybackAlone()
{
    launch();
    chooseQuickGenre(u"Top 40"_s);
    Ui::MainWindow &ui = m_window->ui();
    // Local to the case, so it is destroyed when the case returns, before cleanup closes the
    // window.
    StreamRecorder recorder;
    QTemporaryDir folder;
    m_dialogs.setNextFolder(folder.path());

    ui.ripButton->click(); // no selected row: nothing happens
    // The folder scripted above is still unused after this click, so it serves the Rip that
    // follows.
    QVERIFY(m_dialogs.folderSheetStarts().isEmpty());

    selectRow(1);
    ui.ripButton->click();
    // Recording does not start within the click: the station's playlist is read and the folder
    // answered first, hence the polling. The sheet must have been shown once, and the current
    // station must still be none.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.streams().size(), size_t(1), 20000);
    QCOMPARE(m_dialogs.folderSheetStarts().size(), 1);
    QVERIFY(!m_controller->currentStation()); // playback untouched
    Streamripper *recording = recorder.streams().front();
    QCOMPARE(recording->state(), 1);
    QVERIFY(recorder.hasRunningProcess());

    // Quitting now asks first; "Cancel" keeps the recording going.
    m_dialogs.pushAnswer(Dialogs::AlternateButton);
    // The answer is queued before the question is put, since the dialog is answered inside this
    // call. False means that the program stays open.
    QVERIFY(!m_controller->applicationShouldTerminate());
    QCOMPARE(m_dialogs.countTitled(u"Recording in progress..."_s), 1);
    QCOMPARE(recording->state(), 1);

    // This call does not ask again. The recording has ended and its process is gone by the time it
    // returns, which is why neither is polled; the server's side is, as the connection closes a
    // little later.
    m_controller->applicationWillTerminate();
    QCOMPARE(recording->state(), 3);
    QVERIFY(!recorder.hasRunningProcess());
    QTRY_VERIFY_WITH_TIMEOUT(m_server.openStreams() == 0, 20000);
}

// Rip on a row already recording starts another recording of it; a Rip
// whose playlist cannot be read says why; the station is left with the
// delegate it had.
void TestBrowserWindow::ripTwiceRecordsTwiceAndAFailedRipSaysWhy()
{
    launch();
    chooseQuickGenre(u"Top 40"_s);
    Ui::MainWindow &ui = m_window->ui();
    StreamRecorder recorder;
    QTemporaryDir folder;
    m_dialogs.setNextFolder(folder.path());
    // Two folders are queued, one for each Rip that succeeds. The third Rip fails before a folder
    // is needed, so the number of sheets stays at 2.
    m_dialogs.setNextFolder(folder.path());

    selectRow(1);
    const std::shared_ptr<Station> station = m_controller->selectedStation();
    QVERIFY(station);
    // Kept to compare with later. A recording needs the station's playlist, and reading it must
    // not leave another delegate behind on a station that the window uses too.
    StationDelegate *const delegateBefore = station->delegate();
    ui.ripButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.recordings().size(), size_t(1), 20000);
    ui.ripButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.recordings().size(), size_t(2), 20000);
    QCOMPARE(m_dialogs.folderSheetStarts().size(), 2);
    QCOMPARE(station->delegate(), delegateBefore);

    // The next row's playlist cannot be fetched: the server resets the connections.
    selectRow(2);
    // Set after both recordings are running, so it is the third Rip's request for its playlist
    // that fails. The two recordings have to remain listed afterwards.
    m_server.refuseFor(5000);
    ui.ripButton->click();
    // Puts every dialog shown so far on one line. It serves as the failure message below: if the
    // expected alert does not come, the log tells which ones did.
    const auto titles = [this] {
        QStringList shown;
        for (const ScriptedDialogs::Shown &s : m_dialogs.shown())
            shown << s.title + u": "_s + s.message;
        return shown.join(u" | "_s);
    };
    // After refused connections the network layer may wait out its 30 s
    // transfer timeout before it gives up (see sampledir/README.md).
    QTRY_VERIFY2_WITH_TIMEOUT(m_dialogs.countTitled(u"The recording could not be started."_s) == 1,
                              qPrintable(titles()), 60000);
    const ScriptedDialogs::Shown &alert = m_dialogs.shown().constLast();
    QVERIFY2(!alert.message.trimmed().isEmpty(), "no reason given");
    QCOMPARE(recorder.recordings().size(), size_t(2));
    QCOMPARE(m_dialogs.folderSheetStarts().size(), 2);
    m_server.resetKnobs();

    // Ends both recordings. The wait covers both sides, the local processes and the connections as
    // the server counts them, before the recorder goes out of scope.
    recorder.killProcesses();
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.hasRunningProcess() && m_server.openStreams() == 0, 20000);
}

void TestBrowserWindow::playAndRipShareOneConnectionAndTheEndIsShown()
{
    // As the program sets it up: one tap for the player and the recorder.
    StreamTap tap;
    // The controller and the recorder get the same tap, and before anything plays. Without a
    // common one, playing and recording would each open a connection and the count of 1 further
    // down would fail.
    m_controller->setStreamTap(&tap);
    StreamRecorder recorder;
    recorder.setStreamTap(&tap);
    launch();
    chooseQuickGenre(u"Top 40"_s);
    Ui::MainWindow &ui = m_window->ui();
    QTemporaryDir folder;
    m_dialogs.setNextFolder(folder.path());
    // Set before playing starts, so that the stream ends by itself while the ripper is attached
    // and the reconnection can be seen.
    m_server.setStreamDuration(6);

    selectRow(0);
    ui.playButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(ui.progressField->text(), u"Playing"_s, 20000);
    const std::shared_ptr<Station> station = m_controller->currentStation();
    QVERIFY(station);
    // Looked up under the address the station is really played from, which need not be the
    // playlist's address in the listing. A QPointer turns null if the tap deletes the object, so a
    // check cannot read a dead one.
    QPointer<TappedStation> tapped = tap.station(station->playedAddress());
    QVERIFY(tapped);
    ui.ripButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.streams().size(), size_t(1), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(tapped->consumerCount(), 2, 20000);
    // The station's server sees one connection for both.
    QCOMPARE(m_server.openStreams(), 1);

    // The stream ends: the station is reached again, the window saying so,
    // and plays on.
    const QString name = HtmlText::decodeEntities(station->description());
    // Just the start of the text is compared, up to the minutes, because the seconds after it go
    // on changing.
    QTRY_VERIFY_WITH_TIMEOUT(ui.progressField->text().startsWith(u"Reconnecting\u2026 (0:"_s), 30000);
    QCOMPARE(ui.nowPlayingField->text(), name); // the song before the drop is not told as playing
    QTRY_COMPARE_WITH_TIMEOUT(ui.progressField->text(), u"Playing"_s, 30000);
    // The ripper takes its audio from the same connection, so it has to live through the drop
    // together with the player.
    QVERIFY(!recorder.streams().front()->hasEnded());

    // Gone for good: the player and the ripper end, and the window says why.
    m_server.setStatusForNext(404, 1000);
    const QString gone = u"The station answered with status 404 instead of its stream."_s;
    QTRY_COMPARE_WITH_TIMEOUT(ui.nowPlayingField->text(), name + u" \u2014 "_s + gone, 30000);
    QCOMPARE(ui.progressField->text(), gone);
    QVERIFY(!ui.progressWheel->isAnimating());
    // The reason is told in the window's own lines here, without a dialog, unlike the stream in
    // doubleClickPlaysAndStopEndsIt that stops soon after it began.
    QCOMPARE(m_dialogs.countTitled(u"Player error."_s), 0);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.streams().front()->hasEnded(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(m_server.openStreams() == 0, 20000);
}

void TestBrowserWindow::keyboardAloneBrowsesPlaysAndStops()
{
    launch();
    Ui::MainWindow &ui = m_window->ui();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));

    // Arrow keys on the quick-genre box open its list; they load nothing.
    ui.quickGenre->setFocus();
    // The number of requests before the arrow keys. It has to be the same after opening the list
    // and moving in it, since only picking a genre may load one.
    const qsizetype requests = m_server.requests().size();
    QTest::keyClick(ui.quickGenre, Qt::Key_Down);
    QTRY_VERIFY(ui.quickGenre->view()->isVisible());
    QTest::keyClick(ui.quickGenre->view(), Qt::Key_Down);
    QCOMPARE(m_server.requests().size(), requests);
    // Return picks the genre; the box keeps the focus once the list is in.
    QSignalSpy shown(m_controller.get(), &TunoraController::directoryShown);
    // A real choice in the open list, so Qt emits activated itself and nothing is emitted by hand
    // as in chooseQuickGenre.
    QTest::keyClick(ui.quickGenre->view(), Qt::Key_Return);
    QVERIFY(shown.wait(30000));
    QCOMPARE(m_window->focusWidget(), ui.quickGenre);
    QVERIFY(ui.shoutcastStreamTable->model()->rowCount() > 0);

    // Play and Rip wait for a station; a focused table always has one selected.
    QVERIFY(!ui.playButton->isEnabled());
    QVERIFY(!ui.ripButton->isEnabled());
    m_window->activateWindow(); // the list's popup had it
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    ui.shoutcastStreamTable->setFocus();
    // No row is selected by the test: the table does it on receiving the focus, which may take a
    // turn of the event loop. The buttons are enabled by that selection.
    QTRY_COMPARE(ui.shoutcastStreamTable->selectionModel()->selectedRows().size(), 1);
    QVERIFY(ui.playButton->isEnabled());
    QVERIFY(ui.ripButton->isEnabled());

    // Return plays, Escape stops.
    QTest::keyClick(ui.shoutcastStreamTable, Qt::Key_Return);
    const std::shared_ptr<Station> station = m_controller->currentStation();
    QVERIFY(station);
    QTRY_VERIFY_WITH_TIMEOUT(station->isPlaying(), 20000);
    QTest::keyClick(ui.shoutcastStreamTable, Qt::Key_Escape);
    QVERIFY(!m_controller->currentStation());
    QVERIFY(ui.progressField->text().isEmpty());
    QVERIFY(ui.nowPlayingField->text().isEmpty());

    // Tab leaves the table for the buttons, in one step.
    QTest::keyClick(ui.shoutcastStreamTable, Qt::Key_Tab);
    QVERIFY(ui.playButton->hasFocus());
    QTRY_VERIFY_WITH_TIMEOUT(m_server.openStreams() == 0, 20000);
}

void TestBrowserWindow::windowSaysWhatIsListed()
{
    Ui::MainWindow &ui = m_window->ui();
    auto *table = static_cast<StationTableView *>(ui.shoutcastStreamTable);
    // Checked before launch(), while no list has been asked for yet.
    QCOMPARE(table->placeholderText(), u"Loading\u2026"_s);
    launch();
    chooseQuickGenre(u"Top 40"_s);
    QCOMPARE(ui.quickGenre->currentText(), u"Top 40"_s);

    // A search names itself where the genre was, and the tree lets go of its genre.
    const QModelIndex root = m_controller->genreModel()->index(0, 0);
    QSignalSpy shown(m_controller.get(), &TunoraController::directoryShown);
    // A tree genre is selected first, so that the search below has a tree selection to take away.
    ui.streamLibraryOV->selectionModel()->select(root, QItemSelectionModel::ClearAndSelect);
    QVERIFY(shown.wait(30000));
    ui.searchField->setText(u"no station is called this"_s);
    QTest::keyClick(ui.searchField, Qt::Key_Return);
    QVERIFY(shown.wait(30000));
    // Index -1 means that no genre is current, and a combo box shows its placeholder text just in
    // that state. The search is therefore named without being added to the genres.
    QCOMPARE(ui.quickGenre->currentIndex(), -1);
    QCOMPARE(ui.quickGenre->placeholderText(), u"Search: no station is called this"_s);
    QVERIFY(!ui.streamLibraryOV->selectionModel()->hasSelection());
    QCOMPARE(table->model()->rowCount(), 0);
    QCOMPARE(table->placeholderText(), u"No stations found"_s);

    // Station names are shown as text, markup and all.
    chooseQuickGenre(u"Top 40"_s);
    // this-> is needed: the signal spy above is also called shown and hides the member function.
    const QList<DirectoryEntry> list = this->shown();
    // Descriptions are stored with their entities. The case needs a station whose name holds
    // "&lt;", which the window has to show as "<". Plain text format then keeps the label from
    // taking the decoded name for markup.
    const auto marked = std::find_if(list.cbegin(), list.cend(), [](const DirectoryEntry &e) {
        return e.streamDescription.contains(u"&lt;"_s);
    });
    QVERIFY(marked != list.cend());
    selectRow(int(marked - list.cbegin()));
    ui.playButton->click();
    QCOMPARE(ui.nowPlayingField->textFormat(), Qt::PlainText);
    QVERIFY(ui.nowPlayingField->text().contains(u'<'));
    ui.stopButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(m_server.openStreams() == 0, 20000);
}

namespace {

// Finds an action by its text with the shortcut mark taken out, so "&Play" is found as "Play". A
// widget shows its own actions as its context menu under this policy alone; with another one null
// is returned, as the user would not see them there. The action is not the caller's to delete and
// lasts as long as its owner.
QAction *contextAction(QWidget *table, const QString &text)
{
    if (table->contextMenuPolicy() != Qt::ActionsContextMenu)
        return nullptr;
    for (QAction *action : table->actions()) {
        if (action->text().remove(u'&') == text)
            return action;
    }
    return nullptr;
}

DirectoryEntry keptStation(const QString &name, const QString &address, int bitrate)
{
    DirectoryEntry e;
    e.streamDescription = name;
    e.urlPlaylist = address;
    e.bitrate = bitrate;
    e.addressKind = DirectoryEntry::AddressKind::Resolvable;
    return e;
}

} // namespace

void TestBrowserWindow::myStationsAddKeepFilterAndRemove()
{
    launch();
    chooseQuickGenre(u"Top 40"_s);
    Ui::MainWindow &ui = m_window->ui();
    const QList<DirectoryEntry> list = shown();
    // Rows 0 and 2 are used below, so three are needed.
    QVERIFY(list.size() >= 3);
    QCOMPARE(ui.myStreamTable->model()->rowCount(), 0);

    // Ctrl+D keeps the selected station, with what identifies it.
    selectRow(0);
    pressInWindow(ui.shoutcastStreamTable, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(ui.myStreamTable->model()->rowCount(), 1);
    QCOMPARE(m_window->statusBar()->currentMessage(), u"Added to My stations"_s);
    const DirectoryEntry first = m_controller->myStations()->stations().constFirst();
    QCOMPARE(first.urlPlaylist, list.at(0).urlPlaylist);
    QCOMPARE(first.streamDescription, list.at(0).streamDescription);
    QCOMPARE(first.bitrate, list.at(0).bitrate);
    // The directory the station came from is kept with it. The current song is not: it would be
    // out of date when the station is shown again.
    QCOMPARE(first.directory, m_server.baseUrl());
    QVERIFY(first.currentSong.isEmpty());
    // Kept already: the command waits for another station.
    QVERIFY(!ui.actionAddToMyStations->isEnabled());

    // The table's context menu does the same.
    selectRow(2);
    QAction *add = contextAction(ui.shoutcastStreamTable, u"Add to My Stations"_s);
    QVERIFY(add);
    QVERIFY(add->isEnabled());
    add->trigger();
    QCOMPARE(ui.myStreamTable->model()->rowCount(), 2);

    // Kept in the file: a new window shows them.
    closeWindow();
    // The list taken earlier is a copy and stays usable here, although the controller it came from
    // is gone.
    openWindow();
    launch();
    Ui::MainWindow &again = m_window->ui();
    QCOMPARE(again.myStreamTable->model()->rowCount(), 2);
    // A cell holds the name, a line break and then a second line. A kept station has no song, so
    // the text ends with the bare break: "Name" is shown as "Name\n".
    QCOMPARE(again.myStreamTable->model()->index(1, 0).data().toString(),
             HtmlText::decodeEntities(list.at(2).streamDescription + u'\n'));

    // Both filters work on the tab.
    showTab(again.personalTab);
    again.streamFilterField->setText(list.at(2).streamDescription);
    QCOMPARE(again.myStreamTable->model()->rowCount(), 1);
    again.streamFilterField->clear();
    QCOMPARE(again.myStreamTable->model()->rowCount(), 2);
    again.qualityFilterPopUp->setCurrentIndex(3); // 63 kbit/s and below
    // The expected number is worked out from the two stations' own rates, from 0 to 2: rates of
    // 128 and 56 give 1. A rate of 0 is unknown and passes the filter, which the comparison with
    // 63 covers.
    QCOMPARE(again.myStreamTable->model()->rowCount(),
             int((list.at(0).bitrate <= 63 ? 1 : 0) + (list.at(2).bitrate <= 63 ? 1 : 0)));
    again.qualityFilterPopUp->setCurrentIndex(0);

    // Play and Rip take the tab's selected station.
    again.myStreamTable->selectionModel()->select(again.myStreamTable->model()->index(1, 0),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QVERIFY(again.playButton->isEnabled());
    QVERIFY(again.ripButton->isEnabled());
    QCOMPARE(m_controller->selectedStation()->description(), list.at(2).streamDescription);
    pressInWindow(again.myStreamTable, Qt::Key_Return);
    QCOMPARE(again.nowPlayingField->text(), HtmlText::decodeEntities(list.at(2).streamDescription));
    QTRY_VERIFY_WITH_TIMEOUT(m_controller->currentStation() && m_controller->currentStation()->isPlaying(), 20000);
    again.stopButton->click();

    // Delete lets go of it, in the file too; the next row is selected.
    pressInWindow(again.myStreamTable, Qt::Key_Delete);
    QCOMPARE(again.myStreamTable->model()->rowCount(), 1);
    // A new MyStations reads the file afresh, so this shows that the removal was written and not
    // just made in memory.
    QCOMPARE(MyStations(MyStations::defaultFilePath()).stations().size(), 1);
    QCOMPARE(MyStations(MyStations::defaultFilePath()).stations().constFirst().urlPlaylist, list.at(0).urlPlaylist);
    QCOMPARE(again.myStreamTable->selectionModel()->selectedRows().size(), 1);
    // Delete means nothing on the directory's table.
    showTab(again.shoutcastTab);
    // A row is selected here, so Delete would have something to act on if it meant anything in
    // this table.
    selectRow(0);
    pressInWindow(again.shoutcastStreamTable, Qt::Key_Delete);
    QCOMPARE(m_controller->myStations()->stations().size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(m_server.openStreams() == 0, 20000);
}

void TestBrowserWindow::aDamagedMyStationsFileIsReported()
{
    // Closed first because the file is read when a window opens, and the old window must not have
    // it in use while it is being spoilt.
    closeWindow();
    QFile file(MyStations::defaultFilePath());
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{ not json");
    file.close();
    openWindow();
    // Reported from an event of its own, once the window is up.
    QCOMPARE(m_dialogs.shown().size(), 0);
    QTRY_COMPARE(m_dialogs.countTitled(u"My stations could not be read."_s), 1);
    QCOMPARE(m_window->ui().myStreamTable->model()->rowCount(), 0);
    QVERIFY(!QFileInfo::exists(MyStations::defaultFilePath())); // set aside, not overwritten
    // The set-aside copy is the test's to remove.
    const QDir folder = QFileInfo(MyStations::defaultFilePath()).absoluteDir();
    // The pattern finds the set-aside copy whatever was added to its name. Left behind, it would
    // turn up in the next case, which lists this folder by the same pattern.
    for (const QString &name : folder.entryList({u"mystations*"_s}, QDir::Files))
        QVERIFY(QFile::remove(folder.filePath(name)));
}

void TestBrowserWindow::anUnreadableMyStationsFileIsReportedAndKept()
{
    // Something that cannot be read as a file, whoever runs the test: a folder.
    closeWindow();
    const QString path = MyStations::defaultFilePath();
    QVERIFY(QDir().mkpath(path));
    openWindow();
    // Here the path cannot be opened at all, while in the case before it could be read but made no
    // sense. The message is the same; what happens to the file is not.
    QTRY_COMPARE(m_dialogs.countTitled(u"My stations could not be read."_s), 1);
    QCOMPARE(m_window->ui().myStreamTable->model()->rowCount(), 0);
    // An edit is refused with a word, and the file is left where it is.
    DirectoryEntry kept;
    kept.urlPlaylist = u"http://127.0.0.1:8000/kept"_s;
    kept.addressKind = DirectoryEntry::AddressKind::Resolvable;
    m_controller->myStations()->add(kept);
    QTRY_COMPARE(m_dialogs.countTitled(u"My stations could not be saved."_s), 1);
    QVERIFY(QFileInfo(path).isDir());
    const QDir folder = QFileInfo(path).absoluteDir();
    // Folders are listed too, as the thing at this path is one. Its own name must be the single
    // match: nothing was set aside and no half-written file is left.
    QCOMPARE(folder.entryList({u"mystations*"_s}, QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{u"mystations.json"_s});
    // init removes files and cannot remove a folder, so this is done here. rmdir takes an empty
    // folder alone, so its success also shows that nothing was put inside.
    QVERIFY(QDir().rmdir(path));
}

void TestBrowserWindow::exportThenImportGivesBackMyStations_data()
{
    // The file name is all that tells the export which format to write, by its ending; the first
    // line then shows which one it chose.
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("firstLine");
    QTest::newRow("extended M3U") << u"mine.m3u"_s << QByteArray("#EXTM3U");
    QTest::newRow("PLS") << u"mine.pls"_s << QByteArray("[playlist]");
}

void TestBrowserWindow::exportThenImportGivesBackMyStations()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, firstLine);
    Ui::MainWindow &ui = m_window->ui();
    QVERIFY(!ui.actionExportMyStations->isEnabled()); // nothing to export yet
    // The names hold what the formats themselves use: a comma stands before the title in an M3U
    // entry and an equals sign divides a PLS line. The accented letter tests the encoding. One
    // address is a stream and the other a playlist, and both have to come back unchanged.
    const QList<DirectoryEntry> kept = {
        keptStation(u"Café, Paris"_s, m_server.streamUrls(stationId(1)).constFirst(), 128),
        keptStation(u"Jazz = 24/7"_s, m_server.playlistUrl(stationId(2), SampleDirectoryServer::PlaylistKind::Pls), 64),
    };
    QCOMPARE(m_controller->myStations()->add(kept), 2);
    QVERIFY(ui.actionExportMyStations->isEnabled());

    QTemporaryDir folder;
    const QString path = folder.filePath(fileName);
    m_dialogs.setNextFile(path);
    ui.actionExportMyStations->trigger();
    QCOMPARE(m_dialogs.shownOfKind(ScriptedDialogs::Kind::SaveFile).size(), 1);
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readLine().trimmed(), firstLine);
    written.close();

    // The stations are removed before the import, so what is there afterwards can only have come
    // from the file.
    for (const DirectoryEntry &e : kept)
        QVERIFY(m_controller->myStations()->remove(e.urlPlaylist));
    QCOMPARE(ui.myStreamTable->model()->rowCount(), 0);
    m_dialogs.setNextFile(path);
    ui.actionImportStations->trigger();
    QCOMPARE(m_dialogs.shownOfKind(ScriptedDialogs::Kind::OpenFile).size(), 1);
    QCOMPARE(m_window->tabIdentifier(ui.tabView->currentIndex()), u"stream.personal"_s);
    const QList<DirectoryEntry> back = m_controller->myStations()->stations();
    QCOMPARE(back.size(), kept.size());
    for (qsizetype i = 0; i < kept.size(); ++i) {
        // Compared position by position, so the order has to survive as well. The bit rates are
        // not compared.
        QCOMPARE(back.at(i).streamDescription, kept.at(i).streamDescription);
        QCOMPARE(back.at(i).urlPlaylist, kept.at(i).urlPlaylist);
    }
    QCOMPARE(ui.myStreamTable->model()->rowCount(), 2);
    QCOMPARE(m_dialogs.shownOfKind(ScriptedDialogs::Kind::AlertPanel).size(), 0);
    // Said for a while, not for good.
    QCOMPARE(ui.progressField->text(), u"2 stations imported"_s);
    QTRY_VERIFY_WITH_TIMEOUT(ui.progressField->text().isEmpty(), 30000);

    // A file with no station says so, and keeps what was kept.
    QFile empty(folder.filePath(u"empty"_s + fileName.mid(fileName.lastIndexOf(u'.'))));
    // The name takes the ending of the row's file, so "mine.pls" leads to "empty.pls" and each
    // format's import is tried. The content is the same both times: a lone heading without a
    // station.
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.write("#EXTM3U\n");
    empty.close();
    m_dialogs.setNextFile(empty.fileName());
    ui.actionImportStations->trigger();
    QCOMPARE(m_dialogs.countTitled(u"The stations could not be imported."_s), 1);
    QCOMPARE(m_controller->myStations()->stations().size(), 2);
    // A cancelled panel does nothing.
    ui.actionExportMyStations->trigger();
    // Each scripted file answers one panel, and none is left for this one, so it counts as
    // cancelled. It was shown all the same, which makes two save panels in the case.
    QCOMPARE(m_dialogs.shownOfKind(ScriptedDialogs::Kind::SaveFile).size(), 2);
}

void TestBrowserWindow::openAddressPlaysAndCanBeKept()
{
    // Through the tap, which reads the stream's own name (icy-name) and bit rate (icy-br).
    StreamTap tap;
    m_controller->setStreamTap(&tap);
    Ui::MainWindow &ui = m_window->ui();
    // Not a station's address: said, and nothing plays.
    m_dialogs.setNextText(u"ftp://127.0.0.1/radio"_s);
    pressInWindow(ui.shoutcastStreamTable, Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(m_dialogs.shownOfKind(ScriptedDialogs::Kind::TextInput).size(), 1);
    QCOMPARE(m_dialogs.countTitled(u"This is not a station's address."_s), 1);
    QVERIFY(!m_controller->currentStation());

    // A playlist address typed in plays as any station does, named by its
    // address until its stream gives its own name.
    const QString address = m_server.playlistUrl(stationId(3), SampleDirectoryServer::PlaylistKind::ExtendedM3u);
    // Position 3 is used for both the address and the name, so this is the name which that very
    // station's stream should give.
    const QString streamName = m_server.catalogue().stations().at(3).name.trimmed();
    m_dialogs.setNextText(address);
    pressInWindow(ui.shoutcastStreamTable, Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(ui.nowPlayingField->text(), QUrl(address).toDisplayString());
    QVERIFY(m_controller->currentStation());
    QTRY_VERIFY_WITH_TIMEOUT(m_controller->currentStation()->isPlaying(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(ui.progressField->text(), u"Playing"_s, 20000);
    QVERIFY2(ui.nowPlayingField->text().endsWith(u" \u2014 "_s + streamName), qPrintable(ui.nowPlayingField->text()));
    // The play is noted in the history some time after the window says so, hence the polling;
    // constFirst would fail on an empty list.
    QTRY_VERIFY(!m_controller->history()->items().isEmpty());
    const DirectoryEntry played = m_controller->history()->items().constFirst().station;
    QCOMPARE(HtmlText::decodeEntities(played.streamDescription), streamName);
    QVERIFY(played.bitrate > 0);

    // Kept from the menu, under that name.
    QVERIFY(ui.actionAddPlayingToMyStations->isEnabled());
    ui.actionAddPlayingToMyStations->trigger();
    // Looked up by the address that was typed, the playlist's, and not by the stream address found
    // in it.
    QVERIFY(m_controller->myStations()->contains(address));
    const DirectoryEntry kept = m_controller->myStations()->stations().constFirst();
    QCOMPARE(kept.addressKind, DirectoryEntry::AddressKind::Resolvable);
    QCOMPARE(HtmlText::decodeEntities(kept.streamDescription), streamName);
    QCOMPARE(kept.bitrate, played.bitrate);
    QVERIFY(!ui.actionAddPlayingToMyStations->isEnabled());
    ui.stopButton->click();
    QVERIFY(!ui.actionAddPlayingToMyStations->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(m_server.openStreams() == 0, 20000);
    QCOMPARE(m_dialogs.countTitled(u"Player error."_s), 0);

    // Renamed from the My stations table's context menu; kept so.
    showTab(ui.personalTab);
    ui.myStreamTable->selectRow(0);
    QVERIFY(ui.myStreamTable->actions().contains(ui.actionRenameStation));
    QVERIFY(ui.actionRenameStation->isEnabled());
    // The spaces around the name have to go and the ampersand has to come through. The table shows
    // it as it is; the stored name is decoded before it is compared, since descriptions are kept
    // with entities.
    m_dialogs.setNextText(u"  Rock & Tones  "_s);
    ui.actionRenameStation->trigger();
    QCOMPARE(m_dialogs.shownOfKind(ScriptedDialogs::Kind::TextInput).last().title, u"Rename Station"_s);
    QCOMPARE(ui.myStreamTable->model()->index(0, 0).data().toString().section(u'\n', 0, 0), u"Rock & Tones"_s);
    MyStations reread;
    QCOMPARE(HtmlText::decodeEntities(reread.stations().constFirst().streamDescription), u"Rock & Tones"_s);
    QCOMPARE(reread.stations().constFirst().urlPlaylist, address);
}

void TestBrowserWindow::historyNotesEachPlayReplaysAndClears()
{
    Ui::MainWindow &ui = m_window->ui();
    QVERIFY(!ui.actionClearHistory->isEnabled());
    const QStringList addresses = {m_server.streamUrls(stationId(4)).constFirst(),
                                   m_server.playlistUrl(stationId(5), SampleDirectoryServer::PlaylistKind::Pls)};
    for (const QString &address : addresses) {
        m_dialogs.setNextText(address);
        ui.actionOpenAddress->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(m_controller->currentStation()->isPlaying(), 20000);
        // value(0) gives a blank item while the history is empty, so polling is possible from the
        // start. After both turns the newest is on top: row 0 holds the second address, row 1 the
        // first.
        QTRY_COMPARE(m_controller->history()->items().value(0).station.urlPlaylist, address);
    }
    ui.stopButton->click();
    QCOMPARE(m_controller->history()->items().size(), 2);
    // Newest first, with the time it was played.
    QCOMPARE(ui.historyTable->model()->rowCount(), 2);
    const QString cell = ui.historyTable->model()->index(1, 0).data().toString();
    // Opened by address, the station is listed under that address, the first line of the cell. The
    // second line must hold something, the time of the play, but its form is left open.
    QCOMPARE(cell.section(u'\n', 0, 0), QUrl(addresses.at(0)).toDisplayString());
    QVERIFY(!cell.section(u'\n', 1).isEmpty());

    // Replayed from its tab (a double-click): it goes back to the top, and stays selected.
    showTab(ui.historyTab);
    ui.historyTable->selectionModel()->select(ui.historyTable->model()->index(1, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QVERIFY(ui.playButton->isEnabled());
    // Measured after the tab is shown, as a click needs the cell's place on screen; an invalid
    // rectangle would mean that the row is not visible.
    const QRect cellRect = ui.historyTable->visualRect(ui.historyTable->model()->index(1, 0));
    QVERIFY(cellRect.isValid());
    // The press that comes first, then the double-click.
    QTest::mouseClick(ui.historyTable->viewport(), Qt::LeftButton, {}, cellRect.center());
    QTest::mouseDClick(ui.historyTable->viewport(), Qt::LeftButton, {}, cellRect.center());
    QVERIFY(m_controller->currentStation());
    QTRY_VERIFY_WITH_TIMEOUT(m_controller->currentStation()->isPlaying(), 20000);
    QTRY_COMPARE(m_controller->history()->items().value(0).station.urlPlaylist, addresses.at(0));
    // The replayed station moves from row 1 to row 0, and the selection has to move with it
    // instead of staying on row 1, which now holds the other station.
    QCOMPARE(ui.historyTable->selectionModel()->selectedRows().constFirst().row(), 0);
    ui.stopButton->click();

    // Kept beside My stations: a new window shows it; cleared from the context menu.
    closeWindow();
    openWindow();
    // This window is not launched: the history has to be there without any directory being read.
    Ui::MainWindow &again = m_window->ui();
    QCOMPARE(again.historyTable->model()->rowCount(), 2);
    QAction *clear = contextAction(again.historyTable, u"Clear History"_s);
    QVERIFY(clear);
    clear->trigger();
    QCOMPARE(again.historyTable->model()->rowCount(), 0);
    QVERIFY(StationHistory(StationHistory::defaultFilePath()).items().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(m_server.openStreams() == 0, 20000);
}

// Makes the main function that creates the application and runs the slots. The include after it is
// needed because a class with Q_OBJECT is declared in this source file itself. Cases defined below
// it belong to the same class and run like the rest.
QTEST_MAIN(TestBrowserWindow)
#include "tst_browserwindow.moc"

void TestBrowserWindow::aLongSongTitleNeverWidensTheWindow()
{
    Ui::MainWindow &ui = m_window->ui();
    m_window->resize(700, 500);
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Taken while the labels are still short, to be compared once they hold a text of well over a
    // thousand characters.
    const int minimum = m_window->minimumSizeHint().width();
    QVERIFY(minimum < 700);
    const QString title = u"Station \u2014 "_s + u"A song with a title longer than any screen "_s.repeated(30);
    ui.nowPlayingField->setText(title);
    ui.progressField->setText(title);
    // A changed text reaches the layout through a posted event. Sending those events now lets the
    // layout react before it is measured; otherwise an unchanged minimum might just be the old
    // one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(m_window->minimumSizeHint().width(), minimum);
    QCOMPARE(m_window->width(), 700);
    // Cut short on screen, whole in the tooltip.
    for (QLabel *label : {ui.nowPlayingField, ui.progressField}) {
        auto *elided = qobject_cast<ElidedLabel *>(label);
        QVERIFY(elided);
        QVERIFY(elided->isElided());
        // Stands in for a mouse resting on the label, with the place given both within the label
        // and on the screen, as the event requires.
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), label->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(label, &help);
        QTRY_COMPARE(QToolTip::text(), title);
        // Both labels hold the same title. Without hiding the first tooltip, the second check
        // would be met by the one still on screen.
        QToolTip::hideText();
    }
    // A short one is not.
    ui.nowPlayingField->setText(u"Station"_s);
    QVERIFY(!static_cast<ElidedLabel *>(ui.nowPlayingField)->isElided());
}

void TestBrowserWindow::theBarsLieInsideTheWindow()
{
    Ui::MainWindow &ui = m_window->ui();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    ui.progressField->setText(u"Playing"_s);
    ui.nowPlayingField->setText(u"Station"_s);
    ui.serverInfoField->setText(u"Listeners: 1,629,529 - Servers: 8,348"_s);
    const QList<QWidget *> bars = {ui.quickGenre, ui.searchField, ui.progressWheel, ui.progressField,
                                   ui.playButton, ui.ripButton, ui.stopButton, ui.nowPlayingField,
                                   ui.serverInfoField};
    // At the size it opens with and at the smallest it allows.
    for (const QSize size : {m_window->size(), QSize(1, 1)}) {
        m_window->resize(size);
        // Asking for 1 by 1 gives the smallest size the window allows: with a minimum of 600 by
        // 400, expandedTo turns it into 600 by 400. The size is polled because the window system
        // may apply it later.
        QTRY_COMPARE(m_window->size(), size.expandedTo(m_window->minimumSize()));
        // Places the widgets for the new size now, so that the positions read below are not the
        // earlier ones.
        m_window->centralWidget()->layout()->activate();
        for (QWidget *widget : bars) {
            // A widget's own position counts from its parent, and the parents differ. All are
            // turned into window coordinates so that one rectangle can be tested against the
            // window's.
            const QRect placed(widget->mapTo(m_window.get(), QPoint(0, 0)), widget->size());
            QVERIFY2(m_window->rect().contains(placed),
                     qPrintable(u"%1 at %2,%3 %4x%5 in a window %6 wide"_s.arg(widget->objectName())
                                    .arg(placed.x()).arg(placed.y()).arg(placed.width()).arg(placed.height())
                                    .arg(m_window->width())));
        }
        // The progress line has the room it asks for: a short message is whole.
        QVERIFY(ui.progressField->width() >= ui.progressField->minimumWidth());
        QVERIFY(!static_cast<ElidedLabel *>(ui.progressField)->isElided());
    }
}

void TestBrowserWindow::aSavedSizeLargerThanTheScreenIsFitted()
{
    const QRect available = m_window->screen()->availableGeometry();
    // This must come before the wide window is saved: closed afterwards, the first window would
    // write its ordinary layout over the one under test.
    closeWindow(); // saves its layout
    {
        MainWindow wide;
        // Three times the screen's width and twice its height: 5760 by 2160 on a screen of 1920 by
        // 1080. The window is never shown; it exists just to leave this size in the settings.
        wide.setGeometry(available.x() + 40, available.y() + 40, available.width() * 3, available.height() * 2);
        wide.saveLayout();
    }
    openWindow();
    const QRect frame = m_window->geometry();
    // The size and the corner are checked separately: each side may be at most the screen's, and
    // the top left corner has to lie on it, so the window can be reached.
    QVERIFY2(frame.width() <= available.width() && frame.height() <= available.height()
                 && available.contains(frame.topLeft()),
             qPrintable(u"%1,%2 %3x%4"_s.arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
    // The settings outlive the window, so the saved size is taken out for the cases that follow.
    QSettings().remove(u"MainWindow/geometry"_s);
}

void TestBrowserWindow::labelsSayWhatTheTableHolds()
{
    launch();
    Ui::MainWindow &ui = m_window->ui();
    QSignalSpy answered(m_controller.get(), &TunoraController::directoryShown);
    QSignalSpy listed(m_controller.get(), &TunoraController::stationsListed);
    // The first word of a station in the list, decoded as a user would type it, so the search is
    // bound to have a result that can be compared later.
    const QString word = HtmlText::decodeEntities(m_controller->shoutcastDirectory()->at(0).streamDescription).section(u' ', 0, 0);
    ui.searchField->setText(word);
    QTest::keyClick(ui.searchField, Qt::Key_Return);
    QVERIFY(answered.wait(30000));
    const QList<DirectoryEntry> found = shown();
    QVERIFY(!found.isEmpty());
    const QString genre = m_controller->genre();

    // A genre that cannot be listed: the labels say the search again.
    m_server.dropNext(1000);
    // The choice fails, and all that described the search has to be as before: the rows, the
    // placeholder, the search box and the genre. Emitted by hand with no change of index, since
    // chooseQuickGenre is meant for a list that arrives.
    Q_EMIT ui.quickGenre->activated(ui.quickGenre->findText(u"Top 40"_s));
    QVERIFY(answered.wait(30000));
    QVERIFY(!ui.progressField->text().isEmpty());
    QCOMPARE(shown(), found);
    QCOMPARE(ui.quickGenre->currentIndex(), -1);
    QCOMPARE(ui.quickGenre->placeholderText(), u"Search: "_s + word);
    QCOMPARE(ui.searchField->text(), word);
    QCOMPARE(m_controller->genre(), genre);
    m_server.resetKnobs();

    // A genre listed: the search box no longer says what was searched.
    chooseQuickGenre(u"Top 40"_s);
    QCOMPARE(ui.quickGenre->currentText(), u"Top 40"_s);
    QVERIFY(ui.searchField->text().isEmpty());

    // The status bar counts the table shown, whatever list comes meanwhile.
    showTab(ui.personalTab);
    QCOMPARE(listed.last(), (QVariantList{0, 0}));
    const qsizetype counts = listed.size();
    // A directory list arrives while the personal tab is in front. No new count may be announced
    // for it, as the bar would then describe a table nobody sees; the count follows when the tab
    // is changed back.
    m_controller->jumpToGenre(u"Top 40"_s);
    QVERIFY(answered.wait(30000));
    QCOMPARE(listed.size(), counts);
    showTab(ui.shoutcastTab);
    QCOMPARE(listed.last(), (QVariantList{int(shown().size()), 0}));
}

void TestBrowserWindow::icecastGenresAreGenresAndItsListenersColumnIsHidden()
{
    Ui::MainWindow &ui = m_window->ui();
    QVERIFY(!ui.shoutcastStreamTable->isColumnHidden(1));
    // Replaced before launch(), so the first genres and the first list already come from this
    // source.
    m_controller->setDirectorySource(std::make_unique<IcecastSource>(QUrl(m_server.baseUrl() + u"/yp.xml"_s)));
    launch();
    QVERIFY(ui.quickGenre->count() > 0);
    QVERIFY(ui.shoutcastStreamTable->model()->rowCount() > 0);
    // yp.xml has no listener figures.
    QVERIFY(ui.shoutcastStreamTable->isColumnHidden(1));
    // No joining word, no bare number among the genres offered.
    const QRegularExpression noGenre(u"^(and|the|of|[0-9]+)$"_s);
    // The pattern is anchored at both ends, so it rejects a genre that is nothing but such a word
    // or number: "80" would fail, "80s" passes.
    for (int i = 0; i < ui.quickGenre->count(); ++i)
        QVERIFY2(!noGenre.match(ui.quickGenre->itemText(i)).hasMatch(), qPrintable(ui.quickGenre->itemText(i)));

    // Changing the source is enough to bring the column back; no list has to arrive first.
    m_controller->setDirectorySource(std::make_unique<ClassicDirectorySource>(u"127.0.0.1"_s));
    QVERIFY(!ui.shoutcastStreamTable->isColumnHidden(1));
}

void TestBrowserWindow::everyTableOffersPlayAndRip()
{
    launch();
    Ui::MainWindow &ui = m_window->ui();
    // The same two action objects have to be in all three tables, so enabling one for the current
    // selection holds for its menus everywhere.
    for (StationTableView *table : {ui.shoutcastStreamTable, ui.myStreamTable, ui.historyTable}) {
        QCOMPARE(contextAction(table, u"Play"_s), ui.actionPlay);
        QCOMPARE(contextAction(table, u"Rip"_s), ui.actionRip);
    }
    ui.shoutcastStreamTable->clearSelection();
    QVERIFY(!ui.actionPlay->isEnabled());
    QVERIFY(!ui.actionRip->isEnabled());
    selectRow(1);
    QVERIFY(ui.actionPlay->isEnabled());
    QVERIFY(ui.actionRip->isEnabled());

    // Rip asks for the folder, once the station's playlist is read: cancelled here.
    StreamRecorder recorder;
    // Cancelling lets the sheet appear, which shows that Rip got that far, without starting a
    // recording to clean up.
    m_dialogs.cancelNextFolder();
    ui.actionRip->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(m_dialogs.shownOfKind(ScriptedDialogs::Kind::FolderSheet).size(), 1, 20000);
    ui.actionPlay->trigger();
    QVERIFY(m_controller->currentStation());
    QCOMPARE(m_controller->currentEntry()->urlPlaylist, shown().at(1).urlPlaylist);
    QTRY_VERIFY_WITH_TIMEOUT(m_controller->currentStation()->isPlaying(), 20000);
    m_controller->stopCurrentStation();
    QTRY_VERIFY_WITH_TIMEOUT(m_server.openStreams() == 0, 20000);
}

void TestBrowserWindow::stopIsUsableOnlyWhileAStationIsUnderWay()
{
    launch();
    Ui::MainWindow &ui = m_window->ui();
    QVERIFY(!ui.stopButton->isEnabled());
    selectRow(0);
    ui.playButton->click();
    QVERIFY(ui.stopButton->isEnabled()); // on its way already
    QTRY_VERIFY_WITH_TIMEOUT(m_controller->currentStation()->isPlaying(), 20000);
    QVERIFY(ui.stopButton->isEnabled());
    ui.stopButton->click();
    // The row is still selected, so Stop depends on a station being under way and not on the
    // selection.
    QVERIFY(!ui.stopButton->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(m_server.openStreams() == 0, 20000);
}

void TestBrowserWindow::whatIsListedIsShownInTheTextColour()
{
    // A search (shown as the box's placeholder) looks as a genre chosen does.
    QComboBox *quick = m_window->ui().quickGenre;
    // Without launch() nothing refills the box. The same words are drawn once as the current item
    // and once as the placeholder, and the two pictures must be identical, so a paler placeholder
    // would fail.
    quick->clear();
    quick->addItem(u"Search: cafe"_s);
    quick->setCurrentIndex(0);
    const QImage chosen = quick->grab().toImage();
    quick->setPlaceholderText(u"Search: cafe"_s);
    quick->setCurrentIndex(-1);
    QCOMPARE(quick->grab().toImage(), chosen);
}

void TestBrowserWindow::theTextInputFitsAnAddress()
{
    QtDialogs dialogs;
    int width = 0;
    int characterWidth = 0;
    // Set before the panel opens, because the call that opens it does not return until the panel
    // is closed. The timer fires in the panel's own event loop, measures it and dismisses it; the
    // dismissal is what gives the empty result.
    QTimer::singleShot(0, this, [&] {
        auto *input = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        QVERIFY(input);
        width = input->width();
        characterWidth = input->fontMetrics().averageCharWidth();
        input->reject();
    });
    QCOMPARE(dialogs.runTextInputPanel(u"Open Address"_s, u"Address of a stream or a playlist:"_s, u"https://"_s),
             std::nullopt);
    // Measured in average characters of the panel's own font, so the demand for 60 of them holds
    // whatever font or scale is in use.
    QVERIFY2(width >= 60 * characterWidth, qPrintable(QString::number(width)));
}
