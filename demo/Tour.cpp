/*
 * Takes the running program through a fixed series of steps, from reading the front page to
 * stopping all players, and reports each one through TourOutput. run() calls the steps in order; a
 * step works the real widgets and controllers, lets events run in waitFor() or hold(), then checks
 * the outcome and throws StepFailed if it is wrong. Later steps build on what earlier ones leave
 * behind: the search results supply the song to look for, the song search supplies the station to
 * play, and that station is recorded and kept. Signal handlers set up in the constructor feed
 * m_interfaceReady and m_directoriesShown, which the waits read. Whatever the outcome, run() ends
 * by clearing away leftover child processes.
 */
#include "Tour.h"

#include "PreferencesDialog.h"

#include "ApplicationShell.h"
#include "Catalogue.h"
#include "ChildProcesses.h"
#include "DonationController.h"
#include "EventWait.h"
#include "HtmlText.h"
#include "MainWindow.h"
#include "PlayerProcess.h"
#include "RecordLaterDialog.h"
#include "PreferencesDialog.h"
#include "SampleDirectoryServer.h"
#include "Settings.h"
#include "Station.h"
#include "StreamRecorder.h"
#include "Streamripper.h"
#include "TourDialogs.h"
#include "TourOutput.h"
#include "TunoraController.h"
#include "WindowShot.h"
#include "playerController.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

#include <algorithm>
#include <csignal>

using namespace Qt::StringLiterals;

namespace {

const QString kGenre = u"Top 40"_s;
const QString kSearchText = u"Smooth"_s;

// The page and start limits are upper bounds, since a wait returns as soon as its condition holds.
// kPlayMs and kRecordMs are lengths of time that really pass.
constexpr int kPageTimeoutMs = 30000;
constexpr int kStartTimeoutMs = 20000;
constexpr int kPlayMs = 5000;
constexpr int kRecordMs = 20000;
constexpr int kStopTimeoutMs = 15000;
// Allowed once after SIGTERM and once after SIGKILL. With kStopTimeoutMs before them, the clean-up
// waits at most about 15 + 3 + 3 = 21 s.
constexpr int kKillGraceMs = 3000;
// The dropping station's server refuses connections this long after the cut.
constexpr int kAwayMs = 2500;

// Thrown by a step or by the waits inside it, and caught in run() alone. It does not derive from
// std::exception, so a handler for that type would miss it.
struct StepFailed
{
    // Completes the sentence "step 4 of 10 (search) failed: ...", so it starts in lower case and
    // has no full stop.
    QString reason;
};

QString seconds(int ms)
{
    // Integer division drops the fraction: 20000 gives "20 s", but 2500 would give "2 s". Use it
    // for whole seconds only; rideOutADrop() formats its 2.5 s itself.
    return u"%1 s"_s.arg(ms / 1000);
}

// Every regular file below folder, with its size.
QList<QFileInfo> filesBelow(const QString &folder)
{
    QList<QFileInfo> files;
    // Hidden files are asked for explicitly because QDir::Files alone skips them. A folder that
    // does not exist yields an empty list, which recordStation() then reports as nothing written.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        files << it.fileInfo();
    }
    return files;
}

} // namespace

Tour::Tour(ApplicationShell &shell, TourDialogs &dialogs, const QString &screenshotFolder,
           const QString &recordingsFolder)
    : m_shell(shell),
      m_dialogs(dialogs),
      m_screenshotFolder(screenshotFolder),
      m_recordingsFolder(recordingsFolder)
{
    // Connected in the constructor so that a front page read before run() starts is still noticed.
    // The flag is never cleared, so readFrontPage() then goes on without waiting.
    connect(shell.controller(), &TunoraController::interfaceReady, this,
            [this] { m_interfaceReady = true; });
    // A counter rather than a flag, because several steps wait for a new list: each notes the
    // value before its request and waits for a higher one.
    connect(shell.controller(), &TunoraController::directoryShown, this,
            [this] { ++m_directoriesShown; });
}

// Defined here, where SampleDirectoryServer is a complete type, as deleting the server held by
// m_droppingStation requires.
Tour::~Tour() = default;

// Returns 0 when every step passed and 1 when one failed. The first failure ends the series,
// because the later steps need the state that the failed one should have left.
int Tour::run()
{
    struct Step
    {
        QString name;
        std::function<void()> run;
    };
    // The position here gives the number in the failure message, while each step passes its own
    // number to TourOutput::step(), so reordering means changing both. kStepCount must equal the
    // number of entries: with fewer entries, the rest would hold an empty function, and calling
    // that throws std::bad_function_call.
    const Step steps[kStepCount] = {
        {u"front page"_s, [this] { readFrontPage(); }},
        {u"donation window"_s, [this] { showDonationWindow(); }},
        {u"genre"_s, [this] { listGenre(); }},
        {u"search"_s, [this] { search(); }},
        {u"songs playing now"_s, [this] { searchSongs(); }},
        {u"play"_s, [this] { playStation(); }},
        {u"record"_s, [this] { recordStation(); }},
        {u"my stations"_s, [this] { keepStationAndShowPreferences(); }},
        {u"reconnecting"_s, [this] { rideOutADrop(); }},
        {u"stop"_s, [this] { stopEverything(); }},
    };
    int status = 0;
    for (int i = 0; i < kStepCount; ++i) {
        try {
            steps[i].run();
        } catch (const StepFailed &failure) {
            TourOutput::failure(u"step %1 of %2 (%3) failed: %4"_s.arg(i + 1).arg(kStepCount)
                                    .arg(steps[i].name, failure.reason));
            status = 1;
            break;
        }
    }
    // Runs after success and failure alike, so a step that threw halfway need not stop its own
    // player or ripper. It does not alter the status.
    stopLeftoverProcesses();
    if (status == 0)
        TourOutput::line(u"Tour finished: every step passed."_s);
    return status;
}

// Returns normally only if done() came true in time; otherwise it throws StepFailed with "what" in
// the message, so that text must read well after "waiting until". done() is called repeatedly,
// also once the loop has ended, so it must bear being asked again.
void Tour::waitFor(const std::function<bool()> &done, int timeoutMs, const QString &what)
{
    // An error the program shows meanwhile ends the wait at once.
    const int alerts = m_dialogs.criticalAlertCount();
    // Compared with the count at the start, so an alert raised before this wait does not end it.
    // With 1 alert beforehand, only a second one counts.
    const auto alerted = [&] { return m_dialogs.criticalAlertCount() > alerts; };
    const auto result = EventWait::until([&] { return done() || alerted(); }, timeoutMs);
    // An alert ends the loop with Result::Done just as success does, so the two are told apart
    // here. If the condition holds as well, it wins and the alert is ignored.
    if (alerted() && !done())
        throw StepFailed{u"the program reported \"%1\" while waiting until %2"_s
                             .arg(m_dialogs.lastCriticalAlert(), what)};
    if (result == EventWait::Result::Interrupted)
        throw StepFailed{u"the program was asked to quit while waiting until %1"_s.arg(what)};
    if (result == EventWait::Result::TimedOut)
        throw StepFailed{u"gave up after %1 waiting until %2"_s.arg(seconds(timeoutMs), what)};
}

// For time that must simply pass. Unlike waitFor() it does not look at alerts, so callers check
// the state themselves afterwards.
void Tour::hold(int ms)
{
    if (!EventWait::pause(ms))
        throw StepFailed{u"the program was asked to quit"_s};
}

// The picture is part of what the tour must deliver, so failing to save it fails the step.
void Tour::screenshot(QWidget *window, const QString &fileName)
{
    const QString path = QDir(m_screenshotFolder).absoluteFilePath(fileName);
    const WindowShot::Result shot = WindowShot::save(window, path);
    if (!shot.saved)
        throw StepFailed{u"no screenshot %1: %2"_s.arg(fileName, shot.error)};
    TourOutput::detail(u"Saved %1 (%2x%3, %4)."_s.arg(path).arg(shot.width).arg(shot.height)
                           .arg(shot.how));
}

// A picture of the whole screen is optional: failure is only reported and the step goes on, unlike
// in screenshot().
void Tour::screenshotOfScreen(QWidget *window, const QString &fileName)
{
    const QString path = QDir(m_screenshotFolder).absoluteFilePath(fileName);
    const WindowShot::Result shot = WindowShot::saveScreen(window, path);
    if (!shot.saved) {
        TourOutput::detail(u"No picture of the whole screen: %1."_s.arg(shot.error));
        return;
    }
    TourOutput::detail(u"Saved %1 (%2x%3, the whole screen %4)."_s.arg(path).arg(shot.width).arg(shot.height)
                           .arg(shot.how));
}

// Describes at most the first three rows, joined by "; ", for example "Smooth FM" (120 listeners,
// 128 kbit/s). A null or empty list gives an empty string.
QString Tour::stationListSummary(bool songsFound) const
{
    // A song search's rows say where they were found where others give their audience.
    const QString row = songsFound ? u"\"%1\" (found in %2, %3 kbit/s)"_s : u"\"%1\" (%2 listeners, %3 kbit/s)"_s;
    const auto &list = m_shell.controller()->shoutcastDirectory();
    QStringList names;
    for (qsizetype i = 0; list && i < list->size() && i < 3; ++i)
        names << row.arg(HtmlText::decodeEntities(list->at(i).streamDescription), list->at(i).streamUsage)
                     .arg(list->at(i).bitrate);
    return names.join(u"; "_s);
}

void Tour::readFrontPage()
{
    TourOutput::step(1, kStepCount, u"Reading the directory's front page from %1"_s
                                        .arg(Settings::directoryBaseURL()));
    waitFor([this] { return m_interfaceReady; }, kPageTimeoutMs, u"the front page was read"_s);
    TunoraController *controller = m_shell.controller();
    Ui::MainWindow &ui = m_shell.mainWindow()->ui();
    // The array pointer may still be null, which counts as no genres. The quick menu is checked
    // too because listGenre() picks from it.
    const qsizetype genres = controller->allGenresArray() ? controller->allGenresArray()->size() : 0;
    if (genres == 0 || ui.quickGenre->count() == 0)
        throw StepFailed{u"the front page gave no genres"_s};
    TourOutput::detail(u"Window \"%1\": %2 genres in the tree, %3 quick genres; %4."_s
                           .arg(m_shell.mainWindow()->windowTitle())
                           .arg(genres)
                           .arg(ui.quickGenre->count())
                           .arg(ui.serverInfoField->text().simplified()));
}

void Tour::showDonationWindow()
{
    TourOutput::step(2, kStepCount, u"The donation window shown at start-up"_s);
    QWidget *window = m_shell.donation()->window();
    // Taken before notnow(), which closes the window.
    screenshot(window, u"donation-window.png"_s);
    // As a first-time user would: not now. It then no longer covers the main window.
    m_shell.donation()->notnow();
    waitFor([window] { return !window->isVisible(); }, kStopTimeoutMs,
            u"the donation window closed"_s);
    TourOutput::detail(u"Closed it with \"Not now\"."_s);
}

void Tour::listGenre()
{
    QComboBox *menu = m_shell.mainWindow()->ui().quickGenre;
    // "Top 40" where the directory has it, else its first quick genre (an
    // open directory names its own).
    const int index = menu->findText(kGenre) >= 0 ? menu->findText(kGenre) : (menu->count() > 1 ? 1 : 0);
    // Without "Top 40", a menu of five entries gives index 1 and a menu of one gives index 0. An
    // empty menu also gives 0, whose text is empty, and that is caught below.
    const QString genre = menu->itemText(index);
    TourOutput::step(3, kStepCount, u"Listing the genre \"%1\" from the quick-genre menu"_s.arg(genre));
    if (genre.isEmpty())
        throw StepFailed{u"the quick-genre menu is empty"_s};
    menu->setCurrentIndex(index);
    // Noted before the request is made. If it were read afterwards, a list shown during the call
    // would already be counted and the wait would run until it timed out. The searches below
    // follow the same order.
    const int shown = m_directoriesShown;
    m_shell.controller()->jumpToGenre(menu->itemText(index));
    waitFor([&] { return m_directoriesShown > shown; }, kPageTimeoutMs,
            u"the genre's stations were listed"_s);
    const auto &list = m_shell.controller()->shoutcastDirectory();
    // The signal says that a list was shown, not that it has rows, so an empty result is checked
    // for separately.
    if (!list || list->isEmpty())
        throw StepFailed{u"no station listed for \"%1\" (%2)"_s.arg(
            genre, m_shell.mainWindow()->ui().progressField->text())};
    TourOutput::detail(u"%1 stations, most listened first: %2."_s.arg(list->size())
                           .arg(stationListSummary()));
    screenshot(m_shell.mainWindow(), u"main-window.png"_s);
}

void Tour::search()
{
    TourOutput::step(4, kStepCount, u"Searching the directory for \"%1\""_s.arg(kSearchText));
    Ui::MainWindow &ui = m_shell.mainWindow()->ui();
    ui.searchField->setText(kSearchText);
    const int shown = m_directoriesShown;
    // What Return in the search field does.
    m_shell.controller()->searchStream(ui.searchField->text());
    waitFor([&] { return m_directoriesShown > shown; }, kPageTimeoutMs,
            u"the search results were listed"_s);
    const auto &list = m_shell.controller()->shoutcastDirectory();
    if (!list || list->isEmpty())
        throw StepFailed{u"the search found nothing (%1)"_s.arg(ui.progressField->text())};
    TourOutput::detail(u"%1 stations found: %2."_s.arg(list->size()).arg(stationListSummary()));
}

void Tour::searchSongs()
{
    // Who plays the song of the first station found: the sample's own
    // Icecast directory, My stations and the list shown are looked in.
    const auto &found = m_shell.controller()->shoutcastDirectory();
    // Taken as a decoded copy before the new search replaces the list it came from. A missing or
    // empty list gives an empty song, which fails the step below.
    const QString song = found && !found->isEmpty() ? HtmlText::decodeEntities(found->at(0).currentSong) : QString();
    if (song.isEmpty())
        throw StepFailed{u"the first station found names no song"_s};
    // "Artist - Title" gives "Title", and "A - B - C" gives "C". A text without " - " is used
    // whole.
    const QString text = song.section(u" - "_s, -1); // its title
    TourOutput::step(5, kStepCount, u"Songs playing now: who plays \"%1\""_s.arg(text));
    Ui::MainWindow &ui = m_shell.mainWindow()->ui();
    ui.searchModePopUp->setCurrentIndex(1);
    ui.searchField->setText(text);
    const int shown = m_directoriesShown;
    m_shell.controller()->searchAsAsked(ui.searchField->text());
    waitFor([&] { return m_directoriesShown > shown; }, kPageTimeoutMs, u"the stations playing it were listed"_s);
    const auto &list = m_shell.controller()->shoutcastDirectory();
    if (!list || list->isEmpty())
        throw StepFailed{u"nobody plays it (%1)"_s.arg(ui.progressField->text())};
    TourOutput::detail(u"%1 %2."_s.arg(ui.progressField->text(), stationListSummary(true)));
    // The search box stays in this mode: the later pictures show this list.
    screenshot(m_shell.mainWindow(), u"song-search.png"_s);
}

void Tour::playStation()
{
    TourOutput::step(6, kStepCount, u"Playing the first station found, with null audio"_s);
    TunoraController *controller = m_shell.controller();
    Ui::MainWindow &ui = m_shell.mainWindow()->ui();
    QTableView *table = ui.shoutcastStreamTable;
    // ClearAndSelect with Rows leaves row 0 as the whole selection, whatever was selected before.
    // The current index is set as well, since Qt keeps it apart from the selection.
    table->selectionModel()->select(table->model()->index(0, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table->setCurrentIndex(table->model()->index(0, 0));
    if (!controller->selectedStation())
        throw StepFailed{u"selecting the first row selected no station"_s};
    ui.playButton->click();

    // Tested from the outside in, because the station and its process can each still be null while
    // the player starts. It is used again after the hold.
    const auto playing = [controller] {
        const std::shared_ptr<Station> station = controller->currentStation();
        return station && station->isPlaying() && station->playerProcess()
            && station->playerProcess()->isRunning();
    };
    waitFor(playing, kStartTimeoutMs, u"the player was running"_s);
    const std::shared_ptr<Station> station = controller->currentStation();
    // Kept for stopEverything(), which looks for this process id among the running children.
    // rideOutADrop() replaces it when another player takes over.
    m_playerPid = station->playerProcess()->processId();
    TourOutput::detail(u"mplayer (pid %1) plays %2; the window says \"%3\"."_s
                           .arg(m_playerPid)
                           .arg(station->streams().value(0), ui.nowPlayingField->text()));
    // A player may start and then die soon after, so the same condition must still hold 5 s later.
    hold(kPlayMs);
    if (!playing())
        throw StepFailed{u"the player stopped within %1 of starting"_s.arg(seconds(kPlayMs))};
    TourOutput::detail(u"Still playing after %1."_s.arg(seconds(kPlayMs)));
}

void Tour::recordStation()
{
    TourOutput::step(7, kStepCount, u"Recording the selected station for %1 with the Rip button"_s
                                        .arg(seconds(kRecordMs)));
    StreamRecorder *recorder = m_shell.recorder();
    // Counted before doRip(), so that growth shows a new entry and back() can be taken as the
    // recording just started. The pointer is used until the end of this method, so the recorder
    // must keep the entry after it has ended.
    const std::size_t before = recorder->streams().size();
    m_shell.player()->doRip();
    waitFor([&] { return recorder->streams().size() > before; }, kStartTimeoutMs,
            u"a recording was started"_s);
    Streamripper *recording = recorder->streams().back();
    QElapsedTimer started;
    started.start();
    // Ending counts as well, so that a ripper that dies early is reported at once with its own
    // message instead of after the full timeout.
    waitFor([recording] { return recording->hasEnded() || !recording->size().isEmpty(); },
            kStartTimeoutMs, u"the ripper reported recorded bytes"_s);
    if (recording->hasEnded())
        throw StepFailed{u"the ripper ended at once (%1)"_s.arg(
            recording->errorMessage().isEmpty() ? u"no message"_s : recording->errorMessage())};
    TourOutput::detail(u"streamripper records \"%1\" into %2."_s.arg(recording->streamName().trimmed(),
                                                                     m_recordingsFolder));
    // The wait for the first bytes counts towards the 20 s: if they took 3 s, 17 s are left. qMax
    // keeps the rest from going negative when that wait used up the time.
    hold(int(qMax<qint64>(0, kRecordMs - started.elapsed())));
    if (recording->hasEnded() || recording->state() != Streamripper::kRunning)
        throw StepFailed{u"the recording ended before %1 (%2)"_s.arg(
            seconds(kRecordMs), recording->errorMessage())};
    const RecordingStatusText status = recording->currentState();
    TourOutput::detail(u"After %1 the recorder window says \"%2\" / \"%3\"."_s.arg(
                               seconds(kRecordMs), status.firstLine.trimmed(),
                               status.secondLine.trimmed()));
    // Both pictures come before killProcesses(), while the window still shows a recording in
    // progress.
    screenshot(recorder->recordWindow(), u"recorder-window.png"_s);
    screenshotOfScreen(recorder->recordWindow(), u"screen-recording.png"_s);

    recorder->killProcesses();
    waitFor([recording] { return recording->hasEnded(); }, kStopTimeoutMs,
            u"the ripper had stopped"_s);
    // Being stopped on request must not count as a failure; an error reported by the ripper itself
    // does.
    if (recording->hasFailed())
        throw StepFailed{u"the ripper reported a failure: %1"_s.arg(recording->errorMessage())};
    qint64 bytes = 0;
    QStringList names;
    // Adds up everything below the folder, so the figures describe this recording only if the
    // folder was empty to begin with. The total size decides, not the number of files: empty files
    // alone fail the step.
    for (const QFileInfo &file : filesBelow(m_recordingsFolder)) {
        bytes += file.size();
        names << QDir(m_recordingsFolder).relativeFilePath(file.filePath());
    }
    if (bytes == 0)
        throw StepFailed{u"nothing was written to %1"_s.arg(m_recordingsFolder)};
    TourOutput::detail(u"Stopped the recording: %1 bytes in %2 (%3)."_s.arg(bytes)
                           .arg(names.size())
                           .arg(names.join(u", "_s)));
}

void Tour::keepStationAndShowPreferences()
{
    TourOutput::step(8, kStepCount, u"Keeping the station in My stations (Ctrl+D), then Edit \u2192 Preferences"_s);
    Ui::MainWindow &ui = m_shell.mainWindow()->ui();
    const int before = ui.myStreamTable->model()->rowCount();
    ui.actionAddToMyStations->trigger();
    waitFor([&] { return ui.myStreamTable->model()->rowCount() > before; }, kStartTimeoutMs,
            u"the station was in My stations"_s);
    ui.tabView->setCurrentWidget(ui.personalTab);
    TourOutput::detail(u"My stations holds %1 station(s)."_s.arg(ui.myStreamTable->model()->rowCount()));
    screenshot(m_shell.mainWindow(), u"my-stations.png"_s);
    // Back to the directory's tab, whose selected row the Record Later action below works on.
    ui.tabView->setCurrentWidget(ui.shoutcastTab);

    // Record Later, from the selected row's Play menu.
    TunoraController *controller = m_shell.controller();
    controller->recordLaterAction()->trigger();
    QPointer<RecordLaterDialog> later;
    waitFor(
        [&] {
            // The action hands back no dialog, so it is looked for among the top-level windows.
            // This relies on trigger() returning while the dialog is open. QPointer turns null
            // should the dialog be deleted.
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (auto *dialog = qobject_cast<RecordLaterDialog *>(window); dialog && dialog->isVisible())
                    later = dialog;
            }
            return !later.isNull();
        },
        kStartTimeoutMs, u"the Record Later window was shown"_s);
    screenshot(later, u"record-later.png"_s);
    // Closed so that it is not in the way of the Preferences pictures that follow.
    later->reject();

    QPointer<PreferencesDialog> preferences = m_shell.showPreferences();
    // The pointer is tested first, as it becomes null if the dialog is deleted during the wait.
    waitFor([&] { return preferences && preferences->isVisible(); }, kStartTimeoutMs,
            u"the Preferences window was shown"_s);
    screenshot(preferences, u"preferences.png"_s);
    screenshotOfScreen(preferences, u"screen-preferences.png"_s);
    preferences->reject();
}

void Tour::rideOutADrop()
{
    TourOutput::step(9, kStepCount, u"A station that drops and comes back: reconnecting, then playing on"_s);
    // Held in a member rather than a local: the station goes on playing from this server after the
    // method returns, until stopEverything() presses Stop.
    m_droppingStation = std::make_unique<SampleDirectoryServer>();
    if (!m_droppingStation->listen())
        throw StepFailed{u"the tour's own sample service could not listen on 127.0.0.1"_s};
    const int id = m_droppingStation->catalogue().stations().constFirst().id;
    const QString address = m_droppingStation->streamUrls(id).constFirst();
    TunoraController *controller = m_shell.controller();
    Ui::MainWindow &ui = m_shell.mainWindow()->ui();
    // Only the start is compared, because the text goes on with changing parts such as the time
    // away, "(0:00)".
    const auto says = [&ui](const QString &text) { return ui.progressField->text().startsWith(text); };
    // As Open Location plays a typed address, in place of the station playing.
    const std::shared_ptr<Station> before = controller->currentStation();
    controller->playAddress(address);
    // The text alone could still belong to the station played before, hence the comparison with
    // it. Holding that station in "before" also keeps its address from being reused by the new
    // one, which would make the two look equal.
    const auto playing = [&] {
        const std::shared_ptr<Station> station = controller->currentStation();
        return says(u"Playing"_s) && station && station != before && station->playerProcess()
            && station->playerProcess()->isRunning();
    };
    waitFor(playing, kStartTimeoutMs, u"the tour's station was playing"_s);
    // Both pointers were found non-null by the condition just met, and no events have run since.
    const qint64 player = controller->currentStation()->playerProcess()->processId();
    TourOutput::detail(u"mplayer (pid %1) plays %2."_s.arg(player).arg(address));

    // The server dies and refuses connections for a while, as one that restarts.
    m_droppingStation->refuseFor(kAwayMs);
    // The refusal is set up first, so that a quick reconnection attempt already meets it. A count
    // of 0 means nobody was listening, so there would be no drop to recover from.
    if (m_droppingStation->cutStreams() == 0)
        throw StepFailed{u"the tour's station had no stream to cut"_s};
    // kAwayMs has to stay well above one second: at 2500 ms the count can leave "(0:00)" before
    // the server accepts connections again. With a shorter absence the station might return first
    // and the second wait would time out.
    waitFor([&] { return says(u"Reconnecting"_s); }, kStartTimeoutMs, u"the window said it was reconnecting"_s);
    // Once the time away counts a second or more.
    waitFor([&] { return says(u"Reconnecting"_s) && !ui.progressField->text().endsWith(u"(0:00)"_s); },
            kStartTimeoutMs, u"the station had been away a second"_s);
    TourOutput::detail(u"The server cut the stream and refuses for %1 s; the window says \"%2\"."_s
                           .arg(kAwayMs / 1000.0)
                           .arg(ui.progressField->text()));
    screenshot(m_shell.mainWindow(), u"reconnecting.png"_s);

    // Uses the longer page timeout, because the rest of the refusal and further attempts to
    // connect both fall into this wait.
    waitFor([&] { return says(u"Playing"_s); }, kPageTimeoutMs, u"the station played again"_s);
    const qint64 after = controller->currentStation()->playerProcess()->processId();
    // Either outcome passes: the player may have survived the drop or been replaced. The id is
    // stored afterwards so that the last step watches the right process.
    TourOutput::detail(after == player ? u"Back: the window says \"%1\", the same mplayer (pid %2) plays on."_s
                                             .arg(ui.progressField->text())
                                             .arg(player)
                                       : u"Back: the window says \"%1\", with a new mplayer (pid %2)."_s
                                             .arg(ui.progressField->text())
                                             .arg(after));
    m_playerPid = after;
}

void Tour::stopEverything()
{
    TourOutput::step(10, kStepCount, u"Stopping the station with the Stop button"_s);
    m_shell.mainWindow()->ui().stopButton->click();
    const qint64 pid = m_playerPid;
    // Ended processes not yet reaped are left out of running(), so the player counts as gone once
    // it has exited.
    const auto playerGone = [pid] {
        const QList<ChildProcesses::Process> running = ChildProcesses::running();
        return std::none_of(running.cbegin(), running.cend(),
                            [pid](const ChildProcesses::Process &p) { return p.pid == pid; });
    };
    // Waiting for the player first and for all children second makes the failure message tell
    // which of them stayed.
    waitFor(playerGone, kStopTimeoutMs, u"the player had ended"_s);
    waitFor([] { return ChildProcesses::running().isEmpty(); }, kStopTimeoutMs,
            u"no player or ripper was left running"_s);
    TourOutput::detail(u"The player has ended; no player or ripper is left running."_s);
}

// Goes from gentle to forceful: the program's own stop calls, then SIGTERM, then SIGKILL, each
// followed by a wait. After a full tour there is normally nothing left and it returns at once.
void Tour::stopLeftoverProcesses()
{
    if (ChildProcesses::running().isEmpty())
        return;
    // A step failed or was cut short: take the program's own ways out first.
    TourOutput::line(u"Stopping what is still running: %1."_s.arg(
        ChildProcesses::describe(ChildProcesses::running())));
    m_shell.controller()->stopCurrentStation();
    m_shell.recorder()->killProcesses();
    const auto none = [] { return ChildProcesses::running().isEmpty(); };
    // settle() rather than waitFor(), because this must work after a quit request, when until()
    // returns at once, and because it must not throw outside the try block in run().
    if (EventWait::settle(none, kStopTimeoutMs))
        return;
    // The list is read afresh before each signal, so that processes that ended during the wait are
    // not signalled by an id that may have been given to another.
    QList<ChildProcesses::Process> left = ChildProcesses::running();
    TourOutput::line(u"Ending what did not stop when asked: %1."_s.arg(ChildProcesses::describe(left)));
    ChildProcesses::signalAll(left, SIGTERM);
    if (EventWait::settle(none, kKillGraceMs))
        return;
    ChildProcesses::signalAll(ChildProcesses::running(), SIGKILL);
    // The result is not used, as nothing stronger than SIGKILL remains. The wait gives the
    // processes time to disappear before run() returns.
    EventWait::settle(none, kKillGraceMs);
}
