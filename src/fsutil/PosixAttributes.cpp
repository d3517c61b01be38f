/*
 * Turns one stat() result into owner name, group name and mode, and writes modes back with
 * chmod(). The numeric ids are resolved through the reentrant account lookups, which place their
 * text in a buffer supplied by the caller and may need several tries to fit.
 */
#include "PosixAttributes.h"

#include <QFile>

#include <cerrno>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

// Room for one account database record; grown when the record is larger.
std::vector<char> recordBuffer(int sysconfName)
{
    // sysconf() returns -1 when the system states no size; the fallback is only a starting point,
    // since the lookups enlarge the buffer.
    const long hint = ::sysconf(sysconfName);
    return std::vector<char>(hint > 0 ? static_cast<size_t>(hint) : 4096);
}

QString userName(uid_t uid)
{
    std::vector<char> buffer = recordBuffer(_SC_GETPW_R_SIZE_MAX);
    for (;;) {
        struct passwd entry = {};
        struct passwd *found = nullptr;
        const int rc = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found);
        // ERANGE means the record did not fit, so the lookup is repeated with twice the room.
        if (rc == ERANGE) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        // An unknown id is reported as success with a null result, so both are checked. The name
        // points into the buffer and is copied before that is freed.
        if (rc == 0 && found)
            return QString::fromLocal8Bit(found->pw_name);
        return QString::number(uid);
    }
}

QString groupName(gid_t gid)
{
    std::vector<char> buffer = recordBuffer(_SC_GETGR_R_SIZE_MAX);
    for (;;) {
        struct group entry = {};
        struct group *found = nullptr;
        const int rc = ::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found);
        if (rc == ERANGE) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc == 0 && found)
            return QString::fromLocal8Bit(found->gr_name);
        return QString::number(gid);
    }
}

} // namespace

std::optional<PosixAttributes> PosixAttributes::read(const QString &path)
{
    struct stat st = {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    PosixAttributes attributes;
    attributes.ownerAccountName = userName(st.st_uid);
    attributes.groupOwnerAccountName = groupName(st.st_gid);
    attributes.posixPermissions = st.st_mode;
    return attributes;
}

bool PosixAttributes::writePermissions(const QString &path, mode_t mode)
{
    // The mode is passed on unmasked; callers choose which bits survive.
    return !path.isEmpty() && ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}
