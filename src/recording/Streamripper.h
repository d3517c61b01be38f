#pragma once

#include "RecordingStatusText.h"
#include "RipperStatusParser.h"
#include "TNTaskWrapperController.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class TNTaskWrapper;

// One recording of one stream. The "streamripper" launcher among the
// resources does the recording; this object starts it, reads its standard
// error for the stream's name, the song and the amount recorded, and keeps
// the state that the recorder window shows.
class Streamripper : public QObject, public TNTaskWrapperController
{
    Q_OBJECT
public:
    static constexpr int kCreated = 0;
    static constexpr int kRunning = 1;
    static constexpr int kEnded = 3; // asked to stop, or the ripper has ended

    // Starts recording the stream at streamUrl into folder; the result is
    // running. Null, with the reason in *error, when the address is not one
    // the ripper may be given (see TypedAddress: an empty text or one the
    // ripper would read as an option never reaches it) or the ripper cannot
    // be started.
    static std::unique_ptr<Streamripper> create(const QString &streamUrl, const QString &folder,
                                                QString *error = nullptr);
    ~Streamripper() override;

    // Asks the ripper to end; the state is ended at once, the end text follows
    // when the ripper has gone.
    void stopRip();
    int state() const { return m_state; }

    // The status text: the song (or the ripper's error message), then the
    // stream's name (the address while the name is unknown and once the
    // recording failed) with the amount recorded and how it ended.
    RecordingStatusText statusText() const;
    // The same, also stored as the description.
    RecordingStatusText currentState();
    const RecordingStatusText &description() const { return m_description; }
    void setDescription(const RecordingStatusText &description);

    // A byte count as text with a 1024-based unit; nothing for nothing or NaN.
    // The status text writes its sizes with RecordedSize instead.
    static std::optional<QString> formatSize(std::optional<double> number);

    static constexpr int koctet = 1024;
    static constexpr quint32 moctet = 1048576;
    static constexpr quint32 goctet = 1073741824;

    QString streamName() const { return m_progress.streamName; }
    QString currentSong() const { return m_progress.currentSong; }
    // The ripper's size field as it wrote it ("   16kb"); its end text once it has ended.
    QString size() const { return m_progress.size; }
    // Bytes recorded over all songs so far (the ripper counts each song from
    // zero); nothing until it has reported a size.
    std::optional<qint64> recordedBytes() const;
    // The address being recorded, as handed to the ripper.
    QString streamUrl() const { return m_streamUrl; }
    // The message of the ripper's error line; null when it reported none.
    QString errorMessage() const { return m_parser.errorMessage(); }
    // The ripper has ended and its end has been taken in.
    bool hasEnded() const { return m_ended; }
    // It ended with a non-zero status or after reporting an error.
    bool hasFailed() const { return m_failed; }
    TNTaskWrapper *ripper() const { return m_ripper.get(); }

    void appendOutputWithString(TNTaskWrapper *wrapper, const QString &text) override;
    void appendErrorWithString(TNTaskWrapper *wrapper, const QString &text) override;
    void processStarted(TNTaskWrapper *wrapper) override;
    void processFinishedWithTerminationStatus(TNTaskWrapper *wrapper, int status) override;

Q_SIGNALS:
    // The name, song, size, error or state changed.
    void changed();
    // The ripper has ended (after the last chunk of its output).
    void ended();

private:
    Streamripper();
    void countSongBytes(const QString &sizeText);

    RipperProgress m_progress;
    QString m_streamUrl;
    std::optional<qint64> m_songBytes;  // the song being recorded
    qint64 m_earlierSongsBytes = 0;     // the songs before it
    std::shared_ptr<TNTaskWrapper> m_ripper;
    int m_state = kCreated;
    RecordingStatusText m_description;
    RipperStatusParser m_parser;
    bool m_ended = false;
    bool m_failed = false;
};
