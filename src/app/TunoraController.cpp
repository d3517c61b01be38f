#include "TunoraController.h"

#include "Dialogs.h"
#include "FileManagerExtensions.h"
#include "InterfaceParser.h"
#include "Localisation.h"
#include "MainWindow.h"
#include "ShoutParser.h"
#include "Station.h"
#include "StreamRecorder.h"
#include "ui_MainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

TunoraController *theController = nullptr;

namespace {

QString recordingsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::MusicLocation)
        + QStringLiteral("/Tunora");
}

} // namespace

TunoraController::TunoraController()
{
    // Registered first: the directory-page parser's host is this controller.
    theController = this;
    m_shoutParser = std::make_unique<ShoutParser>(this);
    m_shoutParser->setDelegate(this);
    m_interfaceBuilder = std::make_unique<InterfaceParser>();
    m_interfaceBuilder->setDelegate(this);
}

TunoraController::~TunoraController()
{
    if (theController == this)
        theController = nullptr;
}

TunoraController *TunoraController::getInstance()
{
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
    serverInfoField = ui.serverInfoField;
    streamFilterField = ui.streamFilterField;
    streamLibraryOV = ui.streamLibraryOV;
    shoutcastStreamTable = ui.shoutcastStreamTable;
    tabView = ui.tabView;
    window = mainWindow;
    nowPlayingField = ui.nowPlayingField;
    mainWindow->setShouldClose([this] { return windowShouldClose(); });
}

void TunoraController::awakeFromNib()
{
    const QString folder = recordingsFolder();
    if (!QFileInfo::exists(folder))
        FileManagerExtensions::createDirectoryAtPathAttributesRecursive(folder, {}, true);
    if (progressField)
        progressField->clear();
}

void TunoraController::setProgressFieldTitle(const QString &title)
{
    if (progressField)
        progressField->setText(title);
}

void TunoraController::applicationDidFinishLaunching()
{
    if (m_interfaceBuilder)
        m_interfaceBuilder->generateInterface();
}

bool TunoraController::applicationShouldTerminate()
{
    if (!StreamRecorder::getInstance()->hasRunningProcess())
        return true;
    const int answer = Dialogs::current().runAlertPanel(
        L("Recording in progress..."), L("Are you sure you want to quit ?"), L("Quit"),
        L("Cancel"));
    return answer == Dialogs::DefaultButton;
}

void TunoraController::applicationWillTerminate()
{
    if (m_currentStation && m_currentStation->isPlaying())
        m_currentStation->stop();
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

bool TunoraController::windowShouldClose()
{
    // Playback and recordings go on; the tray icon (or the task bar) brings the window back.
    if (window) {
        if (m_canHideWindow)
            window->hide();
        else
            window->showMinimized();
    }
    return false;
}
