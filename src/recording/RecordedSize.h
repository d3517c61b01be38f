#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

#include <optional>

// Amounts recorded: read from the size field of the ripper's status line and
// written for people.
class RecordedSize
{
public:
    // The ripper writes its count of the song's bytes as "%ldb", "%ldkb"
    // (whole kibibytes) or "%.2fM" (mebibytes; the decimal point follows the
    // C locale, a comma is taken too), padded with blanks. Nothing for any
    // other text, such as a status word caught where the size should be.
    static std::optional<qint64> fromRipperText(QStringView text);

    // "512 bytes", "640 kB", "1.2 MB", "3.4 GB" (1024-based, as the ripper
    // counts), in the locale's numbers and unit names.
    static QString toText(qint64 bytes, const QLocale &locale = QLocale());
};
