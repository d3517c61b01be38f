/*
 * Runs the controller, alone and inside a whole ApplicationShell, against HTTP servers on the
 * loopback address, and replaces user dialogs with scripted answers. A typical shell test
 * constructs the shell, installs the scripted dialogs again, calls start() with a directory choice
 * and lets a QSignalSpy run the event loop until the controller reports a result. It then inspects
 * widgets, models and stored choices. Settings, environment variables, the termination handler,
 * the sample base address and files on disk are shared by the whole process, so what one test
 * leaves there is seen by the next. Servers are declared outside the shell's block so that they
 * outlive it, and most clean-up follows that block. The last test instead starts the built program
 * as a child process and signals it.
 */
#include "ApplicationShell.h"
#include "ClassicDirectorySource.h"
#include "DonationController.h"
#include "GenreTreeModel.h"
#include "KeptFrontPage.h"
#include "LoopbackHttpServer.h"
#include "MainWindow.h"
#include "MyStations.h"
#include "PlaybackSession.h"
#include "Recording.h"
#include "RecordingTableModel.h"
#include "StreamRecorder.h"
#include "SampleDirectoryServer.h"
#include "ScheduleStore.h"
#include "ScriptedDialogs.h"
#include "Settings.h"
#include "ShoutParser.h"
#include "StationHistory.h"
#include "StationRecord.h"
#include "StationTableModel.h"
#include "Termination.h"
#include "TestEnvironment.h"
#include "TunoraController.h"
#include "ui_MainWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data fills
// the table for the slot of the same name. initTestCase() runs once before the others.
class TestController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void registersItselfBeforeMakingTheParsers();
    void awakeFromNibMakesTheRecordingsFolder();
    void awakeFromNibLeavesAnExistingEntryAlone();
    void quitWithoutRecordingAsksNothing();
    void closeButtonHidesOrMinimises();
    void unreachableDirectoryShowsTheFatalAlertThenQuits_data();
    void unreachableDirectoryShowsTheFatalAlertThenQuits();
    void startUpShowsTheDonationWindowOnlyOnceTheDirectoryAnswered_data();
    void startUpShowsTheDonationWindowOnlyOnceTheDirectoryAnswered();
    void directoryMenuSwitchesAndKeepsTheChoice();
    void anUnreachableDirectoryChosenLeavesTheWindowAsItWas_data();
    void anUnreachableDirectoryChosenLeavesTheWindowAsItWas();
    void aLaterChoiceWinsOverADirectoryStillTried();
    void keptFrontPageShownWhileTheDirectoryIsAsked();
    void aStationKeptFromTheSamplePlaysAfterARestart_data();
    void aStationKeptFromTheSamplePlaysAfterARestart();
    void aStationKeptFromTheSamplePlaysOnceAnotherDirectoryIsChosen();
    void theStatusBarSaysWhatTheQualityFilterHides();
    void aScheduledRecordingStoppedFromItsRowIsOver();
    void sigtermEndsTheProgramWithStatusZero();

private:
    // Declared before the dialogs, so it is constructed first and destroyed last. Its home
    // directory is also handed to the child process in the SIGTERM test.
    TestEnvironment m_env;
    ScriptedDialogs m_dialogs;
};

void TestController::initTestCase()
{
    // Tests that build an ApplicationShell repeat this call after constructing it and again once
    // it is gone, so that the scripted answers are the current ones whatever the shell installed
    // meanwhile.
    m_dialogs.installAsCurrent();
}

void TestController::registersItselfBeforeMakingTheParsers()
{
    // Holds only if no controller from before is still alive: the constructor sets this global and
    // the destructor clears it, as the last check of this test confirms.
    QVERIFY(!theController);
    auto controller = std::make_unique<TunoraController>();
    QCOMPARE(theController, controller.get());
    // getInstance() has to hand back the registered object and not make a second one.
    QCOMPARE(TunoraController::getInstance(), controller.get());
    // Until told otherwise it browses the classic directory, whose source
    // owns the directory-page parser from the start.
    const auto *classic = qobject_cast<ClassicDirectorySource *>(controller->directorySource());
    QVERIFY(classic);
    QVERIFY(classic->shoutParser());
    // Nothing has been loaded yet, so there is no genre, no station list and no station, either
    // playing or selected. Code that asks a fresh controller must expect null here.
    QVERIFY(controller->genre().isNull());
    QVERIFY(!controller->shoutcastDirectory());
    QVERIFY(!controller->currentStation());
    QVERIFY(!controller->selectedStation());
    controller.reset();
    QVERIFY(!theController);
}

void TestController::awakeFromNibMakesTheRecordingsFolder()
{
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    // Removes the Music folder itself and not just the entry inside it, so awakeFromNib() has to
    // create the parent as well as the Tunora folder.
    QDir(music).removeRecursively();
    MainWindow window;
    TunoraController controller;
    controller.connectWindow(&window);
    // Text is put in beforehand so that the final check means something: an untouched field would
    // be empty anyway, while this one is empty only if awakeFromNib() cleared it.
    window.ui().progressField->setText(u"busy"_s);
    controller.awakeFromNib();
    QVERIFY(QFileInfo(music + u"/Tunora"_s).isDir());
    QVERIFY(window.ui().progressField->text().isEmpty());
}

void TestController::awakeFromNibLeavesAnExistingEntryAlone()
{
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    QDir(music).removeRecursively();
    QVERIFY(QDir().mkpath(music));
    // A plain file takes the name the recordings folder would have. awakeFromNib() must neither
    // replace it with a folder nor truncate it.
    QFile file(music + u"/Tunora"_s);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("keep");
    file.close();
    // No window is connected in this test, so awakeFromNib() also has to work without one.
    TunoraController controller;
    controller.awakeFromNib();
    QVERIFY(QFileInfo(file.fileName()).isFile());
    // The four bytes of "keep" are still there; a file opened again for writing and truncated
    // would give 0.
    QCOMPARE(QFileInfo(file.fileName()).size(), 4);
}

void TestController::quitWithoutRecordingAsksNothing()
{
    // The dialog object is shared by the tests, so its record is emptied first; otherwise an alert
    // from an earlier test would fail the check below.
    m_dialogs.clear();
    TunoraController controller;
    QVERIFY(controller.applicationShouldTerminate());
    QVERIFY(m_dialogs.shown().isEmpty());
}

void TestController::closeButtonHidesOrMinimises()
{
    MainWindow window;
    TunoraController controller;
    controller.connectWindow(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    controller.setCanHideWindow(true);
    // QWidget::close() returns false when the close event is refused. The window is therefore
    // never really closed in either mode: it is hidden here and minimised below.
    QVERIFY(!window.close());
    QVERIFY(window.isHidden());
    window.show();

    controller.setCanHideWindow(false);
    QVERIFY(!window.close());
    // Qt still counts a minimised window as visible, so this check tells minimising apart from the
    // hiding tested above.
    QVERIFY(window.isVisible());
    // The window system may report the minimised state some time after the request, hence the
    // retry instead of a single check.
    QTRY_VERIFY(window.isMinimized());
}

void TestController::unreachableDirectoryShowsTheFatalAlertThenQuits_data()
{
    QTest::addColumn<bool>("sampleOffered");
    // Button codes are stored as int so that they can travel through the data table. The two last
    // columns are the number of calls to the termination handler and of sampleDirectoryChosen
    // signals expected for that answer.
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("quitRequests");
    QTest::addColumn<int>("sampleChosen");
    QTest::newRow("default button quits") << false << int(Dialogs::DefaultButton) << 1 << 0;
    // The same alternate button leads to nothing when no sample is offered, but to the sample
    // directory in the last row. The answer has to be read together with the offer.
    QTest::newRow("any other answer does not") << false << int(Dialogs::AlternateButton) << 0 << 0;
    QTest::newRow("sample offered, Quit") << true << int(Dialogs::DefaultButton) << 1 << 0;
    QTest::newRow("sample offered and chosen") << true << int(Dialogs::AlternateButton) << 0 << 1;
}

void TestController::unreachableDirectoryShowsTheFatalAlertThenQuits()
{
    QFETCH(bool, sampleOffered);
    QFETCH(int, answer);
    QFETCH(int, quitRequests);
    QFETCH(int, sampleChosen);
    int quits = 0;
    // Takes the place of really ending the program, so a quit request is counted and the test
    // process lives on.
    Termination::setHandler([&quits] { ++quits; });
    m_dialogs.clear();
    // The answer must be queued before launching, because the alert appears while the event loop
    // runs inside the wait below and nothing can be scripted at that moment.
    m_dialogs.pushAnswer(answer);
    Settings::setDirectoryBaseURL(u"http://127.0.0.1:%1"_s.arg(LoopbackHttpServer::closedPort()));

    TunoraController controller;
    controller.setSampleDirectoryOffered(sampleOffered);
    QSignalSpy failed(&controller, &TunoraController::interfaceFailed);
    QSignalSpy sample(&controller, &TunoraController::sampleDirectoryChosen);
    controller.applicationDidFinishLaunching();
    // The alert and the reaction to its answer are checked straight after this wait with no
    // further retry, so the controller has to be done with both when the wait returns.
    QVERIFY(failed.wait(20000));
    const ScriptedDialogs::Shown alert = m_dialogs.shown().first();
    QCOMPARE(alert.kind, ScriptedDialogs::Kind::CriticalAlertPanel);
    QCOMPARE(alert.title, u"Tunora Fatal Error !"_s);
    QCOMPARE(alert.message, u"It looks like you are not connected to the Internet.\n"
                            "Please dial up your ISP and try again.\nTunora will exit safely now."_s);
    QVERIFY(alert.defaultButton.isEmpty()); // the platform's own: "Quit"'s place
    // The second button exists only when the sample is offered; an empty text stands for no such
    // button.
    QCOMPARE(alert.alternateButton, sampleOffered ? u"Use the Sample Directory"_s : QString());
    QCOMPARE(quits, quitRequests);
    QCOMPARE(sample.size(), sampleChosen);
    // The handler refers to the local counter, so it has to be gone before this function's
    // variables are. The base address is reset as well, since later tests read the same settings.
    Termination::setHandler({});
    Settings::setDirectoryBaseURL(QString());
}

void TestController::startUpShowsTheDonationWindowOnlyOnceTheDirectoryAnswered_data()
{
    QTest::addColumn<bool>("reachable");
    QTest::newRow("directory answers") << true;
    QTest::newRow("directory unreachable: its alert alone") << false;
}

void TestController::startUpShowsTheDonationWindowOnlyOnceTheDirectoryAnswered()
{
    QFETCH(bool, reachable);
    SampleDirectoryServer directory;
    QVERIFY(directory.listen());
    // Only the directory's address depends on the row. In the unreachable row the server still
    // runs, but the shell is pointed at a port where nothing listens.
    const QString address = reachable
        ? directory.baseUrl() : u"http://127.0.0.1:%1"_s.arg(LoopbackHttpServer::closedPort());
    // The feed is the sample directory's, reachable either way.
    qputenv("TUNORA_UPDATE_FEED_URL", (directory.baseUrl() + u"/tunora/updates.xml"_s).toUtf8());
    // Settings outlive a shell. Dropping the key keeps a value stored earlier from deciding
    // whether the donation window appears.
    QSettings().remove(u"hideDonation"_s);

    {
        ApplicationShell shell;
        m_dialogs.installAsCurrent();
        m_dialogs.clear();
        m_dialogs.pushAnswer(Dialogs::AlternateButton); // stay, so the test can look
        shell.start({DirectoryChoice::Kind::Classic, address});
        // The row picks which signal ends the wait. Both are signals of the same type, so one spy
        // can be built from either.
        QSignalSpy answered(shell.controller(), reachable ? &TunoraController::interfaceReady
                                                          : &TunoraController::interfaceFailed);
        QVERIFY(answered.wait(20000));
        if (reachable) {
            // The window and the request for the feed may follow the signal in a later turn of the
            // event loop, so both are polled for.
            QTRY_VERIFY(shell.donation()->window()->isVisible());
            QTRY_VERIFY(directory.requests().contains(u"/tunora/updates.xml"_s));
        } else {
            QCOMPARE(m_dialogs.shown().size(), 1);
            QCOMPARE(m_dialogs.shown().constFirst().title, u"Tunora Fatal Error !"_s);
            QVERIFY(!shell.donation()->window()->isVisible());
            // The feed's server is up in this row too, so a missing request means that it was not
            // asked for, not that it could not be reached.
            QVERIFY(!directory.requests().contains(u"/tunora/updates.xml"_s));
        }
    }
    m_dialogs.installAsCurrent();
    qunsetenv("TUNORA_UPDATE_FEED_URL");
    Settings::setDirectoryBaseURL(QString());
}

void TestController::directoryMenuSwitchesAndKeepsTheChoice()
{
    SampleDirectoryServer other;
    QVERIFY(other.listen());
    {
        ApplicationShell shell;
        m_dialogs.installAsCurrent();
        m_dialogs.clear();
        shell.start({DirectoryChoice::Kind::Sample, {}});
        // The spy is attached after start() and still catches the signal, because the directory's
        // answer arrives through the event loop, which runs in the wait.
        QSignalSpy ready(shell.controller(), &TunoraController::interfaceReady);
        QVERIFY(ready.wait(20000));
        QCOMPARE(shell.mainWindow()->windowTitle(), u"Tunora \u2014 Sample directory"_s);
        // The first quick genre is listed at once, its count in the status bar.
        const QLabel *count = shell.mainWindow()->statusBar()->findChild<QLabel *>();
        QVERIFY(count);
        // The first digit must be 1 to 9, so "0 stations" does not pass while the list is still
        // empty; "1,234 stations" does. The label is retried because the list arrives after the
        // directory itself is ready.
        QTRY_VERIFY_WITH_TIMEOUT(QRegularExpression(u"^[1-9][0-9,]* stations$"_s).match(count->text()).hasMatch(),
                                 20000);
        QAction *classic = nullptr;
        // The item is found by the start of its visible text, so changing the label in the form
        // breaks this lookup. If two items matched, the last would be taken.
        for (QAction *action : shell.mainWindow()->ui().menuDirectory->actions()) {
            if (action->text().startsWith(u"Classic"_s))
                classic = action;
        }
        QVERIFY(classic);

        // Not a directory's address: said so, nothing changes.
        m_dialogs.setNextText(u"file:///etc"_s);
        classic->trigger();
        QCOMPARE(m_dialogs.shown().last().title, u"This is not a directory's address."_s);
        // Triggering a checkable action switches its mark by itself, so a refused address also
        // requires the mark to be taken back.
        QVERIFY(!classic->isChecked());
        // Starting with the sample stored nothing either: the choice is written when one made from
        // the menu has succeeded.
        QCOMPARE(DirectoryChoice::stored(), std::nullopt);

        m_dialogs.setNextText(other.baseUrl());
        classic->trigger();
        QVERIFY(ready.wait(20000));
        QVERIFY(classic->isChecked());
        // The title carries the host alone, without the port, so it cannot tell two loopback
        // servers apart; the request list and the stored choice below do that.
        QCOMPARE(shell.mainWindow()->windowTitle(), u"Tunora \u2014 127.0.0.1"_s);
        QVERIFY(other.requests().contains(u"/"_s));
        const DirectoryChoice expected{DirectoryChoice::Kind::Classic, other.baseUrl()};
        // QCOMPARE needs the same type on both sides, so the expected choice is wrapped in an
        // optional like the one stored() returns.
        QCOMPARE(DirectoryChoice::stored(), std::optional(expected));
    }
    // Drops the choice just stored. Later tests expect stored() to be empty after a start with the
    // sample.
    QSettings(u"Tunora"_s, u"Tunora"_s).clear();
    m_dialogs.installAsCurrent();
    Settings::setDirectoryBaseURL(QString());
}

void TestController::anUnreachableDirectoryChosenLeavesTheWindowAsItWas_data()
{
    QTest::addColumn<QString>("menuItem");
    // The name expected in the status bar and in the alert's title. It equals the menu text for
    // Radio Browser, but is just the host for a typed address.
    QTest::addColumn<QString>("name");
    QTest::newRow("Radio Browser") << u"Radio Browser"_s << u"Radio Browser"_s;
    QTest::newRow("a classic directory") << u"Classic Directory at an Address..."_s << u"127.0.0.1"_s;
}

void TestController::anUnreachableDirectoryChosenLeavesTheWindowAsItWas()
{
    QFETCH(QString, menuItem);
    QFETCH(QString, name);
    // One dead address serves both rows: Radio Browser finds it through the environment variable,
    // and the classic directory gets it as the typed text.
    const QString nowhere = u"http://127.0.0.1:%1"_s.arg(LoopbackHttpServer::closedPort());
    qputenv("TUNORA_RADIO_BROWSER_SERVERS", nowhere.toUtf8());
    {
        ApplicationShell shell;
        m_dialogs.installAsCurrent();
        m_dialogs.clear();
        shell.start({DirectoryChoice::Kind::Sample, {}});
        TunoraController *controller = shell.controller();
        QSignalSpy shown(controller, &TunoraController::directoryShown);
        QVERIFY(shown.wait(20000));
        int quits = 0;
        Termination::setHandler([&quits] { ++quits; });
        // Base address, genre and row count are noted while the sample is in use, so the checks
        // after the failed attempt can show that none of them moved.
        const QString sampleBase = Settings::directoryBaseURL();
        const QString genre = controller->genre();
        const int rows = controller->stationModel()->rowCount();
        QVERIFY(rows > 0);
        QAction *item = nullptr;
        QAction *sample = nullptr;
        for (QAction *action : shell.mainWindow()->ui().menuDirectory->actions()) {
            if (action->text() == menuItem)
                item = action;
            if (action->text() == u"Sample Directory"_s)
                sample = action;
        }
        QVERIFY(item && sample);

        m_dialogs.setNextText(nowhere);
        item->trigger();
        QStatusBar *statusBar = shell.mainWindow()->statusBar();
        // Checked directly after trigger(), so the message must be set before the first attempt to
        // connect has had time to fail.
        QCOMPARE(statusBar->currentMessage(), u"Opening "_s + name + u"…"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_dialogs.shownOfKind(ScriptedDialogs::Kind::AlertPanel).size(), 1, 30000);
        // By the time the alert is recorded the message is gone again, so the status bar no longer
        // claims that a directory is being opened.
        QCOMPARE(statusBar->currentMessage(), QString());
        const ScriptedDialogs::Shown alert = m_dialogs.shownOfKind(ScriptedDialogs::Kind::AlertPanel).constFirst();
        QCOMPARE(alert.title, name + u" cannot be reached."_s);
        // The message is a reason that depends on the failure followed by a fixed sentence. Only
        // the ending is compared, and the length check below shows that something stands before
        // it.
        QVERIFY2(alert.message.endsWith(u"\nTunora goes on browsing Sample directory."_s), qPrintable(alert.message));
        QVERIFY(alert.message.size() > u"\nTunora goes on browsing Sample directory."_s.size()); // the reason
        // No fatal alert, no quit, nothing stored: the sample stays, with its list.
        QVERIFY(m_dialogs.shownOfKind(ScriptedDialogs::Kind::CriticalAlertPanel).isEmpty());
        QCOMPARE(quits, 0);
        QCOMPARE(DirectoryChoice::stored(), std::nullopt);
        QVERIFY(sample->isChecked());
        // The item's own mark was switched by the trigger, so a failed attempt has to restore the
        // marks of both items.
        QVERIFY(!item->isChecked());
        QCOMPARE(shell.mainWindow()->windowTitle(), u"Tunora \u2014 Sample directory"_s);
        QCOMPARE(controller->directorySource()->displayName(), u"Sample directory"_s);
        QCOMPARE(Settings::directoryBaseURL(), sampleBase);
        QCOMPARE(controller->genre(), genre);
        QCOMPARE(controller->stationModel()->rowCount(), rows);
        // The directory still answers.
        controller->jumpToGenre(genre);
        // The spy already holds the start's signal, but wait() returns true only for a new one.
        // Asking for the same genre again therefore proves a fresh answer from the sample.
        QVERIFY(shown.wait(20000));
        QCOMPARE(controller->stationModel()->rowCount(), rows);
    }
    qunsetenv("TUNORA_RADIO_BROWSER_SERVERS");
    QSettings(u"Tunora"_s, u"Tunora"_s).clear();
    m_dialogs.installAsCurrent();
    Settings::setDirectoryBaseURL(QString());
}

void TestController::aLaterChoiceWinsOverADirectoryStillTried()
{
    // A directory whose front page is held back until the test lets it go.
    QFile front(QStringLiteral(TUNORA_DIRECTORY_FIXTURES "/front.html"));
    QVERIFY(front.open(QIODevice::ReadOnly));
    LoopbackHttpServer slow;
    QVERIFY(slow.listen());
    LoopbackHttpServer::Reply held;
    held.body = front.readAll();
    // The server takes the request but holds its reply until releaseHeld() is called, which leaves
    // the directory neither answered nor failed for as long as the test wants.
    held.neverAnswer = true;
    slow.setReply(u"/"_s, held);
    SampleDirectoryServer other;
    QVERIFY(other.listen());
    {
        ApplicationShell shell;
        m_dialogs.installAsCurrent();
        m_dialogs.clear();
        shell.start({DirectoryChoice::Kind::Sample, {}});
        QSignalSpy ready(shell.controller(), &TunoraController::interfaceReady);
        QVERIFY(ready.wait(20000));
        QAction *classic = nullptr;
        for (QAction *action : shell.mainWindow()->ui().menuDirectory->actions()) {
            if (action->text().startsWith(u"Classic"_s))
                classic = action;
        }
        QVERIFY(classic);

        m_dialogs.setNextText(slow.baseUrl());
        classic->trigger();
        // The second choice is made only after the request has reached the slow server; otherwise
        // it could overtake an attempt that had not begun.
        QTRY_COMPARE_WITH_TIMEOUT(slow.heldRequests(u"/"_s), 1, 20000);
        QStatusBar *statusBar = shell.mainWindow()->statusBar();
        QCOMPARE(statusBar->currentMessage(), u"Opening 127.0.0.1…"_s);
        // Another choice before the first has answered: the later one is browsed and kept.
        m_dialogs.setNextText(other.baseUrl());
        classic->trigger();
        QVERIFY(ready.wait(20000));
        QTRY_COMPARE(statusBar->currentMessage(), QString());
        QCOMPARE(Settings::directoryBaseURL(), other.baseUrl());
        const DirectoryChoice expected{DirectoryChoice::Kind::Classic, other.baseUrl()};
        QCOMPARE(DirectoryChoice::stored(), std::optional(expected));
        // The first one's answer, should it come now, changes nothing.
        slow.releaseHeld(u"/"_s);
        QSignalSpy shown(shell.controller(), &TunoraController::directoryShown);
        // Going once through the directory now in use keeps the event loop running, which gives
        // the released answer a chance to arrive and do harm before the checks below.
        shell.controller()->jumpToGenre(shell.controller()->genre());
        QVERIFY(shown.wait(20000));
        // One signal for the sample at the start and one for the later choice. A third would mean
        // that the late answer had been taken up.
        QCOMPARE(ready.size(), 2);
        QCOMPARE(Settings::directoryBaseURL(), other.baseUrl());
        QCOMPARE(DirectoryChoice::stored(), std::optional(expected));
        // A choice given up for another one is not a failure to report, so it causes neither kind
        // of alert.
        QVERIFY(m_dialogs.shownOfKind(ScriptedDialogs::Kind::AlertPanel).isEmpty());
        QVERIFY(m_dialogs.shownOfKind(ScriptedDialogs::Kind::CriticalAlertPanel).isEmpty());
    }
    QSettings(u"Tunora"_s, u"Tunora"_s).clear();
    m_dialogs.installAsCurrent();
    Settings::setDirectoryBaseURL(QString());
}

void TestController::keptFrontPageShownWhileTheDirectoryIsAsked()
{
    // Removes the folder that holds the kept page, so the first start has nothing to show. That is
    // why the station list is still empty right after start() below.
    QDir(QFileInfo(KeptFrontPage::filePath(u"sample"_s)).path()).removeRecursively();
    QString firstGenre;
    {
        // A first start keeps what it showed once its first list is in.
        ApplicationShell shell;
        m_dialogs.installAsCurrent();
        m_dialogs.clear();
        shell.start({DirectoryChoice::Kind::Sample, {}});
        QCOMPARE(shell.controller()->stationModel()->rowCount(), 0);
        QSignalSpy shown(shell.controller(), &TunoraController::directoryShown);
        QVERIFY(shown.wait(20000));
        firstGenre = shell.controller()->genre();
        // The page is written some time after the list is shown, so its presence is polled for;
        // read() gives an empty result until then.
        QTRY_VERIFY(KeptFrontPage::read(u"sample"_s));
        QCOMPARE(KeptFrontPage::read(u"sample"_s)->firstGenre, firstGenre);
    }
    {
        // Songs change between two starts; the stations stay the same.
        KeptFrontPage older = *KeptFrontPage::read(u"sample"_s);
        // The kept list now differs from what the directory will answer, as it would after some
        // time between two starts, while the stations' addresses still match.
        for (DirectoryEntry &entry : older.firstList)
            entry.currentSong = u"An older song"_s;
        QVERIFY(older.write(u"sample"_s));
    }
    // The kept page is used in two fresh starts: one in which the user only filters and selects,
    // and one in which another genre is chosen before the directory has answered.
    for (const bool userChoosesFirst : {false, true}) {
        // The next shows it with the window, its addresses on this run's port.
        ApplicationShell shell;
        m_dialogs.installAsCurrent();
        m_dialogs.clear();
        shell.start({DirectoryChoice::Kind::Sample, {}});
        TunoraController *controller = shell.controller();
        const KeptFrontPage kept = *KeptFrontPage::read(u"sample"_s);
        // No wait stands between start() and these checks, so the rows must come from the kept
        // page and not from the directory's answer.
        QCOMPARE(controller->genreModel()->rowCount(), kept.genres.size());
        QCOMPARE(controller->stationModel()->rowCount(), kept.firstList.size());
        // The page was written when the sample had another address, so the stored addresses have
        // to be moved to the base of this run. A station left at the old one would not be
        // reachable.
        QVERIFY(controller->shoutcastDirectory()->at(0).urlPlaylist.startsWith(Settings::directoryBaseURL() + u'/'));
        QCOMPARE(shell.mainWindow()->ui().quickGenre->currentText(), firstGenre);
        QSignalSpy ready(controller, &TunoraController::interfaceReady);
        QSignalSpy shown(controller, &TunoraController::directoryShown);
        // A genre chosen before the directory answers stays listed; else the
        // kept list is brought up to date, keeping the filter typed and the
        // station selected meanwhile.
        const QString chosen = kept.genres.last().genre;
        Ui::MainWindow &ui = shell.mainWindow()->ui();
        // A copy, not a reference, because the filter typed below changes which entry stands at
        // which row.
        const DirectoryEntry picked = controller->shoutcastDirectory()->at(1);
        if (userChoosesFirst) {
            controller->jumpToGenre(chosen);
        } else {
            ui.streamFilterField->setText(picked.streamDescription);
            // The filter narrows the list so that the station from row 1 now stands at row 0. The
            // address, unlike the row number, identifies it before and after.
            QCOMPARE(controller->shoutcastDirectory()->at(0).urlPlaylist, picked.urlPlaylist);
            ui.shoutcastStreamTable->selectRow(0);
        }
        QVERIFY(ready.wait(20000));
        // Bringing the kept list up to date must announce itself once; a second signal would point
        // to the list being loaded twice.
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 20000);
        QCOMPARE(controller->genre(), userChoosesFirst ? chosen : firstGenre);
        QVERIFY(controller->stationModel()->rowCount() > 0);
        if (!userChoosesFirst) {
            QCOMPARE(ui.streamFilterField->text(), picked.streamDescription);
            const QModelIndexList selected = ui.shoutcastStreamTable->selectionModel()->selectedRows();
            QCOMPARE(selected.size(), 1);
            // The refreshed list may order its rows differently, so the selected row is translated
            // back to an address before it is compared.
            QCOMPARE(controller->shoutcastDirectory()->at(selected.constFirst().row()).urlPlaylist, picked.urlPlaylist);
        }
    }
    QDir(QFileInfo(KeptFrontPage::filePath(u"sample"_s)).path()).removeRecursively();
    m_dialogs.installAsCurrent();
    Settings::setDirectoryBaseURL(QString());
}

void TestController::aStationKeptFromTheSamplePlaysAfterARestart_data()
{
    QTest::addColumn<QString>("keptIn");
    QTest::addColumn<bool>("browsingTheSample"); // the later run's directory; else Radio Browser
    QTest::newRow("My stations, the sample browsed") << u"my stations"_s << true;
    QTest::newRow("My stations, another directory browsed") << u"my stations"_s << false;
    QTest::newRow("the history, another directory browsed") << u"history"_s << false;
    QTest::newRow("a schedule, another directory browsed") << u"schedule"_s << false;
}

void TestController::aStationKeptFromTheSamplePlaysAfterARestart()
{
    QFETCH(QString, keptIn);
    QFETCH(bool, browsingTheSample);
    // Used before and after the test, since these files lie at fixed places and are read by
    // whichever shell is built next. Removing a file that does not exist does no harm.
    const auto removeKept = [] {
        for (const QString &file :
             {MyStations::defaultFilePath(), StationHistory::defaultFilePath(), ScheduleStore::defaultFilePath()})
            QFile::remove(file);
    };
    removeKept();
    // Declared outside both shells, because the schedule made in the first run names this folder
    // and the second run exports a playlist into it.
    QTemporaryDir folder;
    QString path; // the station's address under the sample's
    QString firstBase;
    {
        ApplicationShell first;
        m_dialogs.installAsCurrent();
        m_dialogs.clear();
        first.start({DirectoryChoice::Kind::Sample, {}});
        QSignalSpy shown(first.controller(), &TunoraController::directoryShown);
        QVERIFY(shown.wait(20000));
        firstBase = Settings::directoryBaseURL();
        TunoraController *controller = first.controller();
        first.mainWindow()->ui().shoutcastStreamTable->selectRow(0);
        QString address;
        if (keptIn == u"my stations"_s) {
            controller->addSelectedToMyStations();
            QCOMPARE(controller->myStations()->stations().size(), 1);
            address = controller->myStations()->stations().constFirst().urlPlaylist;
        } else if (keptIn == u"history"_s) {
            // A station enters the history by being played, so this row really plays it and waits
            // for the Playing state before stopping.
            controller->doubleActionTableView();
            QTRY_COMPARE_WITH_TIMEOUT(controller->session()->state(), PlaybackSession::State::Playing, 20000);
            controller->stopCurrentStation();
            QCOMPARE(controller->history()->items().size(), 1);
            address = controller->history()->items().constFirst().station.urlPlaylist;
        } else {
            RecordingSchedule schedule;
            schedule.station = controller->shoutcastDirectory()->at(0);
            // A week ahead, so that the schedule is stored but never comes due while the test
            // runs.
            schedule.startDate = QDate::currentDate().addDays(7);
            schedule.startTime = QTime(12, 0);
            schedule.seconds = 60;
            schedule.folder = folder.path();
            QVERIFY(!first.schedules()->add(schedule).isEmpty());
            address = first.schedules()->schedules().constFirst().station.urlPlaylist;
        }
        QVERIFY(address.startsWith(firstBase + u'/'));
        path = address.mid(firstBase.size());
    }
    // A new process knows no sample address until it starts one.
    StationRecord::setSampleBase(QString());
    // A directory of the sample's kind served by the test, for the run that
    // browses another.
    SampleDirectoryServer radioBrowser;
    QVERIFY(radioBrowser.listen());
    qputenv("TUNORA_RADIO_BROWSER_SERVERS", radioBrowser.baseUrl().toUtf8());
    // The first run's port taken while the second starts: it runs on another.
    auto holder = std::make_unique<QTcpServer>();
    QVERIFY(holder->listen(QHostAddress::LocalHost, QUrl(firstBase).port()));
    {
        ApplicationShell second;
        m_dialogs.installAsCurrent();
        m_dialogs.clear();
        second.start({browsingTheSample ? DirectoryChoice::Kind::Sample : DirectoryChoice::Kind::RadioBrowser, {}});
        holder.reset(); // the first run's address is refused from now on
        TunoraController *controller = second.controller();
        Ui::MainWindow &ui = second.mainWindow()->ui();
        if (keptIn == u"my stations"_s) {
            // doubleActionTableView() acts on the table of the tab in front, so the tab has to be
            // chosen before the row is played.
            ui.tabView->setCurrentWidget(ui.personalTab);
            QTRY_COMPARE(ui.myStreamTable->model()->rowCount(), 1);
            ui.myStreamTable->selectRow(0);
            controller->doubleActionTableView();
        } else if (keptIn == u"history"_s) {
            ui.tabView->setCurrentWidget(ui.historyTab);
            QTRY_COMPARE(ui.historyTable->model()->rowCount(), 1);
            ui.historyTable->selectRow(0);
            controller->doubleActionTableView();
        } else {
            QCOMPARE(second.schedules()->schedules().size(), 1);
            // The schedule is not due for a week, so its station is played directly; what matters
            // is that the address read from the file works again.
            controller->playStation(second.schedules()->schedules().constFirst().station);
        }
        QTRY_COMPARE_WITH_TIMEOUT(controller->session()->state(), PlaybackSession::State::Playing, 20000);
        // Under this run's sample service; browsing another directory, the
        // classic directory's address is left alone.
        const QString base = StationRecord::sampleBase();
        QVERIFY(!base.isEmpty());
        QVERIFY(base != firstBase);
        // The setting still holds the first run's base. A sample start overwrites it with the new
        // base, while a Radio Browser start has no reason to touch it.
        QCOMPARE(Settings::directoryBaseURL(), browsingTheSample ? base : firstBase);
        // Playing puts the station into the history in every row, so its first item must carry the
        // address used in this run.
        QCOMPARE(controller->history()->items().constFirst().station.urlPlaylist, base + path);
        if (keptIn == u"schedule"_s)
            QCOMPARE(second.schedules()->schedules().constFirst().station.urlPlaylist, base + path);
        if (keptIn == u"my stations"_s) {
            QCOMPARE(controller->myStations()->stations().constFirst().urlPlaylist, base + path);
            // A playlist written now leaves it out: its address dies with this run.
            m_dialogs.setNextFile(folder.filePath(u"mine.m3u"_s));
            ui.actionExportMyStations->trigger();
            QFile exported(folder.filePath(u"mine.m3u"_s));
            QVERIFY(exported.open(QIODevice::ReadOnly));
            // The kept station was the only one, so leaving it out gives a playlist with nothing
            // but its header line.
            QCOMPARE(exported.readAll(), QByteArray("#EXTM3U\n"));
            QVERIFY(ui.progressField->text().startsWith(u"1 station of the sample directory left out"_s));
        }
        controller->stopCurrentStation();
    }
    qunsetenv("TUNORA_RADIO_BROWSER_SERVERS");
    StationRecord::setSampleBase(QString());
    removeKept();
    m_dialogs.installAsCurrent();
    Settings::setDirectoryBaseURL(QString());
}

void TestController::aStationKeptFromTheSamplePlaysOnceAnotherDirectoryIsChosen()
{
    QFile::remove(MyStations::defaultFilePath());
    QFile::remove(StationHistory::defaultFilePath());
    SampleDirectoryServer radioBrowser;
    QVERIFY(radioBrowser.listen());
    qputenv("TUNORA_RADIO_BROWSER_SERVERS", radioBrowser.baseUrl().toUtf8());
    {
        ApplicationShell shell;
        m_dialogs.installAsCurrent();
        m_dialogs.clear();
        shell.start({DirectoryChoice::Kind::Sample, {}});
        TunoraController *controller = shell.controller();
        QSignalSpy shown(controller, &TunoraController::directoryShown);
        QVERIFY(shown.wait(20000));
        const QString sampleBase = Settings::directoryBaseURL();
        Ui::MainWindow &ui = shell.mainWindow()->ui();
        ui.shoutcastStreamTable->selectRow(0);
        controller->addSelectedToMyStations();
        // The part of the address after the base, which must stay the same when the sample's
        // service moves to another port.
        const QString path = controller->myStations()->stations().constFirst().urlPlaylist.mid(sampleBase.size());

        // The sample's service goes with its source.
        shell.switchDirectory({DirectoryChoice::Kind::RadioBrowser, {}}, true);
        // The switch completes through the event loop, so the new source is waited for before the
        // base address is read.
        QTRY_COMPARE_WITH_TIMEOUT(controller->directorySource()->displayName(), u"Radio Browser"_s, 20000);
        const QString base = StationRecord::sampleBase();
        QVERIFY(base != sampleBase);
        // The entry already in memory has to follow the new base too, with no restart to read it
        // back from the file.
        QCOMPARE(controller->myStations()->stations().constFirst().urlPlaylist, base + path);
        ui.tabView->setCurrentWidget(ui.personalTab);
        QTRY_COMPARE(ui.myStreamTable->model()->rowCount(), 1);
        ui.myStreamTable->selectRow(0);
        controller->doubleActionTableView();
        QTRY_COMPARE_WITH_TIMEOUT(controller->session()->state(), PlaybackSession::State::Playing, 20000);
        controller->stopCurrentStation();
    }
    qunsetenv("TUNORA_RADIO_BROWSER_SERVERS");
    StationRecord::setSampleBase(QString());
    QFile::remove(MyStations::defaultFilePath());
    QFile::remove(StationHistory::defaultFilePath());
    QSettings(u"Tunora"_s, u"Tunora"_s).clear(); // the directory chosen
    m_dialogs.installAsCurrent();
    Settings::setDirectoryBaseURL(QString());
}

void TestController::theStatusBarSaysWhatTheQualityFilterHides()
{
    QFile::remove(MyStations::defaultFilePath());
    QTemporaryDir folder;
    const QString playlist = folder.filePath(u"unknown-rate.m3u"_s);
    {
        QFile file(playlist);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The entry gives a title and an address but no bit rate, which is the case the quality
        // filter must not take for a low one.
        file.write("#EXTM3U\n#EXTINF:-1,Rate Unknown FM\nhttp://127.0.0.1:8000/unknown\n");
    }
    {
        ApplicationShell shell;
        m_dialogs.installAsCurrent();
        m_dialogs.clear();
        shell.start({DirectoryChoice::Kind::Sample, {}});
        QSignalSpy shown(shell.controller(), &TunoraController::directoryShown);
        QVERIFY(shown.wait(20000));
        Ui::MainWindow &ui = shell.mainWindow()->ui();
        const QLabel *count = shell.mainWindow()->statusBar()->findChild<QLabel *>();
        QVERIFY(count);
        ui.qualityFilterPopUp->setCurrentIndex(1); // High

        // Imported with no bit rate: shown under High, and counted.
        m_dialogs.setNextFile(playlist);
        ui.actionImportStations->trigger();
        // The import runs within trigger() and brings the tab with the user's own stations to the
        // front; the count in the status bar then refers to that tab.
        QCOMPARE(ui.tabView->currentWidget(), ui.personalTab);
        QCOMPARE(ui.myStreamTable->model()->rowCount(), 1);
        QCOMPARE(count->text(), u"1 station"_s);

        // One of 64 kbit/s is kept too: hidden under High, and said so.
        DirectoryEntry low;
        low.streamDescription = u"Low Rate FM"_s;
        low.urlPlaylist = u"http://127.0.0.1:8000/low"_s;
        low.bitrate = 64;
        low.addressKind = DirectoryEntry::AddressKind::Resolvable;
        // Added behind the window's back, straight to the store, so the table and the label have
        // to follow the store's change by themselves.
        QVERIFY(shell.controller()->myStations()->add(low));
        QCOMPARE(ui.myStreamTable->model()->rowCount(), 1);
        // Two stations are kept, but the first number counts the rows shown: 1 visible and 1
        // hidden. With the filter at index 0 nothing is hidden and the label reads "2 stations".
        QCOMPARE(count->text(), u"1 station, 1 hidden by the quality filter"_s);
        ui.qualityFilterPopUp->setCurrentIndex(0);
        QCOMPARE(count->text(), u"2 stations"_s);
    }
    QFile::remove(MyStations::defaultFilePath());
    m_dialogs.installAsCurrent();
    Settings::setDirectoryBaseURL(QString());
}

// The program's own wiring: a scheduled recording stopped from its row in
// the Recordings window is over, and its once-only schedule leaves the list
// (else the next start would take the recording up again).
void TestController::aScheduledRecordingStoppedFromItsRowIsOver()
{
    QFile::remove(ScheduleStore::defaultFilePath());
    QTemporaryDir folder;
    {
        ApplicationShell shell;
        m_dialogs.installAsCurrent();
        m_dialogs.clear();
        shell.start({DirectoryChoice::Kind::Sample, {}});
        QSignalSpy shown(shell.controller(), &TunoraController::directoryShown);
        QVERIFY(shown.wait(20000));
        const QDateTime now = QDateTime::currentDateTime();
        RecordingSchedule schedule;
        schedule.station = shell.controller()->shoutcastDirectory()->at(0);
        schedule.startDate = now.date();
        // Rebuilding the time drops the milliseconds, so the start is never later than now:
        // 14:03:07.482 becomes 14:03:07. The recording is thus due as soon as it is added.
        schedule.startTime = QTime(now.time().hour(), now.time().minute(), now.time().second());
        // An hour is far longer than the test, so the recording can end early only because it is
        // stopped.
        schedule.seconds = 3600;
        schedule.folder = folder.path();
        // Lies before the start time: with now at 14:03:07.482 this is 14:03:02.482, while the
        // start is 14:03:07. The occurrence added here is therefore not taken as done already.
        schedule.doneUntil = now.addSecs(-5).toUTC();
        QVERIFY(!shell.schedules()->add(schedule).isEmpty());
        StreamRecorder *recorder = shell.recorder();
        QTRY_COMPARE_WITH_TIMEOUT(recorder->recordings().size(), size_t(1), 20000);
        // While its recording runs, the schedule carries the time until which it records. It is
        // still in the list at this point, so its later absence is the work of the stop.
        QVERIFY(shell.schedules()->schedules().constFirst().recordingUntil.isValid());

        // Row 0 is the single recording waited for above. The column is looked up by its
        // identifier, so reordering the columns does not break the test.
        const QModelIndex stop = recorder->recordTable()->model()->index(
            0, RecordingTableModel::columnWithIdentifier(u"STOP"_s));
        // Sends the view's own signal in place of a mouse click. The schedule leaves the list
        // within this call, while the recorder may need some time to finish, which is why only the
        // end of the recording is polled for.
        Q_EMIT recorder->recordTable()->clicked(stop);
        QVERIFY(shell.schedules()->schedules().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(recorder->recordings().front()->hasEnded(), 10000);
    }
    QFile::remove(ScheduleStore::defaultFilePath());
    m_dialogs.installAsCurrent();
    Settings::setDirectoryBaseURL(QString());
}

void TestController::sigtermEndsTheProgramWithStatusZero()
{
    // The program is up once it has half of the front page; the rest never
    // comes. Its partial download must not outlive it.
    LoopbackHttpServer directory;
    QVERIFY(directory.listen());
    LoopbackHttpServer::Reply stalled;
    stalled.body = QByteArray(64 * 1024, 'x');
    stalled.stallMidBody = true;
    directory.setReply(u"/"_s, stalled);
    // Given to the child as its TMPDIR, so whatever appears in it was made by that program and can
    // be checked for afterwards.
    QTemporaryDir temporary;
    QSignalSpy asked(&directory, &LoopbackHttpServer::requested);

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"TUNORA_DIRECTORY_URL"_s, directory.baseUrl());
    env.insert(u"TUNORA_UPDATE_FEED_URL"_s, directory.baseUrl() + u"/tunora/updates.xml"_s);
    env.insert(u"HOME"_s, m_env.home());
    env.insert(u"TMPDIR"_s, temporary.path());
    program.setProcessEnvironment(env);
    // The child's output goes to the test's own output, so its messages can be seen when the test
    // fails.
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(TestEnvironment::binaryDir() + u"/src/app/tunora"_s, {});
    QVERIFY(program.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(directory.requests().contains(u"/"_s), 20000);
    // The signal is sent only once a partial file exists. Without this wait, the empty folder at
    // the end could simply mean that nothing had been written yet.
    QTRY_VERIFY_WITH_TIMEOUT(!QDir(temporary.path()).isEmpty(), 20000); // the partial page
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(20000));
    // A process killed by an unhandled SIGTERM is reported as CrashExit. NormalExit with code 0
    // shows that the program caught the signal and left in the ordinary way, which also gave it
    // the chance to remove its partial download.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(QDir(temporary.path()).isEmpty());
}

// Makes a QApplication, which the windows in these tests need, and runs the slots. The include
// after it is required because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestController)
#include "tst_controller.moc"
