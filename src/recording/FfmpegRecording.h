#pragma once

#include "FfmpegProgress.h"
#include "OggCodec.h"
#include "ReconnectBackoff.h"
#include "Recording.h"
#include "TNTaskWrapperController.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

class TNTaskWrapper;
class TappedStation;

// What is recorded, and how.
struct FfmpegRecordingOptions
{
    // An Ogg stream, written as Ogg (".opus" for Opus, else ".ogg"); else
    // HLS, written as Matroska audio (".mka": takes AAC, MP3 and whatever
    // else HLS radio carries, as it is).
    bool ogg = false;
    OggCodec oggCodec = OggCodec::Unknown;
    // The stream tap's station, when address is its loopback address:
    // its titles are the song, its drops show as reconnecting, its end
    // for good is the recording's end (not owned).
    TappedStation *station = nullptr;
    // The address a failed row names; address itself when empty.
    QUrl shownAddress;
};

// One recording by ffmpeg of a stream the ripper cannot record: an HLS
// stream (an .m3u8 address, which is the stream itself), or an Ogg stream
// that is not Vorbis (Opus, FLAC), chained or not. The "ffmpeg" launcher
// among the resources copies the stream's audio, without re-encoding, into
// one new file per run in FOLDER/<station name>/; this object starts it,
// reads its progress for the size written and its errors for why it
// failed. The stream's name is the station's name as given; the song is
// the tapped station's title, when recorded through the stream tap.
//
// ffmpeg reconnects by itself where it can (the playlist's connection). When
// it ends anyway after it had recorded something, without our stop (a lost
// station, a crash, a kill by someone else), it is started again on the
// same address with growing waits (StreamLimits), into a new file beside
// the earlier ones, until the station has been away longer than the limit.
class FfmpegRecording : public Recording, public TNTaskWrapperController
{
    Q_OBJECT
public:
    using Options = FfmpegRecordingOptions;
    // What ffmpeg exits with after finishing its file on SIGTERM.
    static constexpr int kExitAfterSignal = 255;

    // Starts recording the stream at address (http or https only) into a new
    // file named after the station and the time `when`; the result is
    // running. Null, with the reason in *error, when the address is not one
    // to hand to ffmpeg, the folder cannot be made or ffmpeg cannot be started.
    static std::unique_ptr<FfmpegRecording> create(const QUrl &address, const QString &stationName,
                                                   const QString &folder, QString *error = nullptr,
                                                   const Options &options = {},
                                                   const QDateTime &when = QDateTime::currentDateTime());
    // The file suffix for these options: "mka", "opus" or "ogg".
    static QString suffix(const Options &options);
    ~FfmpegRecording() override;

    void stopRip() override;
    int state() const override { return m_state; }
    // The error message once the recording has failed, else the song (none
    // without a tapped station). Then the station's name (the address once the recording
    // failed) with the amount written and how it ended.
    RecordingStatusText statusText() const override;
    // The bytes of every file of this recording, the one being written as
    // ffmpeg last reported it.
    std::optional<qint64> recordedBytes() const override;
    QString streamName() const override { return m_stationName; }
    QString currentSong() const override { return m_song; }
    // ffmpeg's last error line, without the address it begins with; why
    // the tapped station ended, when it did.
    QString errorMessage() const override
    {
        return m_stationEndReason.isEmpty() ? m_errorMessage : m_stationEndReason;
    }
    bool hasEnded() const override { return m_ended; }
    // It ended with a non-zero status that no stop of ours explains.
    bool hasFailed() const override { return m_failed; }

    // From ffmpeg's unasked end until it records again.
    // Or, through the tap, between the station's drop and its return.
    bool isReconnecting() const override { return m_restart.isRetrying() || m_stationAway; }
    // The waits and the give-up time of the restarts; the default limits unless set.
    void setLimits(const StreamLimits &limits) { m_restart.setLimits(limits); }

    QUrl address() const { return m_address; }
    // The file being written (the last one once ended).
    QString filePath() const { return m_filePath; }
    // Every file of this recording, oldest first.
    QStringList filePaths() const { return m_filePaths; }
    TNTaskWrapper *recorder() const { return m_recorder.get(); }

    void appendOutputWithString(TNTaskWrapper *wrapper, const QString &text) override;
    void appendErrorWithString(TNTaskWrapper *wrapper, const QString &text) override;
    void processStarted(TNTaskWrapper *wrapper) override;
    void processFinishedWithTerminationStatus(TNTaskWrapper *wrapper, int status) override;

private:
    FfmpegRecording();
    // Starts ffmpeg into a new file; false with the reason in *why.
    bool startRun(const QDateTime &when, QString *why);
    void restartLater();
    void restart();
    void end(bool failed);
    void takeErrorLine(QStringView line);
    void followStation(TappedStation *station);

    QUrl m_address;
    Options m_options;
    QString m_stationName;
    QString m_folder;
    QString m_launcher;
    QString m_filePath;
    QStringList m_filePaths;
    qint64 m_earlierBytes = 0;  // of the files of earlier runs
    std::shared_ptr<TNTaskWrapper> m_recorder;
    ReconnectBackoff m_restart;
    FfmpegProgress m_progress;
    QString m_partialErrorLine;
    QString m_errorMessage;
    QPointer<TappedStation> m_station;
    QString m_song;
    QString m_stationEndReason;
    bool m_stationAway = false;
    int m_state = kCreated;
    bool m_stopRequested = false;
    bool m_ended = false;
    bool m_failed = false;
};
