/*
 * Serves a local file through two independent descriptors, one for reading and one for writing,
 * both opened from the path that setDataRef takes out of an alias. setDataRef must come first:
 * without a path, opening and sizing give kErrBadDataRef. readAsync and write check only that
 * their descriptor is open, then pass a lambda to later; the lambda does the whole transfer and
 * reports its result through the completion.
 */
#include "FileDataHandler.h"

#include "FileManager.h"

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace MediaPlatform {

namespace {

ComponentError errorFromErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return kErrFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return kErrPermission;
    default: return kErrIo;
    }
}

} // namespace

FileDataHandler::~FileDataHandler()
{
    close(m_readFd);
    close(m_writeFd);
}

ComponentError FileDataHandler::setDataRef(MemHandle dataRef)
{
    const std::optional<std::string> path = resolveAlias(dataRef);
    if (!path)
        return kErrBadDataRef;
    m_path = *path;
    return kErrNone;
}

ComponentError FileDataHandler::open(int &fd, int flags)
{
    if (m_path.empty())
        return kErrBadDataRef;
    // Opening twice keeps the first descriptor and succeeds, so one close is enough.
    if (fd >= 0)
        return kErrNone;
    fd = ::open(m_path.c_str(), flags | O_CLOEXEC);
    return fd >= 0 ? kErrNone : errorFromErrno(errno);
}

ComponentError FileDataHandler::close(int &fd)
{
    if (fd < 0)
        return kErrNotOpen;
    const int rc = ::close(fd);
    // Cleared even when close fails: on Linux the number is already released and may be reused, so
    // it must not be closed again.
    fd = -1;
    return rc == 0 ? kErrNone : kErrIo;
}

ComponentError FileDataHandler::openForRead()
{
    return open(m_readFd, O_RDONLY);
}

ComponentError FileDataHandler::closeForRead()
{
    return close(m_readFd);
}

ComponentError FileDataHandler::openForWrite()
{
    return open(m_writeFd, O_RDWR);
}

ComponentError FileDataHandler::closeForWrite()
{
    return close(m_writeFd);
}

ComponentError FileDataHandler::getFileSize(std::int32_t *size)
{
    if (m_path.empty())
        return kErrBadDataRef;
    struct stat st = {};
    // An open descriptor is preferred, so the size is that of the file in use even if the path now
    // names another.
    const int fd = m_readFd >= 0 ? m_readFd : m_writeFd;
    if ((fd >= 0 ? ::fstat(fd, &st) : ::stat(m_path.c_str(), &st)) != 0)
        return errorFromErrno(errno);
    if (st.st_size > std::numeric_limits<std::int32_t>::max())
        return kErrFileTooBig;
    *size = std::int32_t(st.st_size);
    return kErrNone;
}

ComponentError FileDataHandler::readAsync(MemPtr buffer, std::uint32_t size, std::int64_t offset,
                                          DataHandlerCompletion completion, CallerData refCon)
{
    if (m_readFd < 0)
        return kErrNotOpen;
    return later([this, buffer, size, offset, completion, refCon] {
        ComponentError error = kErrNone;
        std::uint32_t done = 0;
        while (done < size) {
            // A read may return less than asked: after 4096 of 10240 bytes, the next asks for 6144
            // at offset + 4096.
            const ssize_t n = ::pread(m_readFd, buffer + done, size - done, offset + done);
            if (n < 0 && errno == EINTR)
                continue;
            // End of file before size bytes is an error, though the bytes already read stay in
            // buffer.
            if (n <= 0) {
                error = n == 0 ? kErrEndOfFile : errorFromErrno(errno);
                break;
            }
            done += std::uint32_t(n);
        }
        if (completion && completion->proc)
            completion->proc(buffer, refCon, error);
    });
}

ComponentError FileDataHandler::write(MemPtr buffer, std::int32_t offset, std::int32_t size,
                                      DataHandlerCompletion completion, CallerData refCon)
{
    if (m_writeFd < 0)
        return kErrNotOpen;
    return later([this, buffer, offset, size, completion, refCon] {
        ComponentError error = kErrNone;
        std::int32_t done = 0;
        while (done < size) {
            const ssize_t n = ::pwrite(m_writeFd, buffer + done, size_t(size - done), off_t(offset) + done);
            if (n < 0 && errno == EINTR)
                continue;
            // A write of 0 bytes counts as an I/O error; retrying could loop forever.
            if (n <= 0) {
                error = n == 0 ? kErrIo : errorFromErrno(errno);
                break;
            }
            done += std::int32_t(n);
        }
        if (completion && completion->proc)
            completion->proc(buffer, refCon, error);
    });
}

} // namespace MediaPlatform
