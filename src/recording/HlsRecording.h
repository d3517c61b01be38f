#pragma once

#include "FfmpegProgress.h"
#include "Recording.h"
#include "TNTaskWrapperController.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class TNTaskWrapper;

// One recording of an HLS stream (an .m3u8 address, which is the stream
// itself; the ripper cannot record those). The "ffmpeg" launcher among the
// resources copies the stream's audio, without re-encoding, into one new
// file per recording in FOLDER/<station name>/; this object starts it,
// reads its progress for the size written and its errors for why it
// failed. HLS carries no song titles here: the stream's name is the
// station's name as given.
class HlsRecording : public Recording, public TNTaskWrapperController
{
    Q_OBJECT
public:
    // Matroska audio: takes AAC, MP3 and whatever else HLS radio carries, as it is.
    static constexpr char kSuffix[] = "mka";
    // What ffmpeg exits with after finishing its file on SIGTERM.
    static constexpr int kExitAfterSignal = 255;

    // Starts recording the stream at address (http or https only) into a new
    // file named after the station and the time `when`; the result is
    // running. Null, with the reason in *error, when the address is not one
    // to hand to ffmpeg, the folder cannot be made or ffmpeg cannot be started.
    static std::unique_ptr<HlsRecording> create(const QUrl &address, const QString &stationName,
                                                const QString &folder, QString *error = nullptr,
                                                const QDateTime &when = QDateTime::currentDateTime());
    ~HlsRecording() override;

    void stopRip() override;
    int state() const override { return m_state; }
    // No song: the error message once the recording has failed, else
    // nothing. Then the station's name (the address once the recording
    // failed) with the amount written and how it ended.
    RecordingStatusText statusText() const override;
    // The size of the file as ffmpeg last reported it.
    std::optional<qint64> recordedBytes() const override { return m_progress.totalSize(); }
    QString streamName() const override { return m_stationName; }
    QString currentSong() const override { return QString(); }
    // ffmpeg's last error line, without the address it begins with.
    QString errorMessage() const override { return m_errorMessage; }
    bool hasEnded() const override { return m_ended; }
    // It ended with a non-zero status that no stop of ours explains.
    bool hasFailed() const override { return m_failed; }

    QUrl address() const { return m_address; }
    // The file being written.
    QString filePath() const { return m_filePath; }
    TNTaskWrapper *recorder() const { return m_recorder.get(); }

    void appendOutputWithString(TNTaskWrapper *wrapper, const QString &text) override;
    void appendErrorWithString(TNTaskWrapper *wrapper, const QString &text) override;
    void processStarted(TNTaskWrapper *wrapper) override;
    void processFinishedWithTerminationStatus(TNTaskWrapper *wrapper, int status) override;

private:
    HlsRecording() = default;
    void takeErrorLine(QStringView line);

    QUrl m_address;
    QString m_stationName;
    QString m_filePath;
    std::shared_ptr<TNTaskWrapper> m_recorder;
    FfmpegProgress m_progress;
    QString m_partialErrorLine;
    QString m_errorMessage;
    int m_state = kCreated;
    bool m_stopRequested = false;
    bool m_ended = false;
    bool m_failed = false;
};
