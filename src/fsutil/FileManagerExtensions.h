#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <sys/types.h>

// File-system operations the program adds to what Qt offers: recursive
// folder creation, and POSIX permission tests, changes and descriptions.
class FileManagerExtensions
{
public:
    // The attributes a folder is created with; no permissions means the
    // system's defaults (0777 less the umask).
    struct Attributes
    {
        std::optional<mode_t> posixPermissions;
    };

    // Creates the folder at path. With recursive, missing parents are created
    // first, from the top down, each with the same attributes. True on success,
    // and when the folder already exists (recursive only).
    static bool createDirectoryAtPathAttributesRecursive(const QString &path,
                                                         const Attributes &attributes,
                                                         bool recursive);
};
