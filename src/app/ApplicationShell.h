#pragma once

#include "DirectoryChoice.h"
#include "NowPlaying.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class DesktopIntegration;
class DirectorySource;
class DirectoryMenu;
class DonationController;
class ListeningControls;
class MainWindow;
class PreferencesDialog;
class QSystemTrayIcon;
class RecordingScheduler;
class SampleDirectoryServer;
class ScheduleStore;
class StationIcons;
class StreamRecorder;
class TitleWatchRunner;
class TitleWatchWindow;
class WatchList;
class StreamTap;
class QtDialogs;
class SingleInstance;
class TunoraController;
class playerController;

// Builds the running application: the dialogs, the main window, the
// controller and its helpers, the tray icon, and the one quit path that the
// Quit command, the tray and SIGTERM all take.
class ApplicationShell : public QObject
{
    Q_OBJECT
public:
    ApplicationShell();
    ~ApplicationShell() override;

    // Loads the window and wakes its objects, then launches on the directory
    // the choice names (the command line's --directory, else the
    // environment, the stored choice or the default).
    void start(const DirectoryChoice &directory = DirectoryChoice::current());
    // Browses another directory from now on. One the user chose while the
    // program runs is tried first: it replaces the one browsed, and is
    // stored, only once its front page is in; one that cannot be reached is
    // said so and changes nothing. Otherwise (the start, the fatal alert's
    // sample) it is browsed at once and not stored.
    void switchDirectory(const DirectoryChoice &directory, bool chosenByUser);

    MainWindow *mainWindow() const { return m_window.get(); }
    TunoraController *controller() const { return m_controller; }
    playerController *player() const { return m_player; }
    DonationController *donation() const { return m_donation; }
    StreamRecorder *recorder() const { return m_recorder; }
    // The recordings scheduled for later, and what starts them on time.
    ScheduleStore *schedules() const { return m_schedules; }
    RecordingScheduler *scheduler() const { return m_scheduler; }
    // The one stream tap that the player and the recorder share.
    StreamTap *streamTap() const { return m_tap; }
    ListeningControls *listening() const { return m_listening; }
    DesktopIntegration *desktop() const { return m_desktop; }
    // The stations' icons the tables and the desktop show.
    StationIcons *stationIcons() const { return m_icons; }
    // Edit → Preferences: the window, open and not modal; it goes when closed.
    PreferencesDialog *showPreferences();
    // The watched titles, and the watch that runs on them.
    WatchList *watchList() const { return m_watches; }
    TitleWatchRunner *titleWatch() const { return m_titleWatch; }
    // Preferences' "Watched Titles...": one window, brought forward.
    TitleWatchWindow *showTitleWatch();

    // Opens the locations the command line names (playlist files, station
    // addresses) once the window is up, and from now on what later starts
    // hand over to the instance: the window comes forward, then they open.
    void serveLaunches(SingleInstance *instance, const QStringList &locations);

private:
    void setUpTitleWatch();
    // The window icon, the tray icon and the title watch's probes, once
    // the window is on screen.
    void finishStart();
    void setUpTrayIcon();
    void setUpEditMenu();
    // How long a dropped station is waited for, as Preferences has it.
    void applyReconnectPreference();
    // The schedules kept, listed in the recorder window and run from now on.
    void startSchedules();
    void showNowPlaying(const NowPlaying &nowPlaying);
    // The directory browsed from now on, its front page already in or not.
    void browse(const DirectoryChoice &directory, std::unique_ptr<DirectorySource> source, bool frontPageLoaded);
    void tryDirectory(const DirectoryChoice &directory, std::unique_ptr<DirectorySource> source);
    // While another directory is browsed, the stations kept from the sample
    // (My stations, the history, the schedules) are served by a service of
    // its own, started when one is kept.
    void serveKeptSampleStations();
    void triedDirectoryFailed(const QString &reason);
    // Takes away "Opening NAME…", unless something else has been said since.
    void endTryingMessage();
    // Shows the window, raised and active; the token (Wayland's) lets it take the focus.
    void bringForward(const QString &activationToken);

    std::unique_ptr<QtDialogs> m_dialogs;
    std::unique_ptr<MainWindow> m_window;
    TunoraController *m_controller = nullptr;
    playerController *m_player = nullptr;
    DonationController *m_donation = nullptr;
    StreamRecorder *m_recorder = nullptr;
    ScheduleStore *m_schedules = nullptr;
    RecordingScheduler *m_scheduler = nullptr;
    StreamTap *m_tap = nullptr;
    StationIcons *m_icons = nullptr;
    QSystemTrayIcon *m_tray = nullptr;
    ListeningControls *m_listening = nullptr;
    DesktopIntegration *m_desktop = nullptr;
    WatchList *m_watches = nullptr;
    TitleWatchRunner *m_titleWatch = nullptr;
    QPointer<TitleWatchWindow> m_titleWatchWindow;
    DirectoryMenu *m_directoryMenu = nullptr;
    DirectoryChoice m_directory;
    // A directory the user chose, asked for its front page before it replaces m_directory.
    std::unique_ptr<DirectorySource> m_tried;
    DirectoryChoice m_triedChoice;
    QString m_triedBase; // the classic directory address it needs, once browsed
    QString m_tryingMessage; // said in the status bar while m_tried is asked
    std::unique_ptr<SampleDirectoryServer> m_keptSample; // see serveKeptSampleStations()
    QString m_idleTitle;
    bool m_started = false; // finishStart() has run
};
