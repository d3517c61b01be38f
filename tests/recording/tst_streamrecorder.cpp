#include "Localisation.h"
#include "RecordingFolderChoice.h"
#include "RecordingStateDelegate.h"
#include "RecordingStatusText.h"
#include "RecordingSummary.h"
#include "RecordingTableModel.h"
#include "ScriptedDialogs.h"
#include "Settings.h"
#include "Station.h"
#include "StreamRecorder.h"
#include "Streamripper.h"
#include "TNTaskWrapper.h"
#include "TestEnvironment.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QTranslator>

#include <chrono>
#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the ripper; the address says how it behaves. Its first
// words come once it is ready for SIGTERM.
constexpr char kLauncher[] = R"(#!/bin/sh
case "$1" in
*deaf*) trap '' TERM ;;
*) trap 'kill $! 2> /dev/null; exit 0' TERM ;;
esac
case "$1" in
*fail*) printf 'stream: Failing FM\n' >&2 ;;
*) printf 'stream: %s\n' "$1" >&2 ;;
esac
case "$1" in
*wait*)
    printf '[ripping] Song [1kb]\r' >&2
    sleep 1000 > /dev/null 2>&1 &
    wait ;;
*deaf*)
    printf '[ripping] Song [1kb]\r' >&2
    exec sleep 1000 > /dev/null 2>&1 ;;
*fail*)
    printf '\nerror -33 [HTTP:404 Not Found]\nbye..\n' >&2 ;;
esac
exit 0
)";

const QString kWaits = u"icy://127.0.0.1:1/wait"_s;
const QString kEnds = u"icy://127.0.0.1:1/end"_s;
// Deaf to the request to stop; only the kill ends it.
const QString kDeaf = u"icy://127.0.0.1:1/deaf"_s;
// Markup in the address: shown as it is written, never as markup.
const QString kFails = u"icy://127.0.0.1:1/fail?x=&lt;b&gt;y&amp;z"_s;

// What a tool tip shows, its markup read the way the desktop reads it.
QString shownToolTip(const QVariant &toolTip)
{
    QTextDocument document;
    document.setHtml(toolTip.toString());
    return document.toPlainText();
}

// A status chunk as the ripper writes it when a new song begins.
void reportNewSong(Streamripper *recording, const QString &song)
{
    // Handed over as if read from the ripper's error channel. The song stands between the two
    // bracketed parts, and the carriage return ends the chunk, as in the script's own status. This
    // gives a test a changed row without waiting for a process.
    recording->appendErrorWithString(recording->ripper(), u"[ripping...    ] "_s + song + u" [    0b]\r"_s);
}

} // namespace

class TestStreamRecorder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void summary_data();
    void summary();
    void recordStation_data();
    void recordStation();
    void recordWithURL();
    void cancelledSheetStartsNothing();
    void folderChooserStartsInTheLastFolder();
    void addressRefusedInThePanel_data();
    void addressRefusedInThePanel();
    void refusedStart_data();
    void refusedStart();
    void escapeClosesPanelAndWindow();
    void theWindowOpensWholeOnItsScreen();
    void stopCell();
    void stopClickAcrossARefresh();
    void selectionKeptAcrossRefreshes();
    void rowsFollowTheList();
    void failedRecordingShowsWhy();
    void clearKeepsRunningRecordings();
    void runningCheckAndStopAll();
    void stopAllThenWaitsForEveryEnd();
    void stopAllThenGivesUpAfterTheBound();
    void tableColumns();
    void secondLineReadable_data();
    void secondLineReadable();

private:
    Streamripper *start(const QString &address);
    void waitUntilEnded();
    // Shows the window and makes it the active one, as a user's click would.
    static void activate(QWidget *window);
    static void endFolderSheet();
    QModelIndex cell(int row, const QString &identifier) const;

    TestEnvironment m_env;
    ScriptedDialogs m_dialogs;
    // Holds the script under the name streamripper; init() points TUNORA_RESOURCES here.
    QTemporaryDir m_resources;
    QTemporaryDir m_folder;
    // Replaced for every test, so pointers to recordings must not be kept from one test to the
    // next.
    std::unique_ptr<StreamRecorder> m_recorder;
};

void TestStreamRecorder::initTestCase()
{
    // Sizes are written in the user's locale; these tests expect English.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_dialogs.installAsCurrent();
    QFile launcher(m_resources.filePath(u"streamripper"_s));
    QVERIFY(launcher.open(QIODevice::WriteOnly));
    launcher.write(kLauncher);
    launcher.close();
    // The script is run as a program, so its owner needs the right to execute it.
    launcher.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestStreamRecorder::init()
{
    // Every test starts with the launcher in place, even after one that hid it failed half-way.
    qputenv("TUNORA_RESOURCES", QFile::encodeName(m_resources.path()));
    m_dialogs.clear();
    // Forgets the folder chosen by an earlier test; otherwise the chooser would not start in the
    // default folder that several tests expect.
    QSettings().remove(QLatin1StringView(RecordingFolderChoice::kSettingsKey));
    m_recorder = std::make_unique<StreamRecorder>();
    // The instance handed out to the rest of the program has to be the one under test.
    QCOMPARE(StreamRecorder::getInstance(), m_recorder.get());
}

void TestStreamRecorder::cleanup()
{
    // Let every ripper end before the next test.
    m_recorder->killProcesses();
    waitUntilEnded();
    m_recorder.reset();
}

// Goes straight to the handler of the folder sheet's answer, past the panel's address check and
// the sheet itself. Returns the new recording, or null when the list did not grow by exactly one,
// so callers check the result before using it.
Streamripper *TestStreamRecorder::start(const QString &address)
{
    const size_t before = m_recorder->streams().size();
    m_recorder->openPanelDidEndReturnCodeContextInfo(Dialogs::OkCode, m_folder.path(), address);
    if (m_recorder->streams().size() != before + 1)
        return nullptr;
    return m_recorder->streams().back();
}

// The scripted folder sheet answers from a posted event.
void TestStreamRecorder::endFolderSheet()
{
    // Until this runs, a test has only opened the sheet and nothing has been recorded. Where no
    // sheet is expected, it gives one opened by mistake the chance to show.
    QCoreApplication::processEvents();
}

void TestStreamRecorder::waitUntilEnded()
{
    // Goes by the list, so a recording that has been cleared from it is not waited for.
    for (Streamripper *recording : m_recorder->streams())
        QTRY_VERIFY(recording->hasEnded());
}

void TestStreamRecorder::activate(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
    // The window system activates a window in its own time; keys and focus checks that follow
    // depend on it having happened.
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// Looks the column up by its identifier and makes a new index at each call. A plain index does not
// follow its row when rows are added or removed, so tests call this again instead of keeping one.
QModelIndex TestStreamRecorder::cell(int row, const QString &identifier) const
{
    return m_recorder->recordTable()->model()->index(
        row, RecordingTableModel::columnWithIdentifier(identifier));
}

void TestStreamRecorder::summary_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("french");
    // French counts 0 as singular where English takes the plural, so this row catches a
    // translation that merely follows the English choice.
    QTest::newRow("none") << 0 << u"0 downloads"_s << u"0 t\u00e9l\u00e9chargement"_s;
    QTest::newRow("one") << 1 << u"1 download"_s << u"1 t\u00e9l\u00e9chargement"_s;
    QTest::newRow("two") << 2 << u"2 downloads"_s << u"2 t\u00e9l\u00e9chargements"_s;
    QTest::newRow("three") << 3 << u"3 downloads"_s << u"3 t\u00e9l\u00e9chargements"_s;
}

// English needs no translation file for its plural; French comes from the
// program's own translation.
void TestStreamRecorder::summary()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    QFETCH(QString, french);
    for (int i = 0; i < count; ++i)
        QVERIFY(start(kWaits));
    // The label is written during a refresh, so it is refreshed here and again after the change of
    // language.
    m_recorder->reloadInfo();
    QCOMPARE(m_recorder->sumfield()->text(), text);
    // Asked for directly too, so that a wrong label can be told from a wrong text.
    QCOMPARE(RecordingSummary::text(count), text);
    {
        // The translator lives in a block of its own and is taken out before the block ends, so
        // the other tests stay in English.
        QTranslator translator;
        QVERIFY(translator.load(u":/i18n/tunora_fr.qm"_s));
        QVERIFY(QCoreApplication::installTranslator(&translator));
        m_recorder->reloadInfo();
        QCOMPARE(m_recorder->sumfield()->text(), french);
        QCoreApplication::removeTranslator(&translator);
    }
    QCOMPARE(m_recorder->recordTable()->model()->rowCount(), count);
    // The timer runs exactly while something is listed; a refresh of an
    // empty list leaves none behind.
    QCOMPARE(m_recorder->reladInfoRate() != nullptr, count > 0);
    if (count > 0) {
        QVERIFY(m_recorder->reladInfoRate()->isActive());
        QCOMPARE(m_recorder->reladInfoRate()->interval(), 1000);
    }
}

void TestStreamRecorder::recordStation_data()
{
    QTest::addColumn<QString>("playlist");
    QTest::addColumn<QString>("recorded"); // null: nothing starts

    QTest::newRow("three addresses")
        << u"[playlist]\nnumberofentries=3\nFile1=http://127.0.0.1:1/wait/a\nTitle1=A\nLength1=-1\n"
           "File2=http://127.0.0.1:1/wait/b\nTitle2=B\nLength2=-1\n"
           "File3=http://127.0.0.1:1/wait/c\nTitle3=C\nLength3=-1\nVersion=2\n"_s
        // Through the recording factory, as every address: the http form.
        << u"http://127.0.0.1:1/wait/a"_s;
    QTest::newRow("no address") << QString() << QString();
}

void TestStreamRecorder::recordStation()
{
    QFETCH(QString, playlist);
    QFETCH(QString, recorded);

    Station station;
    // For the row without an address the station is left as constructed, with no playlist set at
    // all.
    if (!playlist.isNull())
        station.setStreamPlaylist(playlist);
    m_dialogs.setNextFolder(m_folder.path());
    // Has to be announced before the call that logs it. The test also fails if the message does
    // not come.
    if (recorded.isNull())
        QTest::ignoreMessage(QtInfoMsg, "url was nil");
    m_recorder->recordStation(&station);
    endFolderSheet();

    // The sheet opens in both cases: a missing address is noticed only once a folder has been
    // chosen.
    QCOMPARE(m_dialogs.folderSheetStarts(), QStringList{Settings::recordingsFolder()});
    if (recorded.isNull()) {
        QVERIFY(m_recorder->streams().empty());
        QVERIFY(!m_recorder->recordWindow()->isVisible());
        return;
    }
    QCOMPARE(m_recorder->streams().size(), size_t(1));
    Streamripper *recording = m_recorder->streams().front();
    // The script gives its first argument as the stream's name, so this shows which address the
    // ripper was started with. The leading blank is the one after "stream:", which streamName()
    // keeps.
    QTRY_COMPARE(recording->streamName(), u" "_s + recorded);
    QVERIFY(m_recorder->recordWindow()->isVisible());
}

void TestStreamRecorder::recordWithURL()
{
    m_recorder->showNewRecordingPanel();
    QVERIFY(m_recorder->newRecord()->isVisible());
    // Blanks around a pasted address do not reach the ripper.
    QTest::keyClicks(m_recorder->urlField(), u"  "_s + kWaits + u" "_s);
    m_dialogs.setNextFolder(m_folder.path());
    QTest::mouseClick(m_recorder->recordButton(), Qt::LeftButton);
    endFolderSheet();

    QCOMPARE(m_dialogs.folderSheetStarts(), QStringList{Settings::recordingsFolder()});
    QCOMPARE(m_recorder->streams().size(), size_t(1));
    QCOMPARE(m_recorder->streams().front()->streamUrl(), kWaits);
    QTRY_COMPARE(m_recorder->streams().front()->streamName(), u" "_s + kWaits);
    // A recording that has started empties the field and closes the panel; after a cancelled sheet
    // or a refused start both stay as they were.
    QVERIFY(m_recorder->urlField()->text().isEmpty());
    QVERIFY(!m_recorder->newRecord()->isVisible());
    QVERIFY(m_recorder->recordWindow()->isVisible());
    QCOMPARE(m_recorder->sumfield()->text(), u"1 download"_s);
}

void TestStreamRecorder::cancelledSheetStartsNothing()
{
    m_recorder->showNewRecordingPanel();
    m_recorder->urlField()->setText(kWaits);
    m_dialogs.cancelNextFolder();
    // Called directly, without the button, as only the sheet's answer matters here.
    m_recorder->recordWithURL();
    endFolderSheet();
    QCOMPARE(m_dialogs.folderSheetStarts().size(), 1);
    QVERIFY(m_recorder->streams().empty());
    // The address is kept and the panel stays open, so the user can try again without typing it
    // anew.
    QCOMPARE(m_recorder->urlField()->text(), kWaits);
    QVERIFY(m_recorder->newRecord()->isVisible());
    QVERIFY(!m_recorder->recordWindow()->isVisible());
}

// The chooser opens where the user last chose a folder for a recording; a
// cancelled sheet changes nothing, and a folder that has gone is not offered.
void TestStreamRecorder::folderChooserStartsInTheLastFolder()
{
    QTemporaryDir chosen;
    // Records the typed address once through panel and sheet; a null folder stands for cancelling
    // the sheet.
    const auto recordTyped = [this](const QString &nextFolder) {
        m_recorder->showNewRecordingPanel();
        m_recorder->urlField()->setText(kWaits);
        if (nextFolder.isNull())
            m_dialogs.cancelNextFolder();
        else
            m_dialogs.setNextFolder(nextFolder);
        m_recorder->recordWithURL();
        endFolderSheet();
    };
    recordTyped(chosen.path());
    recordTyped(QString());
    recordTyped(m_folder.path());
    recordTyped(QString());
    // Chosen for a station without an address, then removed.
    QVERIFY(chosen.remove());
    m_dialogs.setNextFolder(chosen.path());
    QTest::ignoreMessage(QtInfoMsg, "url was nil");
    m_recorder->recordStation(nullptr);
    endFolderSheet();
    recordTyped(QString());

    // One entry for each sheet, in order. The first has nothing remembered and uses the default.
    // The second and third start in the first choice, as the cancel between them changed nothing.
    // The fourth and fifth start in m_folder. The last falls back to the default, because the
    // folder chosen for the station has gone.
    QCOMPARE(m_dialogs.folderSheetStarts(),
             (QStringList{Settings::recordingsFolder(), chosen.path(), chosen.path(), m_folder.path(),
                          m_folder.path(), Settings::recordingsFolder()}));
    // Of the six sheets, three were cancelled and one had no address, which leaves two recordings.
    QCOMPARE(m_recorder->streams().size(), size_t(2));
}

// What is not a stream address is refused in the panel itself: no folder is
// asked for, no alert opens, the panel says so and stays in front.
void TestStreamRecorder::addressRefusedInThePanel_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << u"   "_s;
    QTest::newRow("option-like") << u"-d"_s;
    // Blanks are ignored at the start, so they must not hide an option from the check.
    QTest::newRow("option after blanks") << u"  --help"_s;
    QTest::newRow("no scheme") << u"127.0.0.1:8000/stream"_s;
    QTest::newRow("other scheme") << u"ftp://127.0.0.1/stream"_s;
    QTest::newRow("no host") << u"http://"_s;
    // The address inside the tags would pass on its own; the text as a whole must not.
    QTest::newRow("markup") << u"<b>http://x/</b>"_s;
}

void TestStreamRecorder::addressRefusedInThePanel()
{
    QFETCH(QString, address);
    // Another window is made active before the click, so the panel is in front at the end only if
    // the refusal brought it there.
    QWidget mainWindow;
    m_recorder->showNewRecordingPanel();
    activate(m_recorder->newRecord());
    m_recorder->urlField()->setText(address);
    QVERIFY(m_recorder->messageField()->isHidden());
    activate(&mainWindow);
    QTest::mouseClick(m_recorder->recordButton(), Qt::LeftButton);
    endFolderSheet();

    QVERIFY(m_dialogs.shown().isEmpty());
    QVERIFY(m_dialogs.folderSheetStarts().isEmpty());
    QVERIFY(m_recorder->streams().empty());
    // Left exactly as typed, blanks included, for the user to mend.
    QCOMPARE(m_recorder->urlField()->text(), address);
    QVERIFY(m_recorder->messageField()->isVisible());
    QCOMPARE(m_recorder->messageField()->text(), u"This is not a stream address."_s);
    QCOMPARE(m_recorder->messageField()->textFormat(), Qt::PlainText);
    QTRY_COMPARE(QApplication::activeWindow(), m_recorder->newRecord());

    // The message goes once the address is being mended.
    QTest::keyClick(m_recorder->urlField(), Qt::Key_X);
    QVERIFY(m_recorder->messageField()->isHidden());
}

// Failures past the panel's check (a ripper that cannot be run, and the
// recording's own last guard) are told in an alert, from an event of its own
// after the sheet's callback has returned; the panel comes back in front.
void TestStreamRecorder::refusedStart_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("launcherMissing");
    QTest::addColumn<QString>("reason");

    QTest::newRow("no ripper") << kWaits << true
                               << u"The ripper program \"streamripper\" was not found."_s;
    QTest::newRow("option-like, past the panel") << u"-d"_s << false
                                                 << u"This is not a stream address."_s;
}

void TestStreamRecorder::refusedStart()
{
    QFETCH(QString, address);
    QFETCH(bool, launcherMissing);
    QFETCH(QString, reason);

    QTemporaryDir empty;
    // An empty resources folder makes the script impossible to find; init() sets the variable back
    // before the next test.
    if (launcherMissing)
        qputenv("TUNORA_RESOURCES", QFile::encodeName(empty.path()));
    QWidget mainWindow;
    m_recorder->showNewRecordingPanel();
    m_recorder->urlField()->setText(address);
    // The folder sheet belongs to the main window, which comes to the front.
    activate(&mainWindow);
    // Skips the panel's own check, which is how "-d" gets as far as the recording's guard.
    m_recorder->openPanelDidEndReturnCodeContextInfo(Dialogs::OkCode, m_folder.path(), address);
    // Nothing may be shown yet when the call returns; the wait after it lets the event that opens
    // the alert arrive.
    QVERIFY(m_dialogs.shown().isEmpty());
    QTRY_COMPARE(m_dialogs.shown().size(), 1);

    const auto alerts = m_dialogs.shownOfKind(ScriptedDialogs::Kind::CriticalAlertPanel);
    QCOMPARE(alerts.size(), 1);
    QCOMPARE(alerts.first().title, u"The recording could not be started."_s);
    QCOMPARE(alerts.first().message, reason);
    QVERIFY(m_recorder->streams().empty());
    // A refused start keeps the address and the panel, and the recorder window does not open for
    // it.
    QCOMPARE(m_recorder->urlField()->text(), address);
    QVERIFY(m_recorder->newRecord()->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), m_recorder->newRecord());
    QVERIFY(!m_recorder->recordWindow()->isVisible());
}

// Escape closes the panel and the window; the menu's command shows the window again.
void TestStreamRecorder::escapeClosesPanelAndWindow()
{
    m_recorder->showNewRecordingPanel();
    activate(m_recorder->newRecord());
    QTest::keyClick(m_recorder->urlField(), Qt::Key_Escape);
    QVERIFY(!m_recorder->newRecord()->isVisible());

    m_recorder->showRecorderWindow();
    activate(m_recorder->recordWindow());
    // The key goes to the table, so Escape has to work from there and not only in the window
    // itself.
    QTest::keyClick(m_recorder->recordTable(), Qt::Key_Escape);
    QVERIFY(!m_recorder->recordWindow()->isVisible());
    m_recorder->showRecorderWindow();
    QVERIFY(m_recorder->recordWindow()->isVisible());
}

// It opens over the window it was asked from, never past the screen's edge,
// and comes back whole wherever it was left.
void TestStreamRecorder::theWindowOpensWholeOnItsScreen()
{
    QWidget *window = m_recorder->recordWindow();
    const QRect available = window->screen()->availableGeometry();
    const auto where = [window] {
        const QRect f = window->frameGeometry();
        return qPrintable(u"%1,%2 %3x%4"_s.arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height()));
    };
    // Asked from a window at the bottom of the screen.
    QWidget opener;
    opener.setGeometry(available.center().x() - 100, available.bottom() - 60, 200, 50);
    activate(&opener);
    QVERIFY(start(kWaits));
    QVERIFY(window->isVisible());
    QTRY_VERIFY2(available.contains(window->frameGeometry()), where());
    // Over it: their middles line up, give or take a frame's width.
    QVERIFY2(qAbs(window->frameGeometry().center().x() - opener.frameGeometry().center().x()) < 8, where());
    QCOMPARE(window->frameGeometry().bottom(), available.bottom());

    // Left partly below the screen, closed, and shown again.
    window->move(available.left() + 20, available.bottom() - window->height() / 2);
    QTRY_COMPARE(window->pos(), QPoint(available.left() + 20, available.bottom() - window->height() / 2));
    window->close();
    m_recorder->showRecorderWindow();
    QTRY_VERIFY2(available.contains(window->frameGeometry()), where());
    QCOMPARE(window->frameGeometry().left(), available.left() + 20);
}

// Stopping shows in steps. The state changes with the click, the image goes with the next refresh,
// and the row says "Stopped" once the ripper has exited. The amount recorded stays in the text:
// the 1kb of the script becomes "1 kB, Stopped".
void TestStreamRecorder::stopCell()
{
    Streamripper *recording = start(kWaits);
    QVERIFY(recording);
    // Seeing the size shows that the script is past its trap, so SIGTERM ends it in order and the
    // amount is known.
    QTRY_COMPARE(recording->size(), u"1kb"_s);
    QTableView *table = m_recorder->recordTable();
    const QModelIndex stop = cell(0, u"STOP"_s);
    QVERIFY(!stop.data(Qt::DecorationRole).value<QIcon>().isNull());

    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(stop).center());
    // Compared without waiting: the click itself changes the state, before the ripper has gone.
    QCOMPARE(recording->state(), Streamripper::kEnded);
    // The next refresh drops the image; the end text follows the ripper's exit.
    QTRY_VERIFY(cell(0, u"STOP"_s).data(Qt::DecorationRole).isNull());
    QTRY_COMPARE(cell(0, u"STATE"_s).data().toString(),
                 u"Song\n"_s + kWaits + u" (1 kB, Stopped)"_s);

    // A click on an ended recording changes nothing.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell(0, u"STOP"_s)).center());
    QCOMPARE(recording->size(), u"Stopped"_s);
}

// A press on the stop cell, a refresh that changes the row, then the
// release: the click still lands and that recording stops.
void TestStreamRecorder::stopClickAcrossARefresh()
{
    Streamripper *recording = start(kWaits);
    QVERIFY(recording);
    QTRY_COMPARE(recording->size(), u"1kb"_s);
    m_recorder->showRecorderWindow();
    QTableView *table = m_recorder->recordTable();
    QAbstractItemModel *model = table->model();
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    // Measured once, so press and release land on the same spot.
    const QPoint stop = table->visualRect(cell(0, u"STOP"_s)).center();

    QTest::mousePress(table->viewport(), Qt::LeftButton, {}, stop);
    reportNewSong(recording, u"Next Song"_s);
    m_recorder->reloadInfo();
    QCOMPARE(cell(0, u"STATE"_s).data(RecordingTableModel::StatusTextRole).value<RecordingStatusText>().firstLine,
             u"Next Song"_s);
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, stop);

    QCOMPARE(recording->state(), Streamripper::kEnded);
    // One changed row from the refresh between press and release, and no reset: the way in which
    // the click was kept.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(reset.size(), 0);
}

// A selected row stays selected while its text changes and while rows above
// it are cleared away.
void TestStreamRecorder::selectionKeptAcrossRefreshes()
{
    // The recording that ends is started first, so that it lies above the selected one and
    // clearing it moves that one from row 1 to row 0.
    Streamripper *ended = start(kEnds);
    Streamripper *selected = start(kWaits);
    QVERIFY(ended && selected);
    QTRY_VERIFY(ended->hasEnded());
    QTRY_COMPARE(selected->size(), u"1kb"_s);
    m_recorder->showRecorderWindow();
    QTableView *table = m_recorder->recordTable();
    const auto *model = qobject_cast<RecordingTableModel *>(table->model());
    QVERIFY(model);
    m_recorder->reloadInfo();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(cell(1, u"STATE"_s)).center());
    // Goes from the selection back to the recording, as row numbers change when rows are cleared.
    // Gives null unless exactly one row is selected.
    const auto selectedRecording = [table, model]() -> Recording * {
        const QModelIndexList rows = table->selectionModel()->selectedRows();
        return rows.size() == 1 ? model->recordingAt(rows.first().row()) : nullptr;
    };
    QCOMPARE(selectedRecording(), selected);

    reportNewSong(selected, u"Next Song"_s);
    m_recorder->reloadInfo();
    QCOMPARE(selectedRecording(), selected);
    // The current index is checked beside the selection, since the view keeps the two separately.
    QCOMPARE(table->selectionModel()->currentIndex().row(), 1);

    m_recorder->clear();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(selectedRecording(), selected);
    // Same recording, new row: the selection moved up with it.
    QCOMPARE(table->selectionModel()->currentIndex().row(), 0);
}

// Adding, refreshing and clearing move single rows: never a reset, a
// refresh reports only rows that changed, and the model stays consistent
// throughout.
void TestStreamRecorder::rowsFollowTheList()
{
    QAbstractItemModel *model = m_recorder->recordTable()->model();
    // Checks the model's own rules at every signal it sends and reports a breach as a failure of
    // this test.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);

    Streamripper *first = start(kWaits);
    Streamripper *ended = start(kEnds);
    Streamripper *last = start(kWaits);
    QVERIFY(first && ended && last);
    QCOMPARE(inserted.size(), 3);
    // Arguments of rowsInserted are parent, first and last; the third recording therefore went in
    // at row 2, the end of the list.
    QCOMPARE(inserted.last().at(1).toInt(), 2);
    // All the script's output must be in before the refresh; a late chunk would count as a change
    // in the checks that follow.
    QTRY_VERIFY(ended->hasEnded());
    QTRY_COMPARE(first->size(), u"1kb"_s);
    QTRY_COMPARE(last->size(), u"1kb"_s);
    // Brings the rows level with the recordings, which gives the next checks a quiet start.
    m_recorder->reloadInfo();
    for (int row = 0; row < 3; ++row)
        QCOMPARE(cell(row, u"STATE"_s).data(RecordingTableModel::StatusTextRole).value<RecordingStatusText>(),
                 m_recorder->streams()[size_t(row)]->statusText());

    // Nothing new: nothing reported. One row changed: that row alone.
    changed.clear();
    m_recorder->reloadInfo();
    QCOMPARE(changed.size(), 0);
    reportNewSong(last, u"Next Song"_s);
    m_recorder->reloadInfo();
    QCOMPARE(changed.size(), 1);
    // The range reported runs from the first cell to the last of row 2, so both columns of the
    // changed row are redrawn.
    QCOMPARE(changed.first().at(0).value<QModelIndex>(), cell(2, u"STATE"_s));
    QCOMPARE(changed.first().at(1).value<QModelIndex>(), cell(2, u"STOP"_s));

    // Stopping changes the row's stop cell too.
    changed.clear();
    first->stopRip();
    m_recorder->reloadInfo();
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), 0);
    QVERIFY(cell(0, u"STOP"_s).data(Qt::DecorationRole).isNull());
    QTRY_VERIFY(first->hasEnded());

    m_recorder->clear();
    // The first two rows are neighbours and both have ended, yet they go in two signals: rows are
    // removed one at a time.
    QCOMPARE(removed.size(), 2);
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(cell(0, u"STATE"_s).data(RecordingTableModel::StatusTextRole).value<RecordingStatusText>(),
             last->statusText());
    QVERIFY(start(kEnds));
    QCOMPARE(model->rowCount(), 2);
    last->stopRip();
    QTRY_VERIFY(last->hasEnded() && m_recorder->streams().back()->hasEnded());
    // The two recordings left have ended as well, which makes four removals in all and an empty
    // table without a reset.
    m_recorder->clear();
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(removed.size(), 4);
    QCOMPARE(reset.size(), 0);
}

// The failed row names the address that failed (not the stream's name), and
// its tool tip holds the whole status, shown as plain text.
void TestStreamRecorder::failedRecordingShowsWhy()
{
    Streamripper *recording = start(kFails);
    QVERIFY(recording);
    QTRY_VERIFY(recording->hasEnded());
    QCOMPARE(recording->streamName(), u" Failing FM"_s);
    const QString status = u"HTTP:404 Not Found\n"_s + kFails + u" (Failed.)"_s;
    QTRY_COMPARE(cell(0, u"STATE"_s).data().toString(), status);
    QCOMPARE(shownToolTip(cell(0, u"STATE"_s).data(Qt::ToolTipRole)), status);
    QCOMPARE(shownToolTip(cell(0, u"STOP"_s).data(Qt::ToolTipRole)), status);
    QVERIFY(m_dialogs.shownOfKind(ScriptedDialogs::Kind::CriticalAlertPanel).isEmpty());
    QVERIFY(m_dialogs.shownOfKind(ScriptedDialogs::Kind::AlertPanel).isEmpty());

    // Counted apart from the recordings: it recorded nothing.
    QCOMPARE(m_recorder->sumfield()->text(), u"0 downloads, 1 failed"_s);
    QVERIFY(start(kWaits));
    QCOMPARE(m_recorder->sumfield()->text(), u"1 download, 1 failed"_s);
    {
        QTranslator translator;
        QVERIFY(translator.load(u":/i18n/tunora_fr.qm"_s));
        QVERIFY(QCoreApplication::installTranslator(&translator));
        m_recorder->reloadInfo();
        QCOMPARE(m_recorder->sumfield()->text(), u"1 t\u00e9l\u00e9chargement, 1 en \u00e9chec"_s);
        QCoreApplication::removeTranslator(&translator);
    }
    m_recorder->clear();
    QCOMPARE(m_recorder->sumfield()->text(), u"1 download"_s);
}

// The running recording stands between two ended ones, so clearing has to take rows from both
// sides of it.
void TestStreamRecorder::clearKeepsRunningRecordings()
{
    QVERIFY(start(kEnds));
    Streamripper *running = start(kWaits);
    QVERIFY(running);
    QVERIFY(start(kEnds));
    QTRY_VERIFY(m_recorder->streams().front()->hasEnded() && m_recorder->streams().back()->hasEnded());
    // The script names the stream after setting its trap, so from here on a stop ends it in order.
    QTRY_VERIFY(!running->streamName().isNull());

    QTest::mouseClick(m_recorder->clearButton(), Qt::LeftButton);
    // The very same object has to remain, not one like it.
    QCOMPARE(m_recorder->streams(), std::vector<Streamripper *>{running});
    QCOMPARE(m_recorder->sumfield()->text(), u"1 download"_s);
    // The timer stays while a recording is listed and goes when the last one is cleared.
    QVERIFY(m_recorder->reladInfoRate());

    running->stopRip();
    QTRY_VERIFY(running->hasEnded());
    m_recorder->clear();
    QVERIFY(m_recorder->streams().empty());
    QCOMPARE(m_recorder->sumfield()->text(), u"0 downloads"_s);
    QVERIFY(!m_recorder->reladInfoRate());
    // A cleared recording is off the list but still alive.
    QCOMPARE(running->size(), u"Stopped"_s);
}

// A recording counts as running until it is asked to stop, not until its process has gone: the
// check is already false straight after killProcesses(), with no wait for hasEnded().
void TestStreamRecorder::runningCheckAndStopAll()
{
    QVERIFY(!m_recorder->hasRunningProcess());
    Streamripper *ended = start(kEnds);
    QVERIFY(ended);
    QTRY_VERIFY(ended->hasEnded());
    QVERIFY(!m_recorder->hasRunningProcess());

    Streamripper *first = start(kWaits);
    Streamripper *second = start(kWaits);
    QVERIFY(first && second);
    QTRY_VERIFY(!first->streamName().isNull() && !second->streamName().isNull());
    QVERIFY(m_recorder->hasRunningProcess());
    m_recorder->killProcesses();
    QCOMPARE(first->state(), Streamripper::kEnded);
    QCOMPARE(second->state(), Streamripper::kEnded);
    QVERIFY(!m_recorder->hasRunningProcess());
    QTRY_VERIFY(first->hasEnded() && second->hasEnded());
    QCOMPARE(first->size(), u"Stopped"_s);
    QCOMPARE(second->size(), u"Stopped"_s);
    // A stream that ended by itself reads the same as one that was stopped, and killProcesses()
    // leaves it so.
    QCOMPARE(ended->size(), u"Stopped"_s);
}

void TestStreamRecorder::stopAllThenWaitsForEveryEnd()
{
    // Nothing running: called back once, from an event of its own.
    int calls = 0;
    m_recorder->stopAllThen(std::chrono::seconds(60), [&calls] { ++calls; });
    QCOMPARE(calls, 0);
    QTRY_COMPARE(calls, 1);

    Streamripper *first = start(kWaits);
    Streamripper *second = start(kWaits);
    QVERIFY(first && second);
    QTRY_VERIFY(!first->streamName().isNull() && !second->streamName().isNull());
    calls = 0;
    bool allEndedFirst = false;
    m_recorder->stopAllThen(std::chrono::seconds(60), [&] {
        ++calls;
        allEndedFirst = first->hasEnded() && second->hasEnded();
    });
    // Stopped as the stop button stops them, then waited for.
    QCOMPARE(first->state(), Streamripper::kEnded);
    QCOMPARE(second->state(), Streamripper::kEnded);
    QCOMPARE(calls, 0);
    QTRY_COMPARE(calls, 1);
    QVERIFY(allEndedFirst);
    QCOMPARE(first->size(), u"Stopped"_s);
    QCOMPARE(second->size(), u"Stopped"_s);
    QVERIFY(!first->hasFailed() && !second->hasFailed());
}

void TestStreamRecorder::stopAllThenGivesUpAfterTheBound()
{
    Streamripper *deaf = start(kDeaf);
    QVERIFY(deaf);
    // Not killed before this test kills it.
    deaf->ripper()->setKillAfter(std::chrono::minutes(10));
    QTRY_VERIFY(!deaf->streamName().isNull());
    int calls = 0;
    m_recorder->stopAllThen(std::chrono::milliseconds(100), [&calls] { ++calls; });
    QTRY_COMPARE(calls, 1);
    QVERIFY(!deaf->hasEnded());
    ::kill(pid_t(deaf->ripper()->task()->processId()), SIGKILL);
    QTRY_VERIFY(deaf->hasEnded());
    QCoreApplication::processEvents();
    QCOMPARE(calls, 1);
}

void TestStreamRecorder::tableColumns()
{
    QAbstractItemModelTester tester(m_recorder->recordTable()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    Streamripper *recording = start(kWaits);
    QVERIFY(recording);
    QAbstractItemModel *model = m_recorder->recordTable()->model();
    QCOMPARE(model->headerData(0, Qt::Horizontal, RecordingTableModel::ColumnIdentifierRole).toString(),
             u"STATE"_s);
    QCOMPARE(model->headerData(1, Qt::Horizontal, RecordingTableModel::ColumnIdentifierRole).toString(),
             u"STOP"_s);
    QTRY_COMPARE(recording->size(), u"1kb"_s);
    m_recorder->reloadInfo();
    const RecordingStatusText text =
        cell(0, u"STATE"_s).data(RecordingTableModel::StatusTextRole).value<RecordingStatusText>();
    QCOMPARE(text, recording->statusText());
    QCOMPARE(text.toPlainText(), u"Song\n"_s + kWaits + u" (1 kB)"_s);
    // Reading the table leaves the recording as it was.
    QCOMPARE(recording->description(), RecordingStatusText());
    QCOMPARE(cell(0, u"STATE"_s).data().toString(), text.toPlainText());
    QCOMPARE(shownToolTip(cell(0, u"STATE"_s).data(Qt::ToolTipRole)), text.toPlainText());
    QVERIFY(!cell(0, u"STOP"_s).data().isValid());
    QCOMPARE(cell(0, u"STOP"_s).data(Qt::ToolTipRole).toString(), u"Stop this recording"_s);
    QVERIFY(m_recorder->recordTable()->rowHeight(0) >= 2 * QFontMetrics(m_recorder->recordTable()->font()).height());
    // The state column draws the second line at 10 points.
    const auto *delegate = qobject_cast<RecordingStateDelegate *>(
        m_recorder->recordTable()->itemDelegateForColumn(cell(0, u"STATE"_s).column()));
    QVERIFY(delegate);
    QCOMPARE(RecordingStateDelegate::secondLineFont(QFont()).pointSizeF(), 10.0);
}

// The second line keeps its distance from the background on dark and light
// palettes alike, and the delegate paints it in that colour.
void TestStreamRecorder::secondLineReadable_data()
{
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("base");
    QTest::addColumn<QColor>("highlightedText");
    QTest::addColumn<QColor>("highlight");
    QTest::newRow("light") << QColor(Qt::black) << QColor(Qt::white) << QColor(Qt::white)
                           << QColor(0x30, 0x8c, 0xc6);
    QTest::newRow("dark") << QColor(0xee, 0xee, 0xee) << QColor(0x20, 0x20, 0x20)
                          << QColor(Qt::white) << QColor(0x2a, 0x82, 0xda);
    // Selected rows swap the two colours here, so a second-line colour worked out from the wrong
    // pair would be caught.
    QTest::newRow("dark blue") << QColor(0xdd, 0xe6, 0xf0) << QColor(0x10, 0x18, 0x30)
                               << QColor(0x10, 0x18, 0x30) << QColor(0xdd, 0xe6, 0xf0);
}

void TestStreamRecorder::secondLineReadable()
{
    QFETCH(QColor, text);
    QFETCH(QColor, base);
    QFETCH(QColor, highlightedText);
    QFETCH(QColor, highlight);
    QPalette palette;
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::HighlightedText, highlightedText);
    palette.setColor(QPalette::Highlight, highlight);
    // Softer than the text, yet at least half as far from the background;
    // in a selected row likewise against the highlight.
    const auto checkReadable = [](const QColor &second, const QColor &front, const QColor &back) {
        const int frontDistance = qAbs(front.lightness() - back.lightness());
        const int secondDistance = qAbs(second.lightness() - back.lightness());
        return secondDistance < frontDistance && 2 * secondDistance >= frontDistance;
    };
    const QColor second = RecordingStateDelegate::secondLineColor(palette, false);
    QVERIFY2(checkReadable(second, text, base), qPrintable(second.name()));
    // Text and background are the highlight pair here; the unselected colour is the one used for
    // the painting below.
    const QColor selected = RecordingStateDelegate::secondLineColor(palette, true);
    QVERIFY2(checkReadable(selected, highlightedText, highlight), qPrintable(selected.name()));

    // Painted without antialiasing, the glyphs of the second line carry the colour exactly.
    Streamripper *recording = start(kWaits);
    QVERIFY(recording);
    QTRY_COMPARE(recording->size(), u"1kb"_s);
    m_recorder->reloadInfo();
    RecordingStateDelegate delegate;
    QStyleOptionViewItem option;
    // Smoothed edges would mix text and background into colours that the pixel check does not
    // allow.
    option.font.setStyleStrategy(QFont::NoAntialias);
    option.palette = palette;
    // As high as the delegate asks for, so that neither line is cut off.
    const QSize size(400, delegate.sizeHint(option, cell(0, u"STATE"_s)).height());
    option.rect = QRect(QPoint(0, 0), size);
    // This format has no transparency, so a pixel read back can be compared directly with
    // QColor::rgb().
    QImage image(size, QImage::Format_RGB32);
    image.fill(base);
    {
        QPainter painter(&image);
        delegate.paint(&painter, option, cell(0, u"STATE"_s));
    }
    // Starts below the first line, so that its glyphs are left out of the search for the second
    // line's colour.
    const int secondLineTop = QFontMetrics(option.font).height() + 2;
    int inColour = 0;
    for (int y = secondLineTop; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Background, second line and ordinary text are the only colours allowed; anything
            // else would mean a blended or wrong colour.
            QVERIFY(pixel == base.rgb() || pixel == second.rgb() || pixel == text.rgb());
            inColour += pixel == second.rgb() ? 1 : 0;
        }
    }
    // An empty image would pass every check in the loop, so some pixels of the second line must
    // have been found.
    QVERIFY(inColour > 0);
}

QTEST_MAIN(TestStreamRecorder)
#include "tst_streamrecorder.moc"
