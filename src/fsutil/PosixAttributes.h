#pragma once

#include <QString>

#include <optional>
#include <sys/types.h>

// The three attributes the permission utilities work with, read from the
// entry a path names (symbolic links followed).
class PosixAttributes
{
public:
    // Nothing when there is no such entry.
    static std::optional<PosixAttributes> read(const QString &path);

    // Sets the mode of the entry a path names; false when the system refuses.
    static bool writePermissions(const QString &path, mode_t mode);

    // Account and group names; the numeric id as text when the account
    // database has no name for it.
    QString ownerAccountName;
    QString groupOwnerAccountName;
    // The whole mode, file-type field included.
    mode_t posixPermissions = 0;
};
