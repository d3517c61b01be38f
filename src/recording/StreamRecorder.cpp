/*
 * Owns the recordings and the two windows that start and show them. A start by hand becomes a
 * Starter, a function still lacking its folder; beginFolderSheet() asks for the folder and
 * startInFolder() runs the Starter and lists the result. startRecording() skips the sheet and adds
 * to the same list. After each change of m_streams, reloadInfo() must run: it updates the summary
 * and the table and starts or ends the refresh timer. Recordings move from m_streams to m_cleared
 * when cleared, and stopAllThen() waits for both lists.
 */
#include "StreamRecorder.h"

#include "Dialogs.h"
#include "HttpStream.h"
#include "Localisation.h"
#include "RecordLaterDialog.h"
#include "RecordableAddress.h"
#include "RecordingFactory.h"
#include "RecordingFolderChoice.h"
#include "RecordingStateDelegate.h"
#include "RecordingSummary.h"
#include "RecordingTableModel.h"
#include "ScheduleListPanel.h"
#include "ScheduleStore.h"
#include "Station.h"
#include "StreamTap.h"
#include "Streamripper.h"
#include "ui_NewRecordingPanel.h"
#include "ui_RecorderWindow.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QPointer>
#include <QShortcut>
#include <QTimer>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Set by each constructor, so a newer recorder replaces an older one here. The destructor clears
// it only if it still points to the object being destroyed.
StreamRecorder *theStreamRecorder = nullptr;

constexpr int kStopColumnWidth = 28;

} // namespace

// The stop image lives in a resource file of this static library.
static void initRecordingResources()
{
    // The macro must be used outside any namespace, hence a plain static function. Without the
    // call, the linker may leave a static library's resources out of the program.
    Q_INIT_RESOURCE(recording);
}

StreamRecorder::StreamRecorder(QObject *parent)
    : QObject(parent)
    , m_recordWindow(std::make_unique<QWidget>())
    , m_windowUi(std::make_unique<Ui::RecorderWindow>())
    , m_newRecord(std::make_unique<QDialog>())
    , m_panelUi(std::make_unique<Ui::NewRecordingPanel>())
{
    initRecordingResources();
    m_windowUi->setupUi(m_recordWindow.get());
    m_panelUi->setupUi(m_newRecord.get());

    m_model = new RecordingTableModel(m_streams, this);
    QTableView *table = m_windowUi->recordTable;
    table->setModel(m_model);

    // The state column shows two lines; the stop column is a narrow button cell.
    auto *delegate = new RecordingStateDelegate(table);
    // Columns are looked up by identifier, so the code here does not depend on their order in the
    // model.
    const int stateColumn = RecordingTableModel::columnWithIdentifier(u"STATE"_s);
    const int stopColumn = RecordingTableModel::columnWithIdentifier(u"STOP"_s);
    table->setItemDelegateForColumn(stateColumn, delegate);
    table->horizontalHeader()->setSectionResizeMode(stateColumn, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(stopColumn, QHeaderView::Fixed);
    table->horizontalHeader()->resizeSection(stopColumn, kStopColumnWidth);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // All rows share one fixed height, taken from the delegate with an empty option and an invalid
    // index. Its sizeHint() must therefore answer without looking at a recording.
    table->verticalHeader()->setDefaultSectionSize(
        delegate->sizeHint(QStyleOptionViewItem(), QModelIndex()).height());
    connect(table, &QAbstractItemView::clicked, this, [this, stopColumn](const QModelIndex &index) {
        if (index.column() == stopColumn)
            stopRecordingAtRow(index.row());
    });
    // The panel closes on Escape as every dialog does; the window likewise.
    auto *closeWindow = new QShortcut(QKeySequence(Qt::Key_Escape), m_recordWindow.get());
    connect(closeWindow, &QShortcut::activated, m_recordWindow.get(), &QWidget::close);

    // Shown only while the typed address is refused.
    m_panelUi->messageField->hide();
    // textEdited comes from the user's typing alone, not from clear() or setText() in code.
    connect(m_panelUi->urlField, &QLineEdit::textEdited, m_panelUi->messageField, &QWidget::hide);

    connect(m_windowUi->clearButton, &QPushButton::clicked, this, &StreamRecorder::clear);
    connect(m_windowUi->newRecordingButton, &QPushButton::clicked, this,
            &StreamRecorder::showNewRecordingPanel);
    connect(m_panelUi->recordButton, &QPushButton::clicked, this, &StreamRecorder::recordWithURL);
    connect(m_panelUi->cancelButton, &QPushButton::clicked, m_newRecord.get(), &QDialog::reject);

    m_windowUi->sumfield->setText(RecordingSummary::text(0));
    theStreamRecorder = this;
}

StreamRecorder::~StreamRecorder()
{
    if (theStreamRecorder == this)
        theStreamRecorder = nullptr;
    // The view goes before the list it shows.
    m_recordWindow.reset();
}

StreamRecorder *StreamRecorder::getInstance()
{
    // The constructor registers the new object itself as well. It has no parent, so nothing here
    // deletes it.
    if (!theStreamRecorder)
        theStreamRecorder = new StreamRecorder;
    return theStreamRecorder;
}

// std::exchange() marks the window as placed and gives the earlier value, so the centring happens
// on the first call and later calls only pull the window back onto the screen.
void StreamRecorder::showRecorderWindow()
{
    // Left to itself it may open where the window manager likes, partly
    // below the screen's bottom: it opens over the window it came from,
    // whole, and stays on the screen whenever it comes back.
    if (!std::exchange(m_recordWindowPlaced, true))
        WindowPlacement::centreOver(m_recordWindow.get(), QApplication::activeWindow());
    else
        WindowPlacement::keepOnScreen(m_recordWindow.get());
    m_recordWindow->show();
    WindowPlacement::keepOnScreen(m_recordWindow.get()); // its frame is known now
    m_recordWindow->raise();
    m_recordWindow->activateWindow();
}

void StreamRecorder::showNewRecordingPanel()
{
    m_newRecord->show();
    m_newRecord->raise();
    m_newRecord->activateWindow();
    m_panelUi->urlField->setFocus();
}

void StreamRecorder::setStreamTap(StreamTap *tap)
{
    // Held in a QPointer, which turns null when the tap is destroyed; recordings started after
    // that get no tap.
    m_tap = tap;
}

StreamTap *StreamRecorder::streamTap() const
{
    return m_tap;
}

void StreamRecorder::recordStation(Station *station)
{
    // The station's first address as the resolution or its playlist gave
    // it, through the factory with the tap or without: an HLS one to ffmpeg.
    if (station && !station->addresses().isEmpty()) {
        recordAddress(station->addresses().constFirst(), station->description());
        return;
    }
    // Without addresses the first plain stream is used. If there is none either, url stays empty,
    // the Starter is null, and startInFolder() ends after the folder has been chosen.
    std::optional<QString> url;
    if (station && !station->streams().isEmpty())
        url = station->streams().constFirst();
    beginFolderSheet(ripperStarter(url));
}

void StreamRecorder::recordAddress(const StreamAddress &address, const QString &stationName)
{
    // The address and name are copied because the sheet may answer long after this call. The tap
    // is the one set now, even if another is set while the sheet is open; as a copied QPointer it
    // reads as null if the tap goes in the meantime.
    beginFolderSheet([address, stationName, tap = m_tap](const QString &folder, QString *why) {
        return RecordingFactory::create(address, stationName, folder, why, tap);
    });
}

void StreamRecorder::recordWithURL()
{
    // The returned address is what gets recorded, not the text as typed. Nothing is returned for
    // text that is refused, and the panel then stays open with its message.
    const std::optional<QString> address = RecordableAddress::recordable(m_panelUi->urlField->text());
    if (!address) {
        m_panelUi->messageField->setText(L("This is not a stream address."));
        m_panelUi->messageField->show();
        bringPanelToFront();
        return;
    }
    m_panelUi->messageField->hide();
    beginFolderSheet(ripperStarter(*address));
}

StreamRecorder::Starter StreamRecorder::ripperStarter(const std::optional<QString> &url) const
{
    // An empty std::function stands for "nothing to record"; startInFolder() tests for it before
    // calling.
    if (!url)
        return nullptr;
    // Decided where every recording is: through the tap when it can take the address.
    return [url = *url, tap = m_tap](const QString &folder, QString *why) {
        return RecordingFactory::create({QUrl(url), false, QString()}, QString(), folder, why, tap);
    };
}

void StreamRecorder::beginFolderSheet(const Starter &start)
{
    // The sheet's answer can come after the recorder has been destroyed; the guarded pointer then
    // turns it into a no-op.
    QPointer<StreamRecorder> self(this);
    Dialogs::current().beginFolderSheet(L("Choose a Folder for Recordings"),
                                        RecordingFolderChoice::startFolder(),
                                        [self, start](int returnCode, const QString &folder) {
                                            if (self)
                                                self->startInFolder(returnCode, folder, start);
                                        });
}

void StreamRecorder::openPanelDidEndReturnCodeContextInfo(int returnCode, const QString &folder,
                                                          const std::optional<QString> &url)
{
    startInFolder(returnCode, folder, ripperStarter(url));
}

void StreamRecorder::startInFolder(int returnCode, const QString &folder, const Starter &start)
{
    if (returnCode != Dialogs::OkCode)
        return;
    // Remembered as soon as the choice is confirmed, so the folder is offered again even if the
    // recording then fails to start. A cancelled sheet changes nothing.
    RecordingFolderChoice::remember(folder);
    if (!start) {
        qInfo("url was nil");
        return;
    }
    QString why;
    std::unique_ptr<Recording> recording = start(folder, &why);
    if (!recording) {
        // Not from inside the sheet's callback: the alert's own event loop
        // could otherwise run while the sheet is still winding up.
        QTimer::singleShot(0, this, [this, why] { showStartFailure(why); });
        return;
    }
    // Listed before reloadInfo(), which would stop the timer again if it found the list empty.
    m_streams.push_back(std::move(recording));
    reloadInfo();
    showRecorderWindow();
    // Reached only on success: after a failure the panel keeps the typed address, ready to be
    // corrected.
    m_panelUi->urlField->clear();
    m_newRecord->close();
}

Recording *StreamRecorder::startRecording(const StreamAddress &address, const QString &stationName,
                                          const QString &folder, QString *why)
{
    std::unique_ptr<Recording> recording = RecordingFactory::create(address, stationName, folder, why, m_tap);
    if (!recording)
        return nullptr;
    // Taken before the move, which leaves the unique_ptr null. The caller gets a plain pointer and
    // must not delete it.
    Recording *started = recording.get();
    m_streams.push_back(std::move(recording));
    reloadInfo();
    return started;
}

void StreamRecorder::setSchedules(ScheduleStore *schedules)
{
    m_schedules = schedules;
    // The button and the list are built once, at the first call with a store. A null store before
    // that leaves the window without them.
    if (m_scheduleList || !schedules)
        return;
    m_recordLaterButton = new QPushButton(L("Record Later…"), m_recordWindow.get());
    m_recordLaterButton->setAutoDefault(false);
    // Placed directly after the New Recording button: if that has index 1 in the bar, this one
    // gets index 2.
    m_windowUi->bottomBar->insertWidget(m_windowUi->bottomBar->indexOf(m_windowUi->newRecordingButton) + 1,
                                        m_recordLaterButton);
    // The lambda drops the bool that clicked carries and lets the default argument apply, so the
    // dialog opens without a station.
    connect(m_recordLaterButton, &QPushButton::clicked, this, [this] { showRecordLaterDialog(); });
    m_scheduleList = new ScheduleListPanel(schedules, m_recordWindow.get());
    m_windowUi->recorderLayout->addWidget(m_scheduleList);
}

RecordLaterDialog *StreamRecorder::showRecordLaterDialog(const std::optional<DirectoryEntry> &station)
{
    if (!m_schedules)
        return nullptr;
    auto *dialog = new RecordLaterDialog(station);
    // The dialog has no parent and deletes itself on closing. The connections made below have it
    // as sender or as context, so they vanish with it, and the recorder's destruction cannot
    // delete a closed dialog a second time.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<ScheduleStore> schedules = m_schedules;
    connect(dialog, &RecordLaterDialog::scheduled, this, [this, schedules](const RecordingSchedule &schedule) {
        // An empty id from add() means that nothing was scheduled, so the window is not brought
        // up. The store is guarded because it may go while the dialog is open.
        if (!schedules || schedules->add(schedule).isEmpty())
            return;
        // Where the coming ones are listed.
        showRecorderWindow();
    });
    // Destroyed with the recorder at the latest.
    connect(this, &QObject::destroyed, dialog, [dialog] { delete dialog; });
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

void StreamRecorder::showStartFailure(const QString &why)
{
    // The alert waits in an event loop of its own, which may delete us.
    const QPointer<StreamRecorder> self(this);
    Dialogs::current().runCriticalAlertPanel(L("The recording could not be started."), why);
    if (self)
        bringPanelToFront();
}

void StreamRecorder::bringPanelToFront()
{
    if (!m_newRecord->isVisible())
        return;
    m_newRecord->raise();
    m_newRecord->activateWindow();
}

void StreamRecorder::clear()
{
    // Runs from the end because erase() shifts the later rows down. With three rows, erasing row 1
    // makes the old row 2 the new row 1, which has been checked already, and the loop goes on with
    // row 0.
    for (auto i = qsizetype(m_streams.size()) - 1; i >= 0; --i) {
        if (m_streams[size_t(i)]->state() != Recording::kRunning) {
            // Moved out before the erase, so that only an empty pointer is erased. A recording
            // that is still stopping is not kRunning and lands here too; destroying it would cut
            // off its ending.
            m_cleared.push_back(std::move(m_streams[size_t(i)]));
            m_streams.erase(m_streams.begin() + i);
        }
    }
    reloadInfo();
}

// Both the timer's slot and the call after each change of the list. The timer is made on demand
// and discarded with the last row, so no ticks occur while nothing is listed.
void StreamRecorder::reloadInfo()
{
    if (!m_reladInfoRate) {
        m_reladInfoRate = new QTimer(this);
        m_reladInfoRate->setInterval(1000);
        connect(m_reladInfoRate, &QTimer::timeout, this, &StreamRecorder::reloadInfo);
        m_reladInfoRate->start();
    }
    if (m_streams.empty()) {
        // Stopped at once, since deleteLater() takes effect only later and a tick could come in
        // between. The null pointer makes the next recording create a new timer.
        m_reladInfoRate->stop();
        // Possibly called from this very timer's signal.
        m_reladInfoRate->deleteLater();
        m_reladInfoRate = nullptr;
    }
    const auto failed = int(std::count_if(m_streams.cbegin(), m_streams.cend(),
                                          [](const auto &recording) { return recording->hasFailed(); }));
    // Failed recordings are counted apart from the rest: three rows with one failed give text(2,
    // 1).
    m_windowUi->sumfield->setText(RecordingSummary::text(int(m_streams.size()) - failed, failed));
    m_model->reloadData();
}

bool StreamRecorder::hasRunningProcess() const
{
    for (auto i = m_streams.rbegin(); i != m_streams.rend(); ++i) {
        if ((*i)->state() == Recording::kRunning)
            return true;
    }
    return false;
}

void StreamRecorder::killProcesses()
{
    for (auto i = m_streams.rbegin(); i != m_streams.rend(); ++i) {
        if ((*i)->state() == Recording::kRunning)
            (*i)->stopRip();
    }
}

void StreamRecorder::stopAllThen(std::chrono::milliseconds bound, std::function<void()> ended)
{
    // Holds the connections; the first of "all ended" and the bound calls back, once.
    auto *waiting = new QObject(this);
    // The copies of this lambda, one per connection and one for the timer, share a single function
    // through the shared_ptr. Whichever runs first empties it, and the others return at once.
    auto callBack = [waiting, ended = std::make_shared<std::function<void()>>(std::move(ended))] {
        if (!*ended)
            return;
        // Emptied before the call, so that a callback which leads back here does not run twice.
        // Deleting `waiting` drops the remaining connections and the timer's pending call.
        const std::function<void()> call = std::exchange(*ended, nullptr);
        waiting->deleteLater();
        call();
    };
    // Everything is counted and connected before the first stopRip(), since a recording may end
    // within that call. With two recordings and a single loop, the first could take the count from
    // 1 to 0 and call back while the second still ran.
    auto left = std::make_shared<int>(0);
    for (const auto *list : {&m_streams, &m_cleared}) {
        for (const std::unique_ptr<Recording> &recording : *list) {
            if (recording->hasEnded())
                continue;
            ++*left;
            connect(recording.get(), &Recording::ended, waiting, [left, callBack] {
                if (--*left == 0)
                    callBack();
            });
        }
    }
    for (const auto *list : {&m_streams, &m_cleared}) {
        for (const std::unique_ptr<Recording> &recording : *list) {
            // Stopping goes by state(), waiting by hasEnded(). A recording in state kEnded whose
            // hasEnded() is still false is waited for but not told to stop.
            if (recording->state() != Recording::kEnded)
                recording->stopRip();
        }
    }
    // With nothing to wait for, the call comes from the event loop at the next chance, not from
    // inside this function. If all ended during the stopRip() calls, the callback is already spent
    // and the timer does nothing.
    QTimer::singleShot(*left == 0 ? std::chrono::milliseconds(0) : bound, waiting, callBack);
}

void StreamRecorder::stopRecordingAtRow(int row)
{
    // Null for a row without a recording, which is then ignored. The signal comes from here alone;
    // killProcesses() and stopAllThen() stop recordings without it.
    if (Recording *recording = m_model->recordingAt(row)) {
        recording->stopRip();
        Q_EMIT stoppedByHand(recording);
    }
}

std::vector<Recording *> StreamRecorder::recordings() const
{
    // The pointers remain the recorder's. They outlast a clear(), which moves the recordings to
    // m_cleared instead of destroying them.
    std::vector<Recording *> list;
    for (const auto &recording : m_streams)
        list.push_back(recording.get());
    return list;
}

std::vector<Streamripper *> StreamRecorder::streams() const
{
    std::vector<Streamripper *> list;
    for (const auto &recording : m_streams) {
        // Recordings of another kind give null and are left out, so a position in this list need
        // not match a table row.
        if (auto *ripper = qobject_cast<Streamripper *>(recording.get()))
            list.push_back(ripper);
    }
    return list;
}

QTableView *StreamRecorder::recordTable() const
{
    return m_windowUi->recordTable;
}

QLabel *StreamRecorder::sumfield() const
{
    return m_windowUi->sumfield;
}

QPushButton *StreamRecorder::clearButton() const
{
    return m_windowUi->clearButton;
}

QLineEdit *StreamRecorder::urlField() const
{
    return m_panelUi->urlField;
}

QPushButton *StreamRecorder::recordButton() const
{
    return m_panelUi->recordButton;
}

// Shown by recordWithURL() for a refused address, and hidden again by the next typing or by an
// address that is accepted.
QLabel *StreamRecorder::messageField() const
{
    return m_panelUi->messageField;
}
