#pragma once

#include "RecordingStatusText.h"

#include <QObject>
#include <QString>

#include <optional>

// One running or ended recording of one stream, as the recorder window and
// `tunora-cli record` see it, whichever program does the recording.
class Recording : public QObject
{
    Q_OBJECT
public:
    static constexpr int kCreated = 0;
    static constexpr int kRunning = 1;
    static constexpr int kEnded = 3; // asked to stop, or the recording program has ended

    ~Recording() override = default;

    // Asks the recording to end; the state is ended at once, the end text
    // follows when the recording program has gone.
    virtual void stopRip() = 0;
    virtual int state() const = 0;

    // The status text: the song (or the error message), then the stream's
    // name with the amount recorded and how the recording ended.
    virtual RecordingStatusText statusText() const = 0;
    // The same, also stored as the description.
    RecordingStatusText currentState();
    const RecordingStatusText &description() const { return m_description; }
    void setDescription(const RecordingStatusText &description);

    // What the row says besides the status: a scheduled recording's end,
    // and how late it began. Empty for one started by hand.
    const QString &note() const { return m_note; }
    void setNote(const QString &note);

    // Bytes recorded so far; nothing until the program has reported any.
    virtual std::optional<qint64> recordedBytes() const = 0;
    virtual QString streamName() const = 0;
    // Empty when the stream announces no songs.
    virtual QString currentSong() const = 0;
    // The station has dropped and is being reached again; the recording
    // goes on when it is back.
    virtual bool isReconnecting() const { return false; }
    // The message of the program's error; null when it reported none.
    virtual QString errorMessage() const = 0;
    // The recording program has ended and its end has been taken in.
    virtual bool hasEnded() const = 0;
    // It ended by a failure rather than when asked to.
    virtual bool hasFailed() const = 0;

Q_SIGNALS:
    // The name, song, size, error or state changed.
    void changed();
    // The recording program has ended (after the last of its output).
    void ended();

protected:
    Recording() = default;
    // The second line of the status: the source (the stream's name or its
    // address), then in brackets the amount recorded and whether it is
    // reconnecting or how it ended, when there is any of that.
    static QString detailsLine(const QString &source, std::optional<qint64> bytes, bool reconnecting, bool ended,
                               bool failed);

private:
    RecordingStatusText m_description;
    QString m_note;
};
