#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class ApplicationShell;
class SampleDirectoryServer;
class TourDialogs;

// The scripted walk through the running application: front page, the
// donation window, one genre, one search, one station played, one recording
// of it, the station kept in My stations, Preferences, a station that drops
// and comes back (served by the tour itself, so that it can cut it), and
// the stop; with screenshots of each window. Each step
// waits a bounded time; the first step that fails ends the tour, and every
// player and ripper started on the way is stopped before run() returns.
class Tour : public QObject
{
    Q_OBJECT
public:
    Tour(ApplicationShell &shell, TourDialogs &dialogs, const QString &screenshotFolder,
         const QString &recordingsFolder);
    ~Tour() override;

    // 0 when every step passed, 1 otherwise (the failing step is reported).
    int run();

    static constexpr int kStepCount = 10;

private:
    void readFrontPage();
    void showDonationWindow();
    void listGenre();
    void search();
    void searchSongs();
    void playStation();
    void recordStation();
    void keepStationAndShowPreferences();
    void rideOutADrop();
    void stopEverything();
    void stopLeftoverProcesses();

    // Waits until done() holds; throws a step failure naming what did not happen.
    void waitFor(const std::function<bool()> &done, int timeoutMs, const QString &what);
    void hold(int ms);
    void screenshot(QWidget *window, const QString &fileName);
    // The whole screen: said when it cannot be had, never a failure.
    void screenshotOfScreen(QWidget *window, const QString &fileName);
    QString stationListSummary(bool songsFound = false) const;

    ApplicationShell &m_shell;
    TourDialogs &m_dialogs;
    QString m_screenshotFolder;
    QString m_recordingsFolder;
    bool m_interfaceReady = false;
    int m_directoriesShown = 0;
    qint64 m_playerPid = 0;
    // The station that drops: a sample service of the tour's own.
    std::unique_ptr<SampleDirectoryServer> m_droppingStation;
};
