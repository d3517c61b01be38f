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

    // Whether the user, taken as a member of the group, may list, change or
    // enter the folder. The user counts as owner or as group member by name;
    // owner and group bits both apply when both names match. A missing entry
    // answers false (and is logged).
    static bool userOfGroupCanReadDirectory(const QString &user, const QString &group, const QString &path);
    static bool userOfGroupCanWriteDirectory(const QString &user, const QString &group, const QString &path);
    static bool userOfGroupCanTraverseDirectory(const QString &user, const QString &group, const QString &path);

    // Adds one permission for the user's class (owner, else group, else
    // others). Only the nine permission bits survive a change. True when the
    // system accepted the new mode.
    static bool setReadPermissionAtPathForUserOfGroup(const QString &path, const QString &user, const QString &group);
    static bool setWritePermissionAtPathForUserOfGroup(const QString &path, const QString &user, const QString &group);
    static bool setExecutePermissionAtPathForUserOfGroup(const QString &path, const QString &user, const QString &group);
    // Clears all three permissions of the user's class.
    static bool clearPermissionAtPathForUserOfGroup(const QString &path, const QString &user, const QString &group);

    // A drop box lets others write and enter but not list (others -wx).
    static bool checkDropBox(const QString &path);

    // Opens every folder from path (or the folder holding it) up to, not
    // including, "/" so that the user can enter it, and the deepest one so that
    // the user can list it. One line per folder visited, deepest first: empty
    // when the folder was left as it was. *modified (when given) tells whether
    // anything changed.
    static QStringList adjustAccessPermissionsToForUserOfGroupModified(const QString &path, const QString &user,
                                                                       const QString &group, bool *modified);

    // A listing-style description such as "drwxr-xr-x (755)".
    static QString permissionsTextForFolder(const QString &path);
};
