#pragma once

#include <QString>

// What the ripper has reported so far: its stream's name, the song being
// recorded and the amount recorded, each as the ripper wrote it. Null until
// reported.
struct RipperProgress
{
    QString streamName;
    QString currentSong;
    QString size;
};

// Reads the ripper's standard error chunk by chunk. A chunk may set the
// stream name ("stream:" up to the line end) and, from a status line
// "[word] song [size]", the song and the size. It also notices the line
// "error -N [message]" with which the ripper announces that it gives up; from
// there on nothing is taken for progress.
class RipperStatusParser
{
public:
    // Applies one chunk; returns whether anything of progress changed.
    bool parse(const QString &chunk, RipperProgress &progress);

    bool sawError() const { return !m_errorText.isNull(); }
    // The error line's message on one line; null when there was none.
    QString errorMessage() const;

    // The plain searches for name, song and size over one text.
    static void parseProgress(const QString &text, RipperProgress &progress);

private:
    QString m_errorText;   // the error line and what followed, from its start
    QString m_lineCarry;   // the start of an unfinished line that may become an error line
    bool m_atLineStart = true; // the next chunk begins a line
};
