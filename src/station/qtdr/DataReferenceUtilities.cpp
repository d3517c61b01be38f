/*
 * Builds data references, opens movies from them, and copies a URL's data to a file as a chain of
 * two completion routines sharing the globals below. QTDR_CopyRemoteFileToLocalFile sets up and
 * starts the chain by calling QTDR_WriteDataCompletionProc with a count of 0. That routine adds up
 * what was written and requests the next read; QTDR_ReadDataCompletionProc writes the chunk, and
 * the cycle repeats. Reads and writes alternate, so a single buffer serves both. The chain ends
 * with gDoneTransferring or gTransferError set.
 */
#include "DataReferenceUtilities.h"

#include "MemoryManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace MediaPlatform;

namespace {

// Serves as both the buffer's allocation and the largest chunk, so a read never overruns the
// buffer.
constexpr std::int32_t kDataBufferSize = 10240;
constexpr TypeCode kUserDataName = makeTypeCode("name");
constexpr TypeCode kLocalFileCreator = makeTypeCode("CWIE");
constexpr TypeCode kLocalFileType = makeTypeCode("TEXT");

} // namespace

MemPtr gDataBuffer = nullptr;
DataHandlerInstance gDataReader = nullptr;
DataHandlerInstance gDataWriter = nullptr;
DataHandlerCompletion gReadDataHCompletionUPP = nullptr;
DataHandlerCompletion gWriteDataHCompletionUPP = nullptr;
std::int32_t gBytesToTransfer = 0;
std::int32_t gBytesTransferred = 0;
bool gDoneTransferring = false;
MoviePrePrerollComplete gMoviePPRollCompleteProc = nullptr;
ComponentError gTransferError = kErrNone;

// Null when the file does not exist, because QTNewAlias leaves alias null on error; its result
// code is dropped.
MemHandle QTDR_MakeFileDataRef(const FileSpec *file)
{
    MemHandle alias = nullptr;
    QTNewAlias(file, &alias, true);
    return alias;
}

MemHandle QTDR_MakeHandleDataRef(MemHandle handle)
{
    // The reference holds the handle value itself, all of it.
    MemHandle dataRef = NewHandleClear(sizeof(MemHandle));
    if (dataRef)
        BlockMove(&handle, *dataRef, sizeof(MemHandle));
    return dataRef;
}

MemHandle QTDR_MakeURLDataRef(const char *url)
{
    if (!url || url[0] == '\0')
        return nullptr;
    const MemSize size = MemSize(std::strlen(url)) + 1;
    MemHandle dataRef = NewHandleClear(size);
    if (dataRef)
        BlockMove(url, *dataRef, size);
    return dataRef;
}

namespace {

// Takes over dataRef and disposes of it whether or not a movie was made; a null reference gives a
// null movie.
MovieRef movieFrom(MemHandle dataRef, TypeCode dataRefType, std::int16_t flags)
{
    MovieRef movie = nullptr;
    if (dataRef) {
        NewMovieFromDataRef(&movie, flags, dataRef, dataRefType);
        DisposeHandle(dataRef);
    }
    return movie;
}

} // namespace

MovieRef QTDR_GetMovieFromFile(const FileSpec *file)
{
    return movieFrom(QTDR_MakeFileDataRef(file), kDataRefAlias, kNewMovieActive);
}

MovieRef QTDR_GetMovieFromHandle(MemHandle handle)
{
    return movieFrom(QTDR_MakeHandleDataRef(handle), kDataRefHandle, kNewMovieActive);
}

MovieRef QTDR_GetMovieFromURL(const char *url)
{
    // Flags are 0 here, so unlike the file and handle versions this does not ask for an active
    // movie.
    return movieFrom(QTDR_MakeURLDataRef(url), kDataRefUrl, 0);
}

char *QTDR_GetTrackName(TrackRef track)
{
    if (!track)
        return nullptr;
    std::puts("toto");
    UserDataRef userData = GetTrackUserData(track);
    if (!userData)
        return nullptr;

    char *name = nullptr;
    MemHandle item = NewHandle(0);
    const OsError error = GetUserData(userData, item, kUserDataName, 1);
    if (error != kErrNone) {
        std::printf("%d\n", error);
    } else {
        const MemSize size = GetHandleSize(item);
        if (size >= 1) {
            // The terminator is added here: a 5-byte item gets 6 bytes. An empty item gives null,
            // like a missing one.
            name = static_cast<char *>(std::malloc(size_t(size) + 1));
            if (name) {
                BlockMove(*item, name, size);
                name[size] = '\0';
            }
        }
    }
    if (item)
        DisposeHandle(item);
    return name;
}

void MyMoviePrePrerollCompleteProc(MovieRef movie, OsError prerollError, void *)
{
    if (!movie) {
        std::puts("toto");
        return;
    }
    std::printf("MyMoviePrePrerollCompleteProc: %d\n", prerollError);
    const MovieTimeValue time = GetMovieTime(movie, nullptr);
    const FixedRate rate = GetMoviePreferredRate(movie);
    // Prerolls from the current time at the rate about to be set; setting the rate is what starts
    // play.
    PrerollMovie(movie, time, rate);
    SetMovieRate(movie, rate);
}

OsError QTDR_CopyRemoteFileToLocalFile(const char *url, const FileSpec *file)
{
    MemHandle urlDataRef = nullptr;
    MemHandle fileDataRef = nullptr;
    const auto start = [&]() -> ComponentError {
        // FSpCreate refuses an existing file, so an old one goes first. The result is ignored
        // since there may be no file; if one could not be deleted, FSpCreate fails.
        FSpDelete(file);
        ComponentError e = FSpCreate(file, kLocalFileCreator, kLocalFileType, kScriptSystem);
        if (e != kErrNone)
            return e;
        urlDataRef = QTDR_MakeURLDataRef(url);
        if (!urlDataRef)
            return kErrBadDataRef;
        // Must follow FSpCreate, as an alias can only be made of an existing file.
        fileDataRef = QTDR_MakeFileDataRef(file);
        if (!fileDataRef)
            return kErrBadDataRef;
        gDataReader = OpenComponent(GetDataHandler(urlDataRef, kDataRefUrl, kDataHandlerCanRead));
        if (!gDataReader)
            return kErrNoDataHandler;
        gDataWriter = OpenComponent(GetDataHandler(fileDataRef, kDataRefAlias, kDataHandlerCanWrite));
        if (!gDataWriter)
            return kErrNoDataHandler;
        if ((e = DataHSetDataRef(gDataReader, urlDataRef)) != kErrNone)
            return e;
        if ((e = DataHSetDataRef(gDataWriter, fileDataRef)) != kErrNone)
            return e;
        gDataBuffer = NewPtrClear(kDataBufferSize);
        // Read at once, before another memory call replaces the code.
        if ((e = MemError()) != kErrNone)
            return e;
        if ((e = DataHOpenForRead(gDataReader)) != kErrNone)
            return e;
        if ((e = DataHGetFileSize(gDataReader, &gBytesToTransfer)) != kErrNone)
            return e;
        if ((e = DataHOpenForWrite(gDataWriter)) != kErrNone)
            return e;

        gDoneTransferring = false;
        gBytesTransferred = 0;
        gTransferError = kErrNone;
        gReadDataHCompletionUPP = NewDataHCompletionUPP(QTDR_ReadDataCompletionProc);
        gWriteDataHCompletionUPP = NewDataHCompletionUPP(QTDR_WriteDataCompletionProc);
        // Primes the chain with a count of 0 bytes written, which requests the first chunk. For an
        // empty source 0 >= 0 holds and the copy is done before this returns. A first read that
        // cannot start shows in gTransferError, not in the result.
        QTDR_WriteDataCompletionProc(gDataBuffer, 0, kErrNone);
        return kErrNone;
    };
    const ComponentError e = start();
    // After success the handlers, buffer and completions stay, since the chain still uses them.
    if (e != kErrNone)
        QTDR_CloseDownHandlers();
    // The handlers took their own copies of the references.
    if (urlDataRef)
        DisposeHandle(urlDataRef);
    if (fileDataRef)
        DisposeHandle(fileDataRef);
    return OsError(e);
}

void QTDR_ReadDataCompletionProc(MemPtr, CallerData refCon, ComponentError error)
{
    // A chunk that was not read must not be written.
    if (error != kErrNone) {
        gTransferError = error;
        return;
    }
    // refCon carries the chunk's size from the read to the write. gBytesTransferred has not moved
    // since the read, so the chunk lands at the offset it came from.
    const ComponentError e = DataHWrite(gDataWriter, gDataBuffer, gBytesTransferred, std::int32_t(refCon),
                                        gWriteDataHCompletionUPP, refCon);
    if (e != kErrNone)
        gTransferError = e; // no completion will come
}

void QTDR_WriteDataCompletionProc(MemPtr, CallerData refCon, ComponentError error)
{
    if (error != kErrNone) {
        gTransferError = error;
        return;
    }
    gBytesTransferred += std::int32_t(refCon);
    if (gBytesTransferred >= gBytesToTransfer) {
        gDoneTransferring = true;
        return;
    }
    // For 25000 bytes the chunks are 10240, 10240 and 4520, read at offsets 0, 10240 and 20480.
    const std::int32_t chunk = std::min(gBytesToTransfer - gBytesTransferred, kDataBufferSize);
    WideOffset offset;
    offset.high = 0;
    offset.low = std::uint32_t(gBytesTransferred);
    const ComponentError e = DataHReadAsync(gDataReader, gDataBuffer, std::uint32_t(chunk), &offset,
                                            gReadDataHCompletionUPP, chunk);
    if (e != kErrNone)
        gTransferError = e; // no completion will come
}

// Copes with a half-finished setup and with repeated calls, as each resource is tested and then
// nulled. gDoneTransferring is cleared, so read it first; gTransferError is kept.
void QTDR_CloseDownHandlers()
{
    if (gDataReader) {
        DataHCloseForRead(gDataReader);
        CloseComponent(gDataReader);
        gDataReader = nullptr;
    }
    if (gDataWriter) {
        DataHCloseForWrite(gDataWriter);
        CloseComponent(gDataWriter);
        gDataWriter = nullptr;
    }
    if (gDataBuffer) {
        DisposePtr(gDataBuffer);
        gDataBuffer = nullptr;
    }
    if (gReadDataHCompletionUPP) {
        DisposeDataHCompletionUPP(gReadDataHCompletionUPP);
        gReadDataHCompletionUPP = nullptr;
    }
    if (gWriteDataHCompletionUPP) {
        DisposeDataHCompletionUPP(gWriteDataHCompletionUPP);
        gWriteDataHCompletionUPP = nullptr;
    }
    gDoneTransferring = false;
}
