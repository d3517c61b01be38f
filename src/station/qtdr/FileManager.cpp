/*
 * Creates and deletes files by path and turns paths into alias handles and back. QTNewAlias writes
 * the record and resolveAlias checks its tag, leading slash and terminator, so the two must agree
 * on the layout. System errors come back as OsError codes through errorFromErrno.
 */
#include "FileManager.h"

#include "MemoryManager.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace MediaPlatform {

namespace {

// An alias record: the tag, then the absolute path and its NUL.
constexpr TypeCode kAliasTag = kDataRefAlias;

OsError errorFromErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return kErrFileNotFound;
    case EEXIST: return kErrFileExists;
    case EACCES:
    case EPERM:
    case EROFS: return kErrPermission;
    default: return kErrIo;
    }
}

// An embedded NUL is refused because c_str() would end there and the system would act on a
// different path.
bool usable(const FileSpec *file)
{
    return file && !file->path.empty() && file->path.find('\0') == std::string::npos;
}

} // namespace

OsError FSpCreate(const FileSpec *file, TypeCode, TypeCode, std::int16_t)
{
    if (!usable(file))
        return kErrParameter;
    // O_EXCL makes the existence check and the creation one step.
    const int fd = ::open(file->path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errorFromErrno(errno);
    ::close(fd);
    return kErrNone;
}

OsError FSpDelete(const FileSpec *file)
{
    if (!usable(file))
        return kErrParameter;
    return std::remove(file->path.c_str()) == 0 ? kErrNone : errorFromErrno(errno);
}

OsError QTNewAlias(const FileSpec *file, MemHandle *alias, bool)
{
    if (!alias)
        return kErrParameter;
    *alias = nullptr;
    if (!usable(file))
        return kErrParameter;
    struct stat st = {};
    if (::stat(file->path.c_str(), &st) != 0)
        return errorFromErrno(errno);

    // Stored absolute, so the alias still holds after a change of working directory: "a.mov" in
    // /tmp becomes "/tmp/a.mov", a record of 4 + 10 + 1 = 15 bytes.
    std::string path = file->path;
    if (path.front() != '/') {
        char *cwd = ::getcwd(nullptr, 0);
        if (!cwd)
            return errorFromErrno(errno);
        path = std::string(cwd) + '/' + path;
        std::free(cwd);
    }
    const MemSize size = MemSize(sizeof kAliasTag + path.size() + 1);
    MemHandle record = NewHandleClear(size);
    if (!record)
        return MemError();
    BlockMove(&kAliasTag, *record, sizeof kAliasTag);
    BlockMove(path.c_str(), *record + sizeof kAliasTag, MemSize(path.size() + 1));
    *alias = record;
    return kErrNone;
}

std::optional<std::string> resolveAlias(MemHandle alias)
{
    const MemSize size = GetHandleSize(alias);
    // The least is 6 bytes: the tag, a slash and the NUL.
    if (!alias || size < MemSize(sizeof kAliasTag + 2))
        return std::nullopt;
    TypeCode tag = 0;
    BlockMove(*alias, &tag, sizeof tag);
    const char *path = *alias + sizeof tag;
    const MemSize pathBytes = size - MemSize(sizeof tag);
    // The first NUL must be the last byte, which keeps the string below inside the handle and
    // rules out trailing data.
    if (tag != kAliasTag || path[0] != '/' || std::memchr(path, '\0', size_t(pathBytes)) != path + pathBytes - 1)
        return std::nullopt;
    return std::string(path);
}

} // namespace MediaPlatform
