#pragma once

#include <QMetaType>
#include <QString>

// The two-line status of a recording: the first line in the table cell's own
// style, the second in a small gray one.
struct RecordingStatusText
{
    QString firstLine;
    QString secondLine;

    static constexpr double kSecondLinePointSize = 10.0;
    static constexpr unsigned kSecondLineRgb = 0x808080; // gray

    // Both lines joined by a line feed.
    QString toPlainText() const { return firstLine + QLatin1Char('\n') + secondLine; }

    friend bool operator==(const RecordingStatusText &, const RecordingStatusText &) = default;
};

Q_DECLARE_METATYPE(RecordingStatusText)
