#pragma once

#include "DataHandler.h"

#include <string>

namespace MediaPlatform {

// Reads and writes a local file named by an alias.
class FileDataHandler : public DataHandler
{
public:
    FileDataHandler() = default;
    ~FileDataHandler() override;

    TypeCode dataRefType() const override { return kDataRefAlias; }
    ComponentError setDataRef(MemHandle dataRef) override;
    ComponentError openForRead() override;
    ComponentError closeForRead() override;
    // The file must exist; it is changed in place, never truncated.
    ComponentError openForWrite() override;
    ComponentError closeForWrite() override;
    ComponentError getFileSize(std::int32_t *size) override;
    ComponentError readAsync(MemPtr buffer, std::uint32_t size, std::int64_t offset,
                             DataHandlerCompletion completion, CallerData refCon) override;
    ComponentError write(MemPtr buffer, std::int32_t offset, std::int32_t size,
                         DataHandlerCompletion completion, CallerData refCon) override;

private:
    ComponentError open(int &fd, int flags);
    static ComponentError close(int &fd);

    std::string m_path;
    int m_readFd = -1;
    int m_writeFd = -1;
};

} // namespace MediaPlatform
