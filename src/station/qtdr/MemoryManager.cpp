/*
 * Implements handles as pointers to a heap record that holds the block's address and size. The
 * record stays put while SetHandleSize may move the block, so a handle stays valid but a pointer
 * taken from it may not. Result codes go to a per-thread variable that later calls overwrite, so
 * MemError must be asked straight after the call in question, on the same thread.
 */
#include "MemoryManager.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace MediaPlatform {

namespace {

// A handle is the address of the record's first member, so the record can
// be found again from the handle.
struct HandleRecord
{
    char *block = nullptr;
    MemSize size = 0;
};

thread_local OsError lastError = kErrNone;

// Valid only for a handle from newHandle that has not been disposed of; nothing here can check
// that.
HandleRecord *recordOf(MemHandle handle)
{
    return reinterpret_cast<HandleRecord *>(handle);
}

MemHandle newHandle(MemSize size, bool clear)
{
    if (size < 0) {
        lastError = kErrParameter;
        return nullptr;
    }
    // Never a null block, so that even an empty handle can be dereferenced.
    const size_t bytes = size_t(size > 0 ? size : 1);
    char *block = static_cast<char *>(clear ? std::calloc(bytes, 1) : std::malloc(bytes));
    auto *record = block ? new (std::nothrow) HandleRecord{block, size} : nullptr;
    // Reached when either allocation fails; freeing a null block does nothing.
    if (!record) {
        std::free(block);
        lastError = kErrMemoryFull;
        return nullptr;
    }
    lastError = kErrNone;
    return &record->block;
}

} // namespace

MemHandle NewHandle(MemSize size)
{
    return newHandle(size, false);
}

MemHandle NewHandleClear(MemSize size)
{
    return newHandle(size, true);
}

MemSize GetHandleSize(MemHandle handle)
{
    if (!handle) {
        lastError = kErrNilHandle;
        return 0;
    }
    lastError = kErrNone;
    return recordOf(handle)->size;
}

void SetHandleSize(MemHandle handle, MemSize size)
{
    if (!handle) {
        lastError = kErrNilHandle;
        return;
    }
    if (size < 0) {
        lastError = kErrParameter;
        return;
    }
    HandleRecord *record = recordOf(handle);
    // Kept apart from record->block until checked: on failure the old block and size stay intact.
    char *block = static_cast<char *>(std::realloc(record->block, size_t(size > 0 ? size : 1)));
    if (!block) {
        lastError = kErrMemoryFull;
        return;
    }
    // Uses the old size, so it must run before the update: growing from 4 to 10 clears bytes 4 to
    // 9.
    if (size > record->size)
        std::memset(block + record->size, 0, size_t(size - record->size));
    record->block = block;
    record->size = size;
    lastError = kErrNone;
}

void DisposeHandle(MemHandle handle)
{
    if (!handle) {
        lastError = kErrNilHandle;
        return;
    }
    HandleRecord *record = recordOf(handle);
    std::free(record->block);
    delete record;
    lastError = kErrNone;
}

MemPtr NewPtrClear(MemSize size)
{
    if (size < 0) {
        lastError = kErrParameter;
        return nullptr;
    }
    auto *block = static_cast<MemPtr>(std::calloc(size_t(size > 0 ? size : 1), 1));
    lastError = block ? kErrNone : kErrMemoryFull;
    return block;
}

void DisposePtr(MemPtr block)
{
    std::free(block);
    lastError = kErrNone;
}

// A count of zero or less copies nothing. The result code is left as it was.
void BlockMove(const void *source, void *destination, MemSize count)
{
    if (count > 0)
        std::memmove(destination, source, size_t(count));
}

OsError MemError()
{
    return lastError;
}

} // namespace MediaPlatform
