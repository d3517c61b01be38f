// Record Later in the browser window and the Recordings window: the dialog
// filled from a row of each table or from an address typed in, and the
// coming schedules listed, against the sample directory service.
#include "HtmlText.h"
#include "MainWindow.h"
#include "MyStations.h"
#include "RecordLaterDialog.h"
#include "RecordingFolderChoice.h"
#include "SampleDirectoryServer.h"
#include "ScheduleCalendar.h"
#include "ScheduleListPanel.h"
#include "ScheduleStore.h"
#include "ScheduleTableModel.h"
#include "ScheduleText.h"
#include "ScriptedDialogs.h"
#include "Settings.h"
#include "StationHistory.h"
#include "StationRecord.h"
#include "StationTableView.h"
#include "StreamRecorder.h"
#include "TestEnvironment.h"
#include "TunoraController.h"
#include "playerController.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Finds an entry of a widget's context menu by its text, mnemonic ampersands removed, so "Record
// &Later…" matches "Record Later…". Qt builds the menu from the widget's actions only under the
// ActionsContextMenu policy; under another one the action would not be offered there, so the
// answer is null, as it is for a text not found.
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

// The Record Later dialog on screen; null when none is.
RecordLaterDialog *shownDialog()
{
    // The dialog is found among the top-level windows, as the tests get no pointer to it from the
    // action that opens it. A dialog already closed but not yet deleted is still in that list,
    // hence the check for visibility.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<RecordLaterDialog *>(window); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// The display text of a cell; a row or column out of range gives an invalid index and so an empty
// string.
QString cell(QTableView *table, int row, int column)
{
    return table->model()->index(row, column).data().toString();
}

} // namespace

// Builds the window, the controller, the player and the recorder afresh for each test and takes
// them down after it, while the sample server, the scripted dialogs and the temporary folder last
// for the whole run. The objects are joined by plain pointers and this class owns them, so the
// order in which they are made and released matters.
class TestRecordLater : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void everyTableFillsTheDialogFromItsRow_data();
    void everyTableFillsTheDialogFromItsRow();
    void aScheduleMadeIsListedAndCanBeDeleted();
    void anAddressTypedInTheRecordingsWindow();

private:
    void selectRow(StationTableView *table, int row);

    TestEnvironment m_env;
    ScriptedDialogs m_dialogs;
    SampleDirectoryServer m_server;
    QTemporaryDir m_dir;
    std::unique_ptr<ScheduleStore> m_store;
    std::unique_ptr<StreamRecorder> m_recorder;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<TunoraController> m_controller;
    std::unique_ptr<playerController> m_player;
};

void TestRecordLater::initTestCase()
{
    m_dialogs.installAsCurrent();
    QVERIFY(m_server.listen());
    // The address is known only once the server listens, and it must be set before init() starts a
    // controller that loads the directory.
    Settings::setDirectoryBaseURL(m_server.baseUrl());
}

void TestRecordLater::init()
{
    m_dialogs.clear();
    QFile::remove(MyStations::defaultFilePath());
    QFile::remove(StationHistory::defaultFilePath());
    // Removed before the store is made on the same path, so each test starts with no schedule.
    QFile::remove(m_dir.filePath(u"schedules.json"_s));
    m_store = std::make_unique<ScheduleStore>(m_dir.filePath(u"schedules.json"_s));
    m_recorder = std::make_unique<StreamRecorder>();
    m_recorder->setSchedules(m_store.get());
    m_window = std::make_unique<MainWindow>();
    m_controller = std::make_unique<TunoraController>();
    m_controller->connectWindow(m_window.get());
    Ui::MainWindow &ui = m_window->ui();
    // The player works on three buttons of the window, so the window has to exist first and
    // outlive it.
    m_player = std::make_unique<playerController>(ui.playButton, ui.ripButton, ui.stopButton);
    m_controller->awakeFromNib();
    m_player->awakeFromNib();
    m_window->show();
    // wait() counts only signals that arrive while it runs: the list is expected from the event
    // loop, within 30 seconds. The tests read rows by number, so none may start before it is
    // there.
    QSignalSpy shown(m_controller.get(), &TunoraController::directoryShown);
    m_controller->applicationDidFinishLaunching();
    QVERIFY(shown.wait(30000));
}

// Runs after a failed test too, when a dialog may still be open; deleting null does nothing. Users
// go before what they were given: the player and the controller before the window, the recorder
// before the schedule store.
void TestRecordLater::cleanup()
{
    delete shownDialog();
    m_player.reset();
    m_controller.reset();
    m_window.reset();
    m_recorder.reset();
    m_store.reset();
}

// Replaces the selection with one whole row. The model's current index is not moved, only the
// selection.
void TestRecordLater::selectRow(StationTableView *table, int row)
{
    table->selectionModel()->select(table->model()->index(row, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Each name is a key of the map in the test, whose at() would throw for one it does not hold.
void TestRecordLater::everyTableFillsTheDialogFromItsRow_data()
{
    QTest::addColumn<QString>("tab");
    QTest::newRow("directory") << u"shoutcastTab"_s;
    QTest::newRow("My stations") << u"personalTab"_s;
    QTest::newRow("History") << u"historyTab"_s;
}

void TestRecordLater::everyTableFillsTheDialogFromItsRow()
{
    QFETCH(QString, tab);
    Ui::MainWindow &ui = m_window->ui();
    // A copy of the list, so the changed name below does not touch the directory's own row.
    const QList<DirectoryEntry> listed = m_controller->shoutcastDirectory()->toList();
    QVERIFY(listed.size() >= 3);
    DirectoryEntry station = listed.at(2);
    // A name with a character entity, as directories give them.
    station.streamDescription = u"Caf&#233; &amp; Jazz"_s;
    // Both files were removed in init(), so this station is the only one in My stations and in the
    // history, at row 0 of each.
    m_controller->myStations()->add(station);
    m_controller->history()->played(station);
    const std::map<QString, std::pair<QWidget *, StationTableView *>> tabs = {
        {u"shoutcastTab"_s, {ui.shoutcastTab, ui.shoutcastStreamTable}},
        {u"personalTab"_s, {ui.personalTab, ui.myStreamTable}},
        {u"historyTab"_s, {ui.historyTab, ui.historyTable}},
    };
    const auto [page, table] = tabs.at(tab);
    ui.tabView->setCurrentWidget(page);
    QAction *recordLater = contextAction(table, u"Record Later…"_s);
    QVERIFY(recordLater);
    // The three tables and the Play menu share one action, so its enabled state has to follow the
    // table of the tab in front.
    QCOMPARE(recordLater, m_controller->recordLaterAction());
    QVERIFY(ui.menuPlay->actions().contains(recordLater));
    table->clearSelection();
    QVERIFY(!recordLater->isEnabled());
    const int row = tab == u"shoutcastTab"_s ? 2 : 0;
    selectRow(table, row);
    QVERIFY(recordLater->isEnabled());

    // Taken before the dialog opens, so that the start it works out can be compared with it.
    const QDateTime opened = QDateTime::currentDateTime();
    recordLater->trigger();
    RecordLaterDialog *dialog = shownDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->addressField()->text(), station.urlPlaylist);
    // The directory's row keeps the name it was listed with; the other two show the changed one,
    // with &#233; decoded to é and &amp; to &.
    const QString name = tab == u"shoutcastTab"_s ? HtmlText::decodeEntities(listed.at(2).streamDescription)
                                                   : u"Caf\u00e9 & Jazz"_s;
    QCOMPARE(dialog->nameField()->text(), name);
    // The next whole hour, for an hour, once, in the folder chosen last.
    const QDateTime start = dialog->startField()->dateTime();
    QCOMPARE(start.time().minute(), 0);
    QVERIFY(start > opened);
    // Opened at 14:20 the start is 15:00. Opened at 15:00 sharp it is 16:00, exactly 3600 seconds
    // on, so this bound is inclusive and the one above is not.
    QVERIFY(start <= opened.addSecs(3600));
    QCOMPARE(dialog->hoursField()->value(), 1);
    QCOMPARE(dialog->minutesField()->value(), 0);
    // Days are numbered as Qt does, 1 for Monday to 7 for Sunday.
    for (int day = 1; day <= 7; ++day)
        QVERIFY(!dialog->dayBox(day)->isChecked());
    QCOMPARE(dialog->folderField()->text(), RecordingFolderChoice::startFolder());
    QVERIFY(dialog->messageField()->isHidden());
}

void TestRecordLater::aScheduleMadeIsListedAndCanBeDeleted()
{
    Ui::MainWindow &ui = m_window->ui();
    const DirectoryEntry row = m_controller->shoutcastDirectory()->toList().at(1);
    selectRow(ui.shoutcastStreamTable, 1);
    m_controller->recordLaterAction()->trigger();
    RecordLaterDialog *dialog = shownDialog();
    QVERIFY(dialog);
    // Every Monday and Wednesday from tomorrow, for two and a half hours.
    const QDateTime start(QDate::currentDate().addDays(1), QTime(21, 0));
    // Tomorrow is in the future at whatever hour the test runs, so the start cannot be refused as
    // passed.
    dialog->startField()->setDateTime(start);
    dialog->hoursField()->setValue(2);
    dialog->minutesField()->setValue(30);
    dialog->dayBox(1)->setChecked(true);
    dialog->dayBox(3)->setChecked(true);
    QTemporaryDir folder;
    // The answer is set before the click that asks for it; the folder reaches the field later, so
    // it is waited for.
    m_dialogs.setNextFolder(folder.path());
    QTest::mouseClick(dialog->chooseFolderButton(), Qt::LeftButton);
    QTRY_COMPARE(dialog->folderField()->text(), folder.path());
    QTest::mouseClick(dialog->scheduleButton(), Qt::LeftButton);
    QTRY_VERIFY(!shownDialog());

    QCOMPARE(m_store->schedules().size(), 1);
    const RecordingSchedule made = m_store->schedules().constFirst();
    QCOMPARE(made.station.urlPlaylist, row.urlPlaylist);
    // The store keeps the name as the directory gave it, entities included; decoding is left to
    // the table, checked further down.
    QCOMPARE(made.station.streamDescription, row.streamDescription);
    QCOMPARE(made.station.addressKind, row.addressKind);
    QCOMPARE(made.startDate, start.date());
    QCOMPARE(made.startTime, start.time());
    // 2 hours and 30 minutes make 9000 seconds.
    QCOMPARE(made.seconds, 2 * 3600 + 30 * 60);
    QCOMPARE(made.days, (QList<int>{1, 3}));
    QCOMPARE(made.folder, folder.path());
    QCOMPARE(RecordingFolderChoice::startFolder(), folder.path());

    // The Recordings window lists it, coming on its next Monday or Wednesday.
    QVERIFY(m_recorder->recordWindow()->isVisible());
    ScheduleListPanel *list = m_recorder->scheduleList();
    QTableView *table = list->table();
    QCOMPARE(table->model()->rowCount(), 1);
    const std::optional<QDateTime> next = ScheduleCalendar::nextStart(made, QTimeZone::systemTimeZone());
    QVERIFY(next);
    const QDateTime nextLocal = next->toLocalTime();
    QVERIFY(nextLocal.date().dayOfWeek() == 1 || nextLocal.date().dayOfWeek() == 3);
    // The start date is tomorrow, so today never counts. Made on a Wednesday, the schedule begins
    // on Thursday and first comes on Monday, five days ahead and well inside the eight allowed.
    QVERIFY(nextLocal.date() > QDate::currentDate() && nextLocal.date() <= QDate::currentDate().addDays(8));
    QCOMPARE(nextLocal.time(), QTime(21, 0));
    QCOMPARE(cell(table, 0, ScheduleTableModel::NextStart), ScheduleText::startText(*next, QTimeZone::systemTimeZone()));
    QCOMPARE(cell(table, 0, ScheduleTableModel::Station), HtmlText::decodeEntities(row.streamDescription));
    QCOMPARE(cell(table, 0, ScheduleTableModel::Length), u"2 h 30 min"_s);
    // The short day names depend on the locale, so they are asked of it; in English this reads
    // "Mon, Wed".
    QCOMPARE(cell(table, 0, ScheduleTableModel::Repeat),
             QLocale().dayName(1, QLocale::ShortFormat) + u", "_s + QLocale().dayName(3, QLocale::ShortFormat));
    QCOMPARE(list->titleField()->text(), u"Scheduled recordings"_s);

    QVERIFY(!list->deleteButton()->isEnabled());
    table->selectRow(0);
    QVERIFY(list->deleteButton()->isEnabled());
    QTest::mouseClick(list->deleteButton(), Qt::LeftButton);
    // Checked without waiting: the deletion has to be done by the time the click returns, with no
    // question in between.
    QVERIFY(m_store->schedules().isEmpty());
    QCOMPARE(table->model()->rowCount(), 0);
    QCOMPARE(list->titleField()->text(), u"No recording is scheduled."_s);
}

void TestRecordLater::anAddressTypedInTheRecordingsWindow()
{
    m_recorder->showRecorderWindow();
    QVERIFY(m_recorder->recordLaterButton());
    QTest::mouseClick(m_recorder->recordLaterButton(), Qt::LeftButton);
    RecordLaterDialog *dialog = shownDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->addressField()->text().isEmpty());
    QVERIFY(dialog->nameField()->text().isEmpty());
    QTemporaryDir folder;
    // Typed straight into the field, so no folder dialog is involved here.
    dialog->folderField()->setText(folder.path());

    // What is missing is said, and nothing is kept.
    struct Refused
    {
        QString address;
        QDateTime start;
        // The minutes are not touched and stay at their initial 0, so 0 hours means no length at
        // all.
        int hours;
        QString message;
    };
    const QDateTime tomorrow(QDate::currentDate().addDays(1), QTime(7, 0));
    const QString stream = m_server.streamUrls(1).constFirst();
    // Each row has one thing wrong and the rest valid, which ties the message to its cause. An
    // empty address and one of another scheme get the same words.
    const Refused refused[] = {
        {QString(), tomorrow, 1, u"Give an http or https address of a stream or a playlist."_s},
        {u"ftp://127.0.0.1/a"_s, tomorrow, 1, u"Give an http or https address of a stream or a playlist."_s},
        {stream, tomorrow, 0, u"Give the recording a length."_s},
        {stream, QDateTime::currentDateTime().addDays(-1), 1, u"This start has passed."_s},
    };
    // One dialog serves all the rows, so the three fields are set each time and nothing wrong
    // carries over from the row before.
    for (const Refused &r : refused) {
        dialog->addressField()->setText(r.address);
        dialog->startField()->setDateTime(r.start);
        dialog->hoursField()->setValue(r.hours);
        QTest::mouseClick(dialog->scheduleButton(), Qt::LeftButton);
        // A refusal leaves the dialog open for the next try.
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->messageField()->isVisible());
        QCOMPARE(dialog->messageField()->text(), r.message);
        QVERIFY(m_store->schedules().isEmpty());
    }

    // The same dialog, once corrected, must accept: an earlier refusal may not block it.
    dialog->addressField()->setText(stream);
    dialog->nameField()->setText(u"Morning <show>"_s);
    dialog->startField()->setDateTime(tomorrow);
    dialog->hoursField()->setValue(1);
    QTest::mouseClick(dialog->scheduleButton(), Qt::LeftButton);
    QTRY_VERIFY(!shownDialog());
    QCOMPARE(m_store->schedules().size(), 1);
    const RecordingSchedule made = m_store->schedules().constFirst();
    QCOMPARE(made.station.urlPlaylist, stream);
    // What is typed may be a stream or a playlist, so it is kept as an address still to be
    // resolved.
    QCOMPARE(made.station.addressKind, DirectoryEntry::AddressKind::Resolvable);
    // Names are stored in a form that is decoded for display, so the angle brackets typed must
    // come back unchanged after decoding.
    QCOMPARE(HtmlText::decodeEntities(made.station.streamDescription), u"Morning <show>"_s);
    // With no day ticked the list of days is empty, which the table shows as "Once".
    QVERIFY(made.days.isEmpty());
    QCOMPARE(cell(m_recorder->scheduleList()->table(), 0, ScheduleTableModel::Repeat), u"Once"_s);
    QCOMPARE(cell(m_recorder->scheduleList()->table(), 0, ScheduleTableModel::Station), u"Morning <show>"_s);
}

QTEST_MAIN(TestRecordLater)
#include "tst_recordlater.moc"
