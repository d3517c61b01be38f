#include "ApplicationShell.h"

#include "ApplicationStart.h"
#include "DesktopIntegration.h"
#include "Dialogs.h"
#include "DirectoryMenu.h"
#include "DirectoryOpener.h"
#include "SongSearch.h"
#include "DirectorySource.h"
#include "DonationController.h"
#include "Format.h"
#include "ListeningControls.h"
#include "Localisation.h"
#include "MainWindow.h"
#include "MyStations.h"
#include "PlaybackSession.h"
#include "PreferencesDialog.h"
#include "QtDialogs.h"
#include "RecordingScheduler.h"
#include "SampleDirectoryServer.h"
#include "ScheduleStore.h"
#include "Settings.h"
#include "SingleInstance.h"
#include "SongNotifier.h"
#include "StationHistory.h"
#include "StationIcons.h"
#include "StationRecord.h"
#include "StreamRecorder.h"
#include "StreamTap.h"
#include "Termination.h"
#include "TerminationSignal.h"
#include "TitleWatchRunner.h"
#include "TitleWatchWindow.h"
#include "TunoraController.h"
#include "UserPreferences.h"
#include "WatchList.h"
#include "playerController.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>

#include <utility>

namespace {
constexpr int kFinishStartMs = 1000;
}

ApplicationShell::ApplicationShell()
    : m_dialogs(std::make_unique<QtDialogs>())
{
    // Installed before any window exists, so that Dialogs::current() can already serve an early
    // alert. Only a borrowed pointer is handed over; m_dialogs keeps the ownership.
    Dialogs::install(m_dialogs.get());
}

ApplicationShell::~ApplicationShell()
{
    // The handler captures this and Dialogs holds a bare pointer to m_dialogs, so both are cleared
    // before the members go. The window is then destroyed first, the dialogs after it, and the
    // QObject children, the controller and the player among them, last of all: their destructors
    // must not count on the window.
    Termination::setHandler({});
    Dialogs::install(nullptr);
}

void ApplicationShell::start(const DirectoryChoice &directory)
{
    // Closing the window hides it; only the quit path ends the application.
    QApplication::setQuitOnLastWindowClosed(false);
    DirectoryOpener::prepare(directory);

    m_window = std::make_unique<MainWindow>();
    m_dialogs->setMainWindow(m_window.get());
    // Playing and recording a station share one connection to it.
    m_tap = new StreamTap(this);
    m_controller = new TunoraController;
    m_controller->setParent(this);
    m_controller->setStreamTap(m_tap);
    m_controller->connectWindow(m_window.get());
    m_icons = new StationIcons(IconDiskCache::defaultFolder(), {}, this);
    m_controller->showStationIcons(m_icons);
    Ui::MainWindow &ui = m_window->ui();
    m_player = new playerController(ui.playButton, ui.ripButton, ui.stopButton, this);
    m_controller->awakeFromNib();
    m_player->awakeFromNib();
    m_donation = new DonationController(this);
    m_directoryMenu = new DirectoryMenu(ui.menuDirectory, this);
    connect(m_directoryMenu, &DirectoryMenu::chosen, this,
            [this](const DirectoryChoice &choice) { switchDirectory(choice, true); });
    // "Use the Sample Directory" in the fatal alert: for this run only.
    connect(m_controller, &TunoraController::sampleDirectoryChosen, this,
            [this] { switchDirectory({DirectoryChoice::Kind::Sample, {}}, false); });
    setUpTitleWatch(); // before the first directory, whose songs it hears
    switchDirectory(directory, false);
    applyReconnectPreference();
    m_recorder = new StreamRecorder(this); // the shared recorder window
    m_recorder->setStreamTap(m_tap);
    connect(ui.actionStop, &QAction::triggered, m_player, &playerController::doStop);
    connect(ui.actionShowRecorder, &QAction::triggered, m_recorder,
            &StreamRecorder::showRecorderWindow);
    connect(ui.actionNewRecording, &QAction::triggered, m_recorder,
            &StreamRecorder::showNewRecordingPanel);
    startSchedules();

    Termination::setHandler([this] { m_controller->terminate(); });
    connect(m_window->ui().actionQuit, &QAction::triggered, this, [] { Termination::request(); });
    if (auto *signal = TerminationSignal::install(this))
        connect(signal, &TerminationSignal::terminationRequested, m_controller,
                &TunoraController::terminateOnSignal);
    m_listening = new ListeningControls(m_controller, ui.bottomBar, ui.menuPlay, this);
    m_desktop = new DesktopIntegration(m_controller, m_player, m_listening, m_window.get(), m_icons, this);
    setUpEditMenu();
    connect(m_controller, &TunoraController::nowPlayingChanged, this, &ApplicationShell::showNowPlaying);
    auto *stationCount = new QLabel(m_window.get());
    m_window->statusBar()->addPermanentWidget(stationCount);
    connect(m_controller, &TunoraController::stationsListed, stationCount, [stationCount](int count, int hidden) {
        // "2,149 stations": the count written the user's way.
        QString text = Ln("%n station", "%n stations", count).replace(QString::number(count), QLocale().toString(count));
        // Rows the quality filter hides are said, never silently gone.
        if (hidden > 0)
            text += QStringLiteral(", ") + Ln("%n hidden by the quality filter", "%n hidden by the quality filter", hidden);
        stationCount->setText(text);
    });

    // What can wait for the window to be on screen, waits; a window that
    // is not painted soon (minimised, say) waits no longer than this.
    connect(m_window.get(), &MainWindow::firstPainted, this, &ApplicationShell::finishStart,
            Qt::QueuedConnection);
    QTimer::singleShot(kFinishStartMs, this, &ApplicationShell::finishStart);
    m_window->show();
    // The donation window and the update check wait for the directory's
    // answer: when it cannot be reached, its alert is the only window on top.
    connect(m_controller, &TunoraController::interfaceReady, m_donation,
            &DonationController::awakeFromNib, Qt::SingleShotConnection);
    m_controller->applicationDidFinishLaunching();
}

void ApplicationShell::switchDirectory(const DirectoryChoice &directory, bool chosenByUser)
{
    const QString browsedBase = Settings::directoryBaseURL();
    std::unique_ptr<DirectorySource> source = DirectoryOpener::open(directory);
    // Its songs, as soon as it has them: a source tried is heard too.
    if (source && m_titleWatch)
        connect(source.get(), &DirectorySource::songsRefreshed, m_titleWatch, &TitleWatchRunner::directorySongs);
    if (!source) {
        Settings::setDirectoryBaseURL(browsedBase);
        Dialogs::current().runAlertPanel(L("The directory could not be opened."),
                                         L("The bundled sample directory could not be started."));
        m_directoryMenu->setCurrent(m_directory);
        return;
    }
    if (!chosenByUser) {
        browse(directory, std::move(source), false);
        return;
    }
    m_triedBase = Settings::directoryBaseURL();
    tryDirectory(directory, std::move(source));
    // The directory browsed meanwhile keeps its own address.
    Settings::setDirectoryBaseURL(browsedBase);
}

void ApplicationShell::tryDirectory(const DirectoryChoice &directory, std::unique_ptr<DirectorySource> source)
{
    m_tried = std::move(source); // one tried before and still unanswered is let go
    m_triedChoice = directory;
    const QPointer<DirectorySource> tried = m_tried.get();
    connect(m_tried.get(), &DirectorySource::frontPageReady, this, [this, tried] {
        // From an event of its own: the source is not let go inside its own report.
        QMetaObject::invokeMethod(this, [this, tried] {
            if (!tried || m_tried.get() != tried)
                return; // replaced by a later choice meanwhile
            m_tried->disconnect(this);
            endTryingMessage();
            Settings::setDirectoryBaseURL(m_triedBase);
            DirectoryChoice::store(m_triedChoice);
            browse(m_triedChoice, std::move(m_tried), true);
        }, Qt::QueuedConnection);
    });
    connect(m_tried.get(), &DirectorySource::frontPageFailed, this, [this, tried](const QString &reason) {
        QMetaObject::invokeMethod(this, [this, tried, reason] {
            if (tried && m_tried.get() == tried)
                triedDirectoryFailed(reason);
        }, Qt::QueuedConnection);
    });
    // Until it answers, which may take a while when it cannot be reached.
    m_tryingMessage = Format::format(L("Opening %@…"), m_tried->displayName());
    m_window->statusBar()->showMessage(m_tryingMessage);
    m_tried->loadFrontPage();
}

void ApplicationShell::endTryingMessage()
{
    if (m_window->statusBar()->currentMessage() == m_tryingMessage)
        m_window->statusBar()->clearMessage();
    m_tryingMessage.clear();
}

void ApplicationShell::triedDirectoryFailed(const QString &reason)
{
    if (!m_tried)
        return;
    const std::unique_ptr<DirectorySource> failed = std::move(m_tried);
    failed->disconnect(this);
    endTryingMessage();
    m_directoryMenu->setCurrent(m_directory); // the tick goes back where it was
    Dialogs::current().runAlertPanel(
        Format::format(L("%@ cannot be reached."), failed->displayName()),
        Format::format(L("%@\nTunora goes on browsing %@."),
                       reason.isEmpty() ? L("The directory could not be reached.") : reason,
                       m_controller->directorySource()->displayName()));
}

void ApplicationShell::browse(const DirectoryChoice &directory, std::unique_ptr<DirectorySource> source,
                              bool frontPageLoaded)
{
    m_directory = directory;
    m_directoryMenu->setCurrent(directory);
    m_idleTitle = QStringLiteral("Tunora \u2014 ") + source->displayName();
    // The feed and the home page are those of a directory that publishes
    // them, or the ones set for the build or the run; else there are none.
    m_donation->setUpdateCheckEnabled(source->servesUpdates() || Settings::updateFeedConfigured());
    m_donation->setHomePageShown(source->servesUpdates() || Settings::homePageConfigured());
    m_controller->setSampleDirectoryOffered(directory.kind != DirectoryChoice::Kind::Sample);
    if (directory.kind == DirectoryChoice::Kind::Sample) {
        // The stations kept from the sample in an earlier run, under this run's port.
        StationRecord::setSampleBase(Settings::directoryBaseURL());
        m_controller->myStations()->relist();
        m_controller->history()->relist();
    } else {
        serveKeptSampleStations();
    }
    m_controller->setDirectorySource(std::move(source), frontPageLoaded);
    m_controller->songSearch()->setIcecastUrl(DirectoryOpener::songDirectoryUrl(directory));
    showNowPlaying(m_controller->nowPlaying());
}

void ApplicationShell::serveKeptSampleStations()
{
    // Their addresses are paths under the sample's, whose port changes every
    // run. Started with the first directory, the rows hold working addresses
    // from the start; kept for the run, a station it plays outlives a switch.
    if (!m_keptSample) {
        const bool kept = m_controller->myStations()->holdsSampleStations()
            || m_controller->history()->holdsSampleStations() || (m_schedules && m_schedules->holdsSampleStations());
        if (!kept || !(m_keptSample = DirectoryOpener::startSampleService()))
            return;
    }
    if (StationRecord::sampleBase() == m_keptSample->baseUrl())
        return;
    StationRecord::setSampleBase(m_keptSample->baseUrl());
    m_controller->myStations()->relist();
    m_controller->history()->relist();
}

void ApplicationShell::showNowPlaying(const NowPlaying &nowPlaying)
{
    // The live song in the window's title and the tray icon's tip.
    m_window->setWindowTitle(nowPlaying.windowTitle(m_idleTitle));
    // Null until finishStart() has run, and for good on a desktop without a system tray.
    if (m_tray)
        m_tray->setToolTip(nowPlaying.line().isEmpty() ? QStringLiteral("Tunora") : nowPlaying.line());
}

void ApplicationShell::finishStart()
{
    if (std::exchange(m_started, true))
        return;
    ApplicationStart::setUpWindowIcon();
    setUpTrayIcon();
    m_titleWatch->start();
}

void ApplicationShell::setUpTitleWatch()
{
    m_watches = new WatchList(this);
    m_titleWatch = new TitleWatchRunner(m_watches, m_controller->myStations(), m_controller->session(),
                                        m_controller->songPool(), QDBusConnection::sessionBus(), this);
    connect(m_titleWatch, &TitleWatchRunner::playRequested, m_controller, &TunoraController::playStation);
    connect(m_watches, &WatchList::saveFailed, this, [](const QString &sentence) {
        QTimer::singleShot(0, [sentence] {
            Dialogs::current().runAlertPanel(L("The title watch list could not be saved."), sentence);
        });
    });
    if (const QString problem = m_watches->loadProblem(); !problem.isEmpty())
        QTimer::singleShot(0, this, [problem] {
            Dialogs::current().runAlertPanel(L("The title watch list could not be read."), problem);
        });
}

TitleWatchWindow *ApplicationShell::showTitleWatch()
{
    if (!m_titleWatchWindow) {
        m_titleWatchWindow = new TitleWatchWindow(m_watches, m_window.get());
        m_titleWatchWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_titleWatchWindow->show();
    m_titleWatchWindow->raise();
    m_titleWatchWindow->activateWindow();
    return m_titleWatchWindow;
}

void ApplicationShell::setUpTrayIcon()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        // The last window closing does not quit the program, so without a tray entry a hidden
        // window would be hard to bring back.
        m_controller->setCanHideWindow(false);
        return;
    }
    m_tray = new QSystemTrayIcon(QApplication::windowIcon(), this);
    // setContextMenu() does not take ownership, hence the window as the menu's parent.
    auto *menu = new QMenu(m_window.get());
    menu->addAction(L("Show Tunora"), this, [this] {
        // showNormal() brings the window back whether it was hidden or minimised; raise() and
        // activateWindow() then ask for it to be on top and to have the focus.
        m_window->showNormal();
        m_window->raise();
        m_window->activateWindow();
    });
    menu->addAction(L("Quit"), this, [] { Termination::request(); });
    m_tray->setContextMenu(menu);
    m_tray->setToolTip(QStringLiteral("Tunora"));
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick) {
            m_window->showNormal();
            m_window->raise();
            m_window->activateWindow();
        }
    });
    m_tray->show();
    m_controller->setCanHideWindow(true);
}

void ApplicationShell::setUpEditMenu()
{
    auto *edit = new QMenu(L("Edit"), m_window.get());
    m_window->menuBar()->insertMenu(m_window->ui().menuDirectory->menuAction(), edit);
    QAction *preferences = edit->addAction(L("Preferences..."), this, &ApplicationShell::showPreferences);
    preferences->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // On macOS this role moves the entry to the application menu.
    preferences->setMenuRole(QAction::PreferencesRole);
}

void ApplicationShell::startSchedules()
{
    m_schedules = new ScheduleStore(this);
    if (m_directory.kind != DirectoryChoice::Kind::Sample)
        serveKeptSampleStations(); // read after the first directory was opened
    m_recorder->setSchedules(m_schedules);
    const auto sayLater = [this](const QString &title, const QString &sentence) {
        // From an event of its own: never inside the start-up or the change that failed.
        QTimer::singleShot(0, this, [title, sentence] { Dialogs::current().runAlertPanel(title, sentence); });
    };
    if (!m_schedules->loadProblem().isEmpty())
        sayLater(L("The scheduled recordings could not be read."), m_schedules->loadProblem());
    connect(m_schedules, &ScheduleStore::saveFailed, this, [sayLater](const QString &sentence) {
        sayLater(L("The scheduled recordings could not be saved."), sentence);
    });
    // Runs while the application does, the window shown or in the tray.
    m_scheduler = new RecordingScheduler(m_schedules, m_recorder, this);
    connect(m_recorder, &StreamRecorder::stoppedByHand, m_scheduler, &RecordingScheduler::stoppedByHand);
    m_scheduler->start();
}

void ApplicationShell::applyReconnectPreference()
{
    StreamLimits limits = m_tap->limits();
    limits.giveUpMs = UserPreferences::keepTrying() ? -1 : StreamLimits().giveUpMs;
    m_tap->setLimits(limits);
    m_controller->session()->setLimits(limits);
}

PreferencesDialog *ApplicationShell::showPreferences()
{
    auto *dialog = new PreferencesDialog(m_directory, m_window.get());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &PreferencesDialog::directoryChosen, this,
            [this](const DirectoryChoice &choice) { switchDirectory(choice, true); });
    connect(dialog, &PreferencesDialog::notificationsChanged, m_desktop->notifier(), &SongNotifier::setEnabled);
    connect(dialog, &PreferencesDialog::keepTryingChanged, this, &ApplicationShell::applyReconnectPreference);
    connect(dialog, &PreferencesDialog::songsPlayingNowChanged, m_controller, &TunoraController::setSongsShown);
    connect(dialog, &PreferencesDialog::titleWatchRequested, this, &ApplicationShell::showTitleWatch);
    dialog->open();
    return dialog;
}

void ApplicationShell::serveLaunches(SingleInstance *instance, const QStringList &locations)
{
    if (instance) {
        connect(instance, &SingleInstance::activationRequested, this, &ApplicationShell::bringForward);
        connect(instance, &SingleInstance::openRequested, this,
                [this](const QStringList &handed, const QString &activationToken) {
                    bringForward(activationToken);
                    m_controller->openLocations(handed);
                });
    }
    if (!locations.isEmpty())
        QMetaObject::invokeMethod(this, [this, locations] { m_controller->openLocations(locations); },
                                  Qt::QueuedConnection);
}

void ApplicationShell::bringForward(const QString &activationToken)
{
    // Read by the Wayland platform when the window asks for the focus.
    if (!activationToken.isEmpty() && QGuiApplication::platformName().startsWith(QLatin1StringView("wayland")))
        qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
    // Out of the tray or the task bar, keeping it maximised if it was.
    m_window->setWindowState((m_window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
