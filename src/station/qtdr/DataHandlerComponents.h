#pragma once

#include "DataHandler.h"
#include "MediaTypes.h"

// Data handlers as components: found by the kind of data reference and the
// capabilities asked for, opened into instances, and driven through calls
// that answer for any instance.
namespace MediaPlatform {

struct DataHandlerDescription;
using DataHandlerComponent = const DataHandlerDescription *;
using DataHandlerInstance = DataHandler *;

// Nothing when no handler of that kind has every capability asked for.
DataHandlerComponent GetDataHandler(MemHandle dataRef, TypeCode dataRefType, std::uint32_t capabilities);
DataHandlerInstance OpenComponent(DataHandlerComponent component);
ComponentError CloseComponent(DataHandlerInstance instance);

ComponentError DataHSetDataRef(DataHandlerInstance handler, MemHandle dataRef);
ComponentError DataHOpenForRead(DataHandlerInstance handler);
ComponentError DataHCloseForRead(DataHandlerInstance handler);
ComponentError DataHOpenForWrite(DataHandlerInstance handler);
ComponentError DataHCloseForWrite(DataHandlerInstance handler);
ComponentError DataHGetFileSize(DataHandlerInstance handler, std::int32_t *fileSize);
// Reads size bytes at offset into buffer, which must stay valid until the
// completion has run; the completion is given buffer, refCon and the result.
ComponentError DataHReadAsync(DataHandlerInstance handler, MemPtr buffer, std::uint32_t size,
                              const WideOffset *offset, DataHandlerCompletion completion, CallerData refCon);
ComponentError DataHWrite(DataHandlerInstance handler, MemPtr buffer, std::int32_t offset, std::int32_t size,
                          DataHandlerCompletion completion, CallerData refCon);

DataHandlerCompletion NewDataHCompletionUPP(DataHandlerCompletionProc proc);
void DisposeDataHCompletionUPP(DataHandlerCompletion completion);

} // namespace MediaPlatform
