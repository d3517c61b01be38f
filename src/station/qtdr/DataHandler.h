#pragma once

#include "MediaTypes.h"

#include <QObject>

#include <functional>

namespace MediaPlatform {

using DataHandlerCompletionProc = void (*)(MemPtr request, CallerData refCon, ComponentError error);

// A completion routine wrapped for handing to a data handler.
struct DataHandlerCompletionRoutine
{
    DataHandlerCompletionProc proc = nullptr;
};
using DataHandlerCompletion = DataHandlerCompletionRoutine *;

// One open data handler: moves the bytes of one data reference. Requests
// that do not succeed at once answer an error and never complete; the others
// complete later, from the Qt event loop, never inside the call.
class DataHandler : public QObject
{
public:
    ~DataHandler() override = default;

    // The kind of data reference this handler reads or writes.
    virtual TypeCode dataRefType() const = 0;

    // Takes its own copy of what the reference names.
    virtual ComponentError setDataRef(MemHandle dataRef) = 0;
    virtual ComponentError openForRead();
    virtual ComponentError closeForRead();
    virtual ComponentError openForWrite();
    virtual ComponentError closeForWrite();
    virtual ComponentError getFileSize(std::int32_t *size);
    virtual ComponentError readAsync(MemPtr buffer, std::uint32_t size, std::int64_t offset,
                                     DataHandlerCompletion completion, CallerData refCon);
    virtual ComponentError write(MemPtr buffer, std::int32_t offset, std::int32_t size,
                                 DataHandlerCompletion completion, CallerData refCon);

protected:
    DataHandler() = default;

    // Runs work from the event loop unless this handler has been closed by then.
    ComponentError later(std::function<void()> work);
    // Calls a completion from the event loop; dropped when this handler has
    // been closed by then.
    void completeLater(DataHandlerCompletion completion, MemPtr request, CallerData refCon, ComponentError error);
};

} // namespace MediaPlatform
