#pragma once

#include "MediaTypes.h"

// Handles and plain blocks with their sizes; every call leaves its result
// code for MemError.
namespace MediaPlatform {

MemHandle NewHandle(MemSize size);
MemHandle NewHandleClear(MemSize size);
MemSize GetHandleSize(MemHandle handle);
// Keeps the contents up to the smaller of the two sizes; new bytes are zero.
void SetHandleSize(MemHandle handle, MemSize size);
void DisposeHandle(MemHandle handle);

MemPtr NewPtrClear(MemSize size);
void DisposePtr(MemPtr block);

// Copies count bytes; the two ranges may overlap.
void BlockMove(const void *source, void *destination, MemSize count);

OsError MemError();

} // namespace MediaPlatform
