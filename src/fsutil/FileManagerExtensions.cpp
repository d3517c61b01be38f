/*
 * Works on folders through stat(), mkdir() and chmod() on natively encoded paths. The permission
 * tests and changes share one pattern: read the entry's attributes, match the given user and group
 * names against its owner and group, then test or rewrite the bits of the class that results.
 * Nothing is cached between calls, so each step sees the mode the step before it left, and
 * adjustAccessPermissionsToForUserOfGroupModified relies on this as it climbs from a folder
 * towards "/".
 */
#include "FileManagerExtensions.h"

#include "Localisation.h"
#include "PosixAttributes.h"

#include <QFile>
#include <QtDebug>

#include <cerrno>
#include <sys/stat.h>

namespace {

// stat() follows symbolic links, so a link to a folder counts as one. An empty path, or one that
// stat() fails on, answers false just like a missing folder.
bool folderExists(const QString &path)
{
    struct stat st = {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0
        && S_ISDIR(st.st_mode);
}

QString withoutLastComponent(QString path)
{
    // Trailing slashes name no component of their own: "/a/b//" is cut to "/a/b" and then gives
    // "/a". The size check keeps "/" from becoming empty.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // A bare relative name has no parent to offer; the empty result is what ends the callers'
    // upward walks.
    if (slash < 0)
        return QString();
    // For "/a" the part before the slash is empty, which would read as having no parent, so the
    // root is returned explicitly.
    if (slash == 0)
        return QStringLiteral("/");
    return path.left(slash);
}

bool createOne(const QString &path, const FileManagerExtensions::Attributes &attributes)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0777) != 0)
        return false;
    // The umask trims the mode given to mkdir() but not the one given to chmod(): with umask 022 a
    // new folder starts as 0755, and a requested 0775 is reached only by this second call. The
    // mask drops any file-type bits from the request.
    if (attributes.posixPermissions)
        return ::chmod(native.constData(), *attributes.posixPermissions & 07777) == 0;
    return true;
}

// The owner, group and others bit of one permission.
struct PermissionBits
{
    mode_t owner;
    mode_t group;
    mode_t others;
};

constexpr PermissionBits kRead{S_IRUSR, S_IRGRP, S_IROTH};
constexpr PermissionBits kWrite{S_IWUSR, S_IWGRP, S_IWOTH};
constexpr PermissionBits kExecute{S_IXUSR, S_IXGRP, S_IXOTH};

constexpr mode_t kPermissionMask = 0777;
constexpr mode_t kSetIdBits = S_ISUID | S_ISGID;

bool userOfGroupHas(const QString &user, const QString &group, const QString &path, PermissionBits bits)
{
    const std::optional<PosixAttributes> attributes = PosixAttributes::read(path);
    if (!attributes) {
        qWarning("Path is incorrect!");
        return false;
    }
    const mode_t mode = attributes->posixPermissions;
    const bool isOwner = user == attributes->ownerAccountName;
    const bool isGroup = group == attributes->groupOwnerAccountName;
    // The others bits count only when neither name matches. With mode 0604, a member of the group
    // who is not the owner is refused reading, although others may read.
    return (isOwner && (mode & bits.owner)) || (isGroup && (mode & bits.group))
        || (!isOwner && !isGroup && (mode & bits.others));
}

// The bit of a permission triple that stands for the user's class.
mode_t classBit(const std::optional<PosixAttributes> &attributes, const QString &user, const QString &group,
                PermissionBits bits)
{
    // Owner is tested before group, so a change touches a single class even when both names match,
    // whereas userOfGroupHas accepts the bits of either.
    if (attributes && user == attributes->ownerAccountName)
        return bits.owner;
    if (attributes && group == attributes->groupOwnerAccountName)
        return bits.group;
    return bits.others;
}

bool addPermission(const QString &path, const QString &user, const QString &group, PermissionBits bits)
{
    const std::optional<PosixAttributes> attributes = PosixAttributes::read(path);
    const mode_t mode = attributes ? attributes->posixPermissions : 0;
    // The mask removes the file type as well as the set-id and sticky bits before the new bit is
    // added: a regular file's 0100640 with read for others becomes 0644.
    return PosixAttributes::writePermissions(path, (mode & kPermissionMask) | classBit(attributes, user, group, bits));
}

QChar typeCharacter(mode_t mode)
{
    // The type field is a number, not a set of flags: a socket's value contains the bits of a
    // regular file, so the whole field has to be compared. A mode of 0, used for an unreadable
    // entry, ends up as a space.
    switch (mode & S_IFMT) {
    case S_IFDIR: return u'd';
    case S_IFCHR: return u'c';
    case S_IFBLK: return u'b';
    case S_IFLNK: return u'l';
    case S_IFSOCK: return u's';
    case 0xE000: return u'w'; // whiteout, as some systems report it
    case S_IFREG: return u'-';
    default: return u' ';
    }
}

} // namespace

bool FileManagerExtensions::createDirectoryAtPathAttributesRecursive(const QString &path,
                                                                     const Attributes &attributes,
                                                                     bool recursive)
{
    if (!recursive)
        return createOne(path, attributes);
    // Each pass walks up to the highest missing folder, creates it, and starts
    // again from the full path.
    while (!folderExists(path)) {
        // With only "/a" present and "/a/b/c" wanted, the first pass steps up to "/a/b", finds its
        // parent and creates it; the second pass creates "/a/b/c".
        QString candidate = path;
        for (;;) {
            const QString parent = withoutLastComponent(candidate);
            if (parent.isEmpty() || parent == candidate)
                return false; // walked off a relative path: nothing to create under
            if (folderExists(parent)) {
                // A failure has to end the whole call: the outer loop tests only whether path
                // exists and would otherwise retry the same folder without end.
                if (!createOne(candidate, attributes))
                    return false;
                break;
            }
            candidate = parent;
        }
    }
    return true;
}

bool FileManagerExtensions::userOfGroupCanReadDirectory(const QString &user, const QString &group,
                                                        const QString &path)
{
    return userOfGroupHas(user, group, path, kRead);
}

bool FileManagerExtensions::userOfGroupCanWriteDirectory(const QString &user, const QString &group,
                                                         const QString &path)
{
    return userOfGroupHas(user, group, path, kWrite);
}

bool FileManagerExtensions::userOfGroupCanTraverseDirectory(const QString &user, const QString &group,
                                                            const QString &path)
{
    return userOfGroupHas(user, group, path, kExecute);
}

bool FileManagerExtensions::setReadPermissionAtPathForUserOfGroup(const QString &path, const QString &user,
                                                                  const QString &group)
{
    return addPermission(path, user, group, kRead);
}

bool FileManagerExtensions::setWritePermissionAtPathForUserOfGroup(const QString &path, const QString &user,
                                                                   const QString &group)
{
    return addPermission(path, user, group, kWrite);
}

bool FileManagerExtensions::setExecutePermissionAtPathForUserOfGroup(const QString &path, const QString &user,
                                                                     const QString &group)
{
    return addPermission(path, user, group, kExecute);
}

bool FileManagerExtensions::clearPermissionAtPathForUserOfGroup(const QString &path, const QString &user,
                                                                const QString &group)
{
    const std::optional<PosixAttributes> attributes = PosixAttributes::read(path);
    const mode_t mode = attributes ? attributes->posixPermissions : 0;
    // All three lookups use the same attributes and so pick the same class. For the group of a
    // 0754 folder they combine to 0070, which leaves 0704.
    const mode_t classBits = classBit(attributes, user, group, kRead) | classBit(attributes, user, group, kWrite)
        | classBit(attributes, user, group, kExecute);
    return PosixAttributes::writePermissions(path, mode & kPermissionMask & ~classBits);
}

bool FileManagerExtensions::checkDropBox(const QString &path)
{
    const std::optional<PosixAttributes> attributes = PosixAttributes::read(path);
    if (!attributes) {
        qWarning("Path is incorrect!");
        return false;
    }
    // The last octal digit is the others triple, and 3 is write (2) plus execute (1). The match is
    // exact: 0733 passes, while 0777 and 0731 do not.
    return (attributes->posixPermissions & 7) == 3;
}

QStringList FileManagerExtensions::adjustAccessPermissionsToForUserOfGroupModified(const QString &path,
                                                                                   const QString &user,
                                                                                   const QString &group,
                                                                                   bool *modified)
{
    if (modified)
        *modified = false;
    QStringList lines;
    // A file, or a name that does not exist, is replaced by its parent, one level up only. If that
    // is no folder either, the loop never runs and the list stays empty.
    QString current = folderExists(path) ? path : withoutLastComponent(path);
    bool deepest = true;
    while (folderExists(current) && current != u"/") {
        QString line;
        bool changed = false;
        // Listing matters only for the folder asked for; the ones above it
        // need only be entered.
        if (deepest && !userOfGroupCanReadDirectory(user, group, current) && !checkDropBox(current))
            changed = setReadPermissionAtPathForUserOfGroup(current, user, group);
        // The mode is read afresh here, so execute is added on top of a read bit just set. If this
        // step fails, an earlier read change is still reported.
        if (!userOfGroupCanTraverseDirectory(user, group, current)
            && setExecutePermissionAtPathForUserOfGroup(current, user, group))
            changed = true;
        if (changed) {
            // The arg() overload with several texts fills all markers in one pass, so a folder
            // name containing "%2" is not itself taken for a marker.
            line = QStringLiteral("%1 %2 %3").arg(current, L("permissions set to"), permissionsTextForFolder(current));
            if (modified)
                *modified = true;
        }
        // Unchanged folders add an empty line too, which keeps a line's index equal to the number
        // of levels climbed.
        lines.append(line);
        deepest = false;
        current = withoutLastComponent(current);
    }
    return lines;
}

QString FileManagerExtensions::permissionsTextForFolder(const QString &path)
{
    const std::optional<PosixAttributes> attributes = PosixAttributes::read(path);
    const mode_t mode = attributes ? attributes->posixPermissions : 0;
    const bool setId = mode & kSetIdBits;
    const bool sticky = mode & S_ISVTX;

    QString text(typeCharacter(mode));
    // Set-id is checked before sticky, so the t of a sticky folder shows only without set-id bits:
    // 01777 gives "drwxrwxrwt", while a regular file with 04755 gives "-rwsr-sr-s".
    const auto appendClass = [&](mode_t read, mode_t write, mode_t execute, bool isOthers) {
        text += (mode & read) ? u'r' : u'-';
        text += (mode & write) ? u'w' : u'-';
        const bool canExecute = mode & execute;
        // Either set-id bit marks all three classes' execute characters.
        if (setId)
            text += canExecute ? u's' : u'S';
        else if (isOthers && sticky)
            text += canExecute ? u't' : u'T';
        else
            text += canExecute ? u'x' : u'-';
    };
    appendClass(S_IRUSR, S_IWUSR, S_IXUSR, false);
    appendClass(S_IRGRP, S_IWGRP, S_IXGRP, false);
    appendClass(S_IROTH, S_IWOTH, S_IXOTH, true);

    // The octal digits are laid out as a decimal number: 0755 becomes 7*100 + 5*10 + 5 = 755.
    // Padding to three places keeps 0007 as "007", and set-id and sticky bits do not appear in the
    // number.
    const int digits = int((mode >> 6) & 7) * 100 + int((mode >> 3) & 7) * 10 + int(mode & 7);
    text += QStringLiteral(" (%1)").arg(digits, 3, 10, QLatin1Char('0'));
    return text;
}
