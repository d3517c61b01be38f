#include "Catalogue.h"
#include "HtmlText.h"
#include "MainWindow.h"
#include "MyStations.h"
#include "PlaybackSession.h"
#include "RadioBrowserSource.h"
#include "SampleDirectoryServer.h"
#include "ScriptedDialogs.h"
#include "SongProbePool.h"
#include "SongSearch.h"
#include "StationHistory.h"
#include "StationTableModel.h"
#include "StationTableView.h"
#include "StreamTap.h"
#include "TestEnvironment.h"
#include "TunoraController.h"
#include "UserPreferences.h"
#include "VisibleRowSongs.h"
#include "playerController.h"
#include "ui_MainWindow.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

// The songs playing now in the window, against the sample service's Radio
// Browser list (whose stations the directory names no song for) and its
// Icecast directory: the rows on screen learn theirs, and the search box
// finds who plays a song.
class TestSongsNow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void rowsOnScreenShowTheSongTheyPlay();
    void myStationsShowTheirsTooAndPreferencesTurnItOff();
    void thePlayingStationsRowFollowsItsSong();
    void theSongSearchListsWhoPlaysIt();

private:
    // The second line of a row of the directory's table.
    QString secondLine(int row) const
    {
        const QString text = m_controller->stationModel()->data(m_controller->stationModel()->index(row, 0),
                                                                Qt::DisplayRole).toString();
        return text.section(u'\n', 1);
    }
    // The rows of the directory's table on screen.
    QList<int> rowsOnScreen() const
    {
        QTableView *table = m_window->ui().shoutcastStreamTable;
        QList<int> rows;
        const int first = table->rowAt(0);
        int last = table->rowAt(table->viewport()->height() - 1);
        if (last < 0)
            last = m_controller->stationModel()->rowCount() - 1;
        for (int row = std::max(first, 0); row <= last; ++row)
            rows.append(row);
        return rows;
    }
    // A row of the directory's table whose station sends titles.
    bool sendsTitles(int row) const
    {
        const DirectoryEntry &e = m_controller->stationModel()->entryAt(row);
        return !e.hls && e.urlPlaylist.startsWith(m_server.baseUrl() + u"/stream/"_s)
            && !e.urlPlaylist.endsWith(u"metadata=none"_s);
    }
    // The stream paths asked of the server since `from`.
    QSet<QString> streamsAsked(qsizetype from) const
    {
        QSet<QString> paths;
        for (const QString &request : m_server.requests().mid(from)) {
            if (request.startsWith(u"/stream/"_s))
                paths.insert(request.section(u'?', 0, 0));
        }
        return paths;
    }
    // The catalogue's station behind a stream address of the sample.
    int stationOf(const QString &address) const
    {
        return QUrl(address).path().section(u'/', -1).toInt();
    }

    TestEnvironment m_env;
    ScriptedDialogs m_dialogs;
    SampleDirectoryServer m_server;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<TunoraController> m_controller;
    std::unique_ptr<playerController> m_player;
};

void TestSongsNow::initTestCase()
{
    m_dialogs.installAsCurrent();
    QVERIFY(m_server.listen());
    qputenv("TUNORA_RADIO_BROWSER_SERVERS", m_server.baseUrl().toUtf8());
}

void TestSongsNow::init()
{
    m_server.resetKnobs();
    m_server.setStreamTitles({});
    m_dialogs.clear();
    QFile::remove(MyStations::defaultFilePath());
    QFile::remove(StationHistory::defaultFilePath());
    UserPreferences::setShowSongsPlayingNow(true);
    m_window = std::make_unique<MainWindow>();
    m_controller = std::make_unique<TunoraController>();
    m_controller->setDirectorySource(std::make_unique<RadioBrowserSource>());
    m_controller->songSearch()->setIcecastUrl(QUrl(m_server.ypXmlUrl()));
    m_controller->connectWindow(m_window.get());
    Ui::MainWindow &ui = m_window->ui();
    m_player = std::make_unique<playerController>(ui.playButton, ui.ripButton, ui.stopButton);
    m_controller->awakeFromNib();
    m_player->awakeFromNib();
    m_window->resize(980, 640);
    m_window->show();
    QSignalSpy shown(m_controller.get(), &TunoraController::directoryShown);
    m_controller->applicationDidFinishLaunching();
    QVERIFY(shown.wait(30000));
    QVERIFY(m_controller->stationModel()->rowCount() > 40);
}

void TestSongsNow::cleanup()
{
    m_controller->stopCurrentStation();
    m_player.reset();
    m_controller.reset();
    m_window.reset();
    QTRY_COMPARE_WITH_TIMEOUT(m_server.openStreams(), 0, 20000);
}

// Each row on screen whose station sends titles shows the one it plays, in
// its second line; the others keep their details. Rows off screen are not
// asked until they are scrolled to.
void TestSongsNow::rowsOnScreenShowTheSongTheyPlay()
{
    StationTableModel *model = m_controller->stationModel();
    const QList<int> onScreen = rowsOnScreen();
    QVERIFY(onScreen.size() >= 5);
    QVERIFY(onScreen.last() + 10 < model->rowCount());
    int withTitles = 0;
    for (const int row : onScreen) {
        if (!sendsTitles(row))
            continue;
        ++withTitles;
        const QStringList titles = m_server.catalogue().streamTitles(stationOf(model->entryAt(row).urlPlaylist));
        QTRY_VERIFY2_WITH_TIMEOUT(titles.contains(secondLine(row)), qPrintable(secondLine(row)), 20000);
    }
    QVERIFY(withTitles >= 3);
    for (const int row : onScreen) {
        if (!sendsTitles(row) && model->entryAt(row).urlPlaylist.contains(u"metadata=none"_s))
            QCOMPARE(secondLine(row), HtmlText::decodeEntities(model->entryAt(row).details));
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_controller->songPool()->running(), 0, 20000);
    // Nothing below the screen was asked.
    QSet<QString> onScreenPaths;
    for (const int row : onScreen)
        onScreenPaths.insert(QUrl(model->entryAt(row).urlPlaylist).path());
    QSet<QString> offScreen = streamsAsked(0);
    offScreen.subtract(onScreenPaths);
    QVERIFY2(offScreen.isEmpty(), qPrintable(QStringList(offScreen.values()).join(u' ')));

    // Scrolled to the end: the last rows learn theirs.
    const qsizetype before = m_server.requests().size();
    QTableView *table = m_window->ui().shoutcastStreamTable;
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
    const int last = model->rowCount() - 1;
    int lastWithTitles = last;
    while (!sendsTitles(lastWithTitles))
        --lastWithTitles;
    const QStringList titles = m_server.catalogue().streamTitles(stationOf(model->entryAt(lastWithTitles).urlPlaylist));
    QTRY_VERIFY2_WITH_TIMEOUT(titles.contains(secondLine(lastWithTitles)), qPrintable(secondLine(lastWithTitles)), 20000);
    QVERIFY(!streamsAsked(before).isEmpty());
    // Asking a station for its song is no play: Radio Browser counts none.
    for (const QString &request : m_server.requests())
        QVERIFY2(!request.startsWith(u"/json/url/"_s), qPrintable(request));
}

void TestSongsNow::myStationsShowTheirsTooAndPreferencesTurnItOff()
{
    const int id = m_server.catalogue().stations().at(5).id;
    DirectoryEntry kept;
    kept.streamDescription = u"Kept Jazz"_s;
    kept.urlPlaylist = m_server.playlistUrl(id); // a playlist: resolved first
    kept.addressKind = DirectoryEntry::AddressKind::Resolvable;
    QVERIFY(m_controller->myStations()->add(kept));
    Ui::MainWindow &ui = m_window->ui();
    ui.tabView->setCurrentWidget(ui.personalTab);
    const auto keptLine = [this] {
        const QModelIndex cell = m_window->ui().myStreamTable->model()->index(0, 0);
        return cell.data(Qt::DisplayRole).toString().section(u'\n', 1);
    };
    const QStringList titles = m_server.catalogue().streamTitles(id);
    QTRY_VERIFY2_WITH_TIMEOUT(titles.contains(keptLine()), qPrintable(keptLine()), 20000);

    // Off: the songs learned go, and nothing more is asked.
    m_controller->setSongsShown(false);
    QVERIFY(!titles.contains(keptLine()));
    ui.tabView->setCurrentWidget(ui.shoutcastTab);
    QTRY_COMPARE_WITH_TIMEOUT(m_controller->songPool()->running(), 0, 20000);
    const qsizetype before = m_server.requests().size();
    QTableView *table = ui.shoutcastStreamTable;
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
    for (const int row : rowsOnScreen())
        QVERIFY(!m_server.catalogue().streamTitles(stationOf(m_controller->stationModel()->entryAt(row).urlPlaylist))
                     .contains(secondLine(row)));
    // The rows are asked for only once the table has been still this long:
    // past it, nothing was: a probe started then would be running still,
    // or done and so seen by the server.
    QTest::qWait(3 * VisibleRowSongs::kSettleMs);
    QCOMPARE(m_controller->songPool()->running(), 0);
    QCOMPARE(m_server.requests().size(), before);
}

// The station playing says its own song: its row shows each one as it
// comes, not what a probe learned before it played.
void TestSongsNow::thePlayingStationsRowFollowsItsSong()
{
    StationTableModel *model = m_controller->stationModel();
    int row = rowsOnScreen().constFirst();
    while (!sendsTitles(row))
        ++row;
    const QStringList catalogued = m_server.catalogue().streamTitles(stationOf(model->entryAt(row).urlPlaylist));
    QTRY_VERIFY2_WITH_TIMEOUT(catalogued.contains(secondLine(row)), qPrintable(secondLine(row)), 20000);
    const QStringList live{u"Tunora Test - First"_s, u"Tunora Test - Second"_s};
    m_server.setStreamTitles(live); // for the connection the play opens

    // As the program plays: through the tap, which reads the titles.
    StreamTap tap;
    m_controller->setStreamTap(&tap);
    Ui::MainWindow &ui = m_window->ui();
    ui.shoutcastStreamTable->selectRow(row);
    ui.playButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(ui.progressField->text(), u"Playing"_s, 30000);
    const auto followsTheSession = [&] {
        const QString song = m_controller->session()->song();
        return live.contains(song) && secondLine(row) == song;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(followsTheSession(), qPrintable(secondLine(row)), 20000);
    const QString first = secondLine(row);
    QTRY_VERIFY2_WITH_TIMEOUT(followsTheSession() && secondLine(row) != first, qPrintable(secondLine(row)), 20000);
    m_controller->stopCurrentStation();
    m_controller->setStreamTap(nullptr); // the tap goes first
}

// "Songs playing now": the stations found in My stations, in the list
// shown and in the Icecast directory, each saying where; a list like any
// other, that plays; a genre chosen afterwards replaces it.
void TestSongsNow::theSongSearchListsWhoPlaysIt()
{
    Ui::MainWindow &ui = m_window->ui();
    const QString listName = ui.quickGenre->currentText();
    const QString song = m_server.catalogue().streamTitles(m_server.catalogue().stations().at(7).id).constFirst();
    QVERIFY(!song.isEmpty());
    m_server.setStreamTitles({song}); // every MP3 stream plays it now
    DirectoryEntry kept;
    kept.streamDescription = u"Kept"_s;
    kept.urlPlaylist = m_server.streamUrls(m_server.catalogue().stations().at(2).id).constFirst();
    kept.addressKind = DirectoryEntry::AddressKind::Resolvable;
    QVERIFY(m_controller->myStations()->add(kept));

    QCOMPARE(ui.searchField->placeholderText(), u"Search the directory"_s);
    ui.searchModePopUp->setCurrentIndex(1);
    QCOMPARE(ui.searchField->placeholderText(), u"Search the songs playing now"_s);
    QSignalSpy shown(m_controller.get(), &TunoraController::directoryShown);
    ui.searchField->setText(song.toUpper());
    QTest::keyClick(ui.searchField, Qt::Key_Return);
    QVERIFY(shown.wait(60000));

    StationTableModel *model = m_controller->stationModel();
    const int rows = model->rowCount();
    QVERIFY(rows > 2);
    QVERIFY2(ui.progressField->text().endsWith(u" stations play “"_s + song.toUpper() + u"” now."_s),
             qPrintable(ui.progressField->text()));
    QCOMPARE(ui.quickGenre->placeholderText(), u"Playing now: "_s + song.toUpper());
    QVERIFY(!ui.shoutcastStreamTable->isColumnHidden(1));
    QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), u"Found in"_s);
    QSet<QString> places;
    for (int row = 0; row < rows; ++row) {
        QCOMPARE(secondLine(row).toLower(), song.toLower());
        places.insert(model->data(model->index(row, 1), Qt::DisplayRole).toString());
    }
    QCOMPARE(places, (QSet<QString>{u"My stations"_s, listName, u"Icecast directory"_s}));
    QCOMPARE(model->entryAt(0).urlPlaylist, kept.urlPlaylist);

    // A station found plays as any other.
    ui.shoutcastStreamTable->selectRow(1);
    ui.playButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(ui.progressField->text(), u"Playing"_s, 30000);
    m_controller->stopCurrentStation();

    // A genre listed replaces the search, and its column is the directory's again.
    ui.searchModePopUp->setCurrentIndex(0);
    ui.quickGenre->setCurrentIndex(1);
    Q_EMIT ui.quickGenre->activated(1);
    QVERIFY(shown.wait(30000));
    QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
             m_controller->directorySource()->audienceTitle());
    QVERIFY(ui.quickGenre->placeholderText().isEmpty() || ui.quickGenre->currentIndex() == 1);
}

QTEST_MAIN(TestSongsNow)
#include "tst_songsnow.moc"
