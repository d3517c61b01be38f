#pragma once

#include "DirectoryEntry.h"
#include "Recording.h"
#include "RecordingHost.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;
class QWidget;
class RecordLaterDialog;
class RecordingTableModel;
class ScheduleListPanel;
class ScheduleStore;
class Station;
class Streamripper;
class StreamTap;
struct StreamAddress;

namespace Ui {
class RecorderWindow;
class NewRecordingPanel;
}

// The recorder window's controller: one row per recording, started for a
// station, a stream address or a typed address once a folder has been
// chosen, refreshed every second while any is listed. Recordings live until
// the application ends; clearing only takes ended ones off the list. With
// the schedules given, the window lists the coming ones too, and Record
// Later schedules one; the scheduler starts them here as rows of the list.
class StreamRecorder : public QObject, public RecordingHost
{
    Q_OBJECT
public:
    explicit StreamRecorder(QObject *parent = nullptr);
    ~StreamRecorder() override;

    // The shared instance: the latest one created, made on first use.
    static StreamRecorder *getInstance();

    // For the main window's menu.
    void showRecorderWindow();
    void showNewRecordingPanel();

    // The tap that http and https streams (not HLS) are recorded through
    // from now on; not owned. Null, the default: the ripper connects itself.
    void setStreamTap(StreamTap *tap);
    StreamTap *streamTap() const;

    // Asks for a folder, then records the station's first stream address.
    void recordStation(Station *station);
    // Asks for a folder, then records the address: with ffmpeg when it is
    // an HLS playlist (in FOLDER/<stationName>/), else with the ripper.
    void recordAddress(const StreamAddress &address, const QString &stationName);
    // The new-recording panel's action: the same for the address in urlField,
    // once the panel has found it to be a stream address; else the panel
    // says so in messageField and no folder is asked for.
    void recordWithURL();
    // The end of the folder sheet; url is the address to record, if any. A
    // recording that cannot be started is reported from an event of its own,
    // not from inside the sheet's callback.
    void openPanelDidEndReturnCodeContextInfo(int returnCode, const QString &folder,
                                              const std::optional<QString> &url);

    // Starts recording the address in the folder at once (no folder is
    // asked for: a schedule's or a title watch's recording) and lists it,
    // without bringing the window forward; the recording stays the
    // recorder's. Null, with the reason in *why, when it cannot be started.
    Recording *startRecording(const StreamAddress &address, const QString &stationName, const QString &folder,
                              QString *why) override;

    // The schedules that the window lists and Record Later adds to; not owned.
    void setSchedules(ScheduleStore *schedules);
    ScheduleStore *schedules() const { return m_schedules; }
    // Record Later, for a row's station or (none) an address to type; null
    // while no schedules are set. The dialog goes when closed.
    RecordLaterDialog *showRecordLaterDialog(const std::optional<DirectoryEntry> &station = std::nullopt);

    // Takes every recording that is not running off the list, then refreshes.
    void clear();
    // Refreshes the summary and the table; the timer runs while the list is not empty.
    void reloadInfo();
    bool hasRunningProcess() const;
    // Asks every running recording to stop; does not wait.
    void killProcesses();
    // Stops every running recording as its stop button does, then calls
    // `ended` once every recording program has gone (cleared rows' too), or
    // once `bound` has passed; from an event of its own when none runs.
    void stopAllThen(std::chrono::milliseconds bound, std::function<void()> ended);

    // The listed recordings, oldest first.
    std::vector<Recording *> recordings() const;
    // The listed recordings that the ripper makes, oldest first.
    std::vector<Streamripper *> streams() const;

    QWidget *recordWindow() const { return m_recordWindow.get(); }
    QTableView *recordTable() const;
    QLabel *sumfield() const;
    QPushButton *clearButton() const;
    QDialog *newRecord() const { return m_newRecord.get(); }
    QLineEdit *urlField() const;
    QPushButton *recordButton() const;
    // The panel's plain-text message about the typed address; hidden while there is none.
    QLabel *messageField() const;
    // The coming schedules' list and the window's Record Later button, once
    // schedules are set.
    ScheduleListPanel *scheduleList() const { return m_scheduleList; }
    QPushButton *recordLaterButton() const { return m_recordLaterButton; }
    // The refresh timer while one runs, else null.
    QTimer *reladInfoRate() const { return m_reladInfoRate; }

Q_SIGNALS:
    // The listener stopped this recording from its row.
    void stoppedByHand(Recording *recording);

private:
    // Starts one recording in the chosen folder; null with the reason in *why.
    using Starter = std::function<std::unique_ptr<Recording>(const QString &folder, QString *why)>;
    Starter ripperStarter(const std::optional<QString> &url) const;
    void beginFolderSheet(const Starter &start);
    void startInFolder(int returnCode, const QString &folder, const Starter &start);
    void stopRecordingAtRow(int row);
    void showStartFailure(const QString &why);
    // After an error the panel, if open, comes back in front of the main window.
    void bringPanelToFront();

    std::unique_ptr<QWidget> m_recordWindow;
    bool m_recordWindowPlaced = false; // placed on its first showing
    std::unique_ptr<Ui::RecorderWindow> m_windowUi;
    std::unique_ptr<QDialog> m_newRecord;
    std::unique_ptr<Ui::NewRecordingPanel> m_panelUi;
    std::vector<std::unique_ptr<Recording>> m_streams;
    // Cleared recordings: off the list, still alive for their program's end.
    std::vector<std::unique_ptr<Recording>> m_cleared;
    RecordingTableModel *m_model = nullptr;
    QTimer *m_reladInfoRate = nullptr;
    QPointer<StreamTap> m_tap;
    ScheduleStore *m_schedules = nullptr;
    ScheduleListPanel *m_scheduleList = nullptr;
    QPushButton *m_recordLaterButton = nullptr;
};
