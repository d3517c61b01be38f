/*
 * Finds, opens and drives data handlers through free functions over a fixed table. GetDataHandler
 * picks a table entry, OpenComponent makes a handler from it, the DataH calls forward to that
 * instance's virtual methods, and CloseComponent deletes it. A null instance is answered with
 * kErrBadComponentInstance before other arguments are looked at.
 */
#include "DataHandlerComponents.h"

#include "DataHandlerTrace.h"
#include "FileDataHandler.h"
#include "UrlDataHandler.h"

#include <array>

namespace MediaPlatform {

struct DataHandlerDescription
{
    TypeCode dataRefType;
    std::uint32_t capabilities;
    DataHandler *(*open)();
};

namespace {

// Lambdas without captures convert to the plain function pointer in open.
const std::array<DataHandlerDescription, 2> kHandlers{{
    {kDataRefAlias, kDataHandlerCanRead | kDataHandlerCanWrite, [] () -> DataHandler * { return new FileDataHandler; }},
    {kDataRefUrl, kDataHandlerCanRead, [] () -> DataHandler * { return new UrlDataHandler; }},
}};

} // namespace

DataHandlerComponent GetDataHandler(MemHandle, TypeCode dataRefType, std::uint32_t capabilities)
{
    for (const DataHandlerDescription &description : kHandlers) {
        // Every requested bit must be present: asking for read and write with kDataRefUrl finds
        // nothing, since that entry has read only. A request of 0 matches on type alone.
        if (description.dataRefType == dataRefType && (description.capabilities & capabilities) == capabilities)
            return &description;
    }
    return nullptr;
}

DataHandlerInstance OpenComponent(DataHandlerComponent component)
{
    return component ? component->open() : nullptr;
}

ComponentError CloseComponent(DataHandlerInstance instance)
{
    if (!instance)
        return kErrBadComponentInstance;
    // Work still queued through DataHandler::later is dropped, as its QPointer is null by then.
    delete instance;
    return kErrNone;
}

ComponentError DataHSetDataRef(DataHandlerInstance handler, MemHandle dataRef)
{
    return handler ? handler->setDataRef(dataRef) : kErrBadComponentInstance;
}

ComponentError DataHOpenForRead(DataHandlerInstance handler)
{
    return handler ? handler->openForRead() : kErrBadComponentInstance;
}

ComponentError DataHCloseForRead(DataHandlerInstance handler)
{
    return handler ? handler->closeForRead() : kErrBadComponentInstance;
}

ComponentError DataHOpenForWrite(DataHandlerInstance handler)
{
    return handler ? handler->openForWrite() : kErrBadComponentInstance;
}

ComponentError DataHCloseForWrite(DataHandlerInstance handler)
{
    return handler ? handler->closeForWrite() : kErrBadComponentInstance;
}

ComponentError DataHGetFileSize(DataHandlerInstance handler, std::int32_t *fileSize)
{
    if (!handler)
        return kErrBadComponentInstance;
    return fileSize ? handler->getFileSize(fileSize) : kErrParameter;
}

ComponentError DataHReadAsync(DataHandlerInstance handler, MemPtr buffer, std::uint32_t size,
                              const WideOffset *offset, DataHandlerCompletion completion, CallerData refCon)
{
    if (!handler)
        return kErrBadComponentInstance;
    if (!buffer || !offset || offset->high < 0)
        return kErrParameter;
    // Joins the halves into one 64-bit position: high 1 and low 16 give 4294967312.
    const std::int64_t position = (std::int64_t(offset->high) << 32) | offset->low;
    // Recorded before the handler answers, so a read it refuses is in the trace too.
    DataHandlerTrace::record({handler->dataRefType(), DataHandlerTrace::Operation::Read, position, size});
    return handler->readAsync(buffer, size, position, completion, refCon);
}

ComponentError DataHWrite(DataHandlerInstance handler, MemPtr buffer, std::int32_t offset, std::int32_t size,
                          DataHandlerCompletion completion, CallerData refCon)
{
    if (!handler)
        return kErrBadComponentInstance;
    // A size of 0 passes and is left to the handler.
    if (!buffer || offset < 0 || size < 0)
        return kErrParameter;
    DataHandlerTrace::record({handler->dataRefType(), DataHandlerTrace::Operation::Write, offset, size});
    return handler->write(buffer, offset, size, completion, refCon);
}

// The caller owns the routine and must keep it until pending requests have completed:
// completeLater holds only the pointer and reads proc when its event runs.
DataHandlerCompletion NewDataHCompletionUPP(DataHandlerCompletionProc proc)
{
    return new DataHandlerCompletionRoutine{proc};
}

void DisposeDataHCompletionUPP(DataHandlerCompletion completion)
{
    delete completion;
}

} // namespace MediaPlatform
