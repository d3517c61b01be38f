#pragma once

#include <QString>

#include <optional>

// Which directory Tunora browses: one of today's open directories, the
// bundled sample, or a directory serving the classic HTML pages at an
// address.
struct DirectoryChoice
{
    enum class Kind { RadioBrowser, Icecast, Sample, Classic };

    Kind kind = Kind::RadioBrowser;
    QString address; // of a classic directory: scheme and host, no trailing slash

    // "radio-browser", "icecast", "sample", or an http(s) address; none for
    // anything else.
    static std::optional<DirectoryChoice> parse(const QString &value);
    // The inverse of parse().
    QString toString() const;

    // The choice in force: the command line's value (--directory), else
    // TUNORA_DIRECTORY, else TUNORA_DIRECTORY_URL (a classic directory, as
    // before), else the stored choice, else the build's classic directory,
    // else Radio Browser. A value that does not parse is passed over.
    static DirectoryChoice current(const QString &commandLineValue = QString());
    // The choice kept in the settings, if any.
    static std::optional<DirectoryChoice> stored();
    static void store(const DirectoryChoice &choice);

    bool operator==(const DirectoryChoice &) const = default;
};
