#pragma once

#include "ReconnectBackoff.h"
#include "Recording.h"
#include "RecordingStatusText.h"
#include "RipperStatusParser.h"
#include "TNTaskWrapperController.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class TNTaskWrapper;
class TappedStation;

// One recording of one stream. The "streamripper" launcher among the
// resources does the recording; this object starts it, reads its standard
// error for the stream's name, the song and the amount recorded, and keeps
// the state that the recorder window shows.
//
// When the ripper ends without our stop after it had recorded (killed by
// someone else, a crash, a station it gave up on), its folder is tidied as
// at the end (RipperFolder) and it is started again on the same address in
// the same folder, with growing waits (StreamLimits), until the station has
// been away longer than the limit. It never writes over a file it finds.
class Streamripper : public Recording, public TNTaskWrapperController
{
    Q_OBJECT
public:
    // Starts recording the stream at streamUrl into folder; the result is
    // running. Null, with the reason in *error, when the address is not one
    // the ripper may be given (see RecordableAddress: an empty text or one the
    // ripper would read as an option never reaches it) or the ripper cannot
    // be started.
    static std::unique_ptr<Streamripper> create(const QString &streamUrl, const QString &folder,
                                                QString *error = nullptr);
    // How a recording through the stream tap differs.
    struct TapOptions
    {
        // The station's own address, which a failed row shows instead of
        // the tap's loopback one.
        QString stationUrl;
        // The tap's station behind localUrl: its drops show as
        // reconnecting, and its end for good is the reason a failed row gives.
        TappedStation *station = nullptr;
    };
    // The same for the tap's loopback address of a station: the ripper does
    // not reconnect by itself (the tap has ended the station's stream, and
    // a new connection would start the station anew).
    // When the ripper has gone, the partial songs it left in incomplete/
    // are kept in the stream's folder (RipperFolder).
    static std::unique_ptr<Streamripper> createTapped(const QString &localUrl, const QString &folder,
                                                      const TapOptions &options, QString *error = nullptr);
    ~Streamripper() override;

    // Asks the ripper to end; the state is ended at once, the end text follows
    // when the ripper has gone.
    void stopRip() override;
    int state() const override { return m_state; }

    // The status text: the song (or the ripper's error message), then the
    // stream's name (the address while the name is unknown and once the
    // recording failed) with the amount recorded and how it ended.
    RecordingStatusText statusText() const override;

    // A byte count as text with a 1024-based unit; nothing for nothing or NaN.
    // The status text writes its sizes with RecordedSize instead.
    static std::optional<QString> formatSize(std::optional<double> number);

    static constexpr int koctet = 1024;
    static constexpr quint32 moctet = 1048576;
    static constexpr quint32 goctet = 1073741824;

    QString streamName() const override { return m_progress.streamName; }
    // Empty while the song has no title (the ripper's " - ", or the stream's
    // name that the tap gives such a song).
    QString currentSong() const override;
    // The ripper's size field as it wrote it ("   16kb"); its end text once it has ended.
    QString size() const { return m_progress.size; }
    // Bytes recorded over all songs so far (the ripper counts each song from
    // zero); nothing until it has reported a size.
    std::optional<qint64> recordedBytes() const override;
    // The address being recorded, as handed to the ripper.
    QString streamUrl() const { return m_streamUrl; }
    // Why it failed, as a sentence: the tap's reason when the station went
    // for good, else the ripper's error line (its codes put in words); null
    // when there is none.
    QString errorMessage() const override;
    // The tapped station has dropped, or the ripper ended unasked and has
    // not recorded again since.
    bool isReconnecting() const override { return m_reconnecting || m_restart.isRetrying(); }
    // The waits and the give-up time of the restarts; the default limits unless set.
    void setLimits(const StreamLimits &limits) { m_restart.setLimits(limits); }
    // The files kept from incomplete/ each time the ripper has gone.
    QStringList keptPartialSongs() const { return m_keptPartials; }
    // The ripper has ended and its end has been taken in.
    bool hasEnded() const override { return m_ended; }
    // It ended with a non-zero status or after reporting an error.
    bool hasFailed() const override { return m_failed; }
    TNTaskWrapper *ripper() const { return m_ripper.get(); }

    void appendOutputWithString(TNTaskWrapper *wrapper, const QString &text) override;
    void appendErrorWithString(TNTaskWrapper *wrapper, const QString &text) override;
    void processStarted(TNTaskWrapper *wrapper) override;
    void processFinishedWithTerminationStatus(TNTaskWrapper *wrapper, int status) override;

private:
    Streamripper();
    static std::unique_ptr<Streamripper> start(const QString &streamUrl, const QString &folder,
                                               const QStringList &options, QString *error);
    // Starts the ripper (again); false with the reason in *why.
    bool startRun(QString *why);
    void restart();
    void end(bool failed);
    void countSongBytes(const QString &sizeText);

    RipperProgress m_progress;
    void followStation(TappedStation *station);

    QString m_streamUrl;
    QString m_folder;
    QPointer<TappedStation> m_station;
    QString m_stationEndReason; // the tap's, when the station went for good
    QString m_restartFailure;   // why the last start again did not record
    QStringList m_keptPartials;
    bool m_reconnecting = false;
    bool m_stopRequested = false;
    QString m_shownUrl; // in a failed row or while the name is unknown
    std::optional<qint64> m_songBytes;  // the song being recorded
    qint64 m_earlierSongsBytes = 0;     // the songs before it
    QStringList m_arguments;
    std::shared_ptr<TNTaskWrapper> m_ripper;
    ReconnectBackoff m_restart;
    int m_state = kCreated;
    RipperStatusParser m_parser;
    bool m_ended = false;
    bool m_failed = false;
};
