#include "ApplicationShell.h"

#include "DonationController.h"
#include "EmbeddedDirectory.h"
#include "SampleDirectoryServer.h"
#include "Localisation.h"
#include "MainWindow.h"
#include "QtDialogs.h"
#include "StreamRecorder.h"
#include "Termination.h"
#include "TerminationSignal.h"
#include "TunoraController.h"
#include "playerController.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>

ApplicationShell::ApplicationShell()
    : m_dialogs(std::make_unique<QtDialogs>())
{
    Dialogs::install(m_dialogs.get());
}

ApplicationShell::~ApplicationShell()
{
    Termination::setHandler({});
    Dialogs::install(nullptr);
}

void ApplicationShell::start()
{
    // Closing the window hides it; only the quit path ends the application.
    QApplication::setQuitOnLastWindowClosed(false);

    m_embeddedDirectory = EmbeddedDirectory::startIfUnconfigured();
    m_window = std::make_unique<MainWindow>();
    if (m_embeddedDirectory)
        m_window->setWindowTitle(QStringLiteral("Tunora \u2014 ") + L("Sample directory"));
    m_dialogs->setMainWindow(m_window.get());
    m_controller = new TunoraController;
    m_controller->setParent(this);
    m_controller->connectWindow(m_window.get());
    Ui::MainWindow &ui = m_window->ui();
    m_player = new playerController(ui.playButton, ui.ripButton, ui.stopButton, this);
    m_controller->awakeFromNib();
    m_player->awakeFromNib();
    m_donation = new DonationController(this);
    m_recorder = new StreamRecorder(this); // the shared recorder window
    connect(ui.actionPlay, &QAction::triggered, m_player, &playerController::doPlay);
    connect(ui.actionStop, &QAction::triggered, m_player, &playerController::doStop);
    ui.actionPlay->setEnabled(false);
    connect(m_controller, &TunoraController::stationSelectionChanged, ui.actionPlay,
            &QAction::setEnabled);
    connect(ui.actionShowRecorder, &QAction::triggered, m_recorder,
            &StreamRecorder::showRecorderWindow);
    connect(ui.actionNewRecording, &QAction::triggered, m_recorder,
            &StreamRecorder::showNewRecordingPanel);

    Termination::setHandler([this] { m_controller->terminate(); });
    connect(m_window->ui().actionQuit, &QAction::triggered, this, [] { Termination::request(); });
    if (auto *signal = TerminationSignal::install(this))
        connect(signal, &TerminationSignal::terminationRequested, this,
                [] { Termination::request(); });
    setUpTrayIcon();
    // The live song in the window's title and the tray icon's tip.
    const QString idleTitle = m_window->windowTitle();
    connect(m_controller, &TunoraController::nowPlayingChanged, this,
            [this, idleTitle](const NowPlaying &nowPlaying) {
                m_window->setWindowTitle(nowPlaying.windowTitle(idleTitle));
                if (m_tray)
                    m_tray->setToolTip(nowPlaying.line().isEmpty() ? QStringLiteral("Tunora")
                                                                   : nowPlaying.line());
            });

    m_window->show();
    // The donation window and the update check wait for the directory's
    // answer: when it cannot be reached, its alert is the only window on top.
    connect(m_controller, &TunoraController::interfaceReady, m_donation,
            &DonationController::awakeFromNib, Qt::SingleShotConnection);
    m_controller->applicationDidFinishLaunching();
}

void ApplicationShell::setUpTrayIcon()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        m_controller->setCanHideWindow(false);
        return;
    }
    m_tray = new QSystemTrayIcon(QApplication::windowIcon(), this);
    auto *menu = new QMenu(m_window.get());
    menu->addAction(L("Show Tunora"), this, [this] {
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
