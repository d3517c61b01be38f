#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Where a recording made by Tunora itself (not by the ripper, which names
// its own files) is written: FOLDER/<name>/<name> <date> <time>.<suffix>.
// The name comes from outside (a station's name), so it is made into one
// harmless path component first.
class RecordingFilePath
{
public:
    // The text as one file or folder name: no "/" or control characters
    // (each becomes "_"), no leading dot, dash or blank, no trailing blank,
    // at most kMaxNameBytes bytes of UTF-8 (cut between characters). Empty
    // when nothing of it is left.
    static QString safeComponent(const QString &text);
    static constexpr int kMaxNameBytes = 200;

    // Makes FOLDER/<safe name> when it is not there and returns a path in it
    // that names no file yet, with the date and time of `when` (local time,
    // to the second; " 2", " 3", ... added when a recording of the same
    // second is there). A name with nothing safe in it is replaced by
    // `fallback`. Nothing, with the reason in *error, when the folder
    // cannot be made.
    static std::optional<QString> choose(const QString &folder, const QString &name,
                                         const QString &fallback, const QString &suffix,
                                         const QDateTime &when, QString *error = nullptr);
};
