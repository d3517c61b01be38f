#pragma once

#include <QMetaType>
#include <QString>

// The two-line status of a recording: the first line in the table cell's own
// style, the second smaller and in a softer colour of the palette.
struct RecordingStatusText
{
    QString firstLine;
    QString secondLine;

    static constexpr double kSecondLinePointSize = 10.0;

    // Both lines joined by a line feed.
    QString toPlainText() const { return firstLine + QLatin1Char('\n') + secondLine; }

    friend bool operator==(const RecordingStatusText &, const RecordingStatusText &) = default;
};

Q_DECLARE_METATYPE(RecordingStatusText)
