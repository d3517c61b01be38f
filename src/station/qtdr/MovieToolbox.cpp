/*
 * Opens a movie from a data reference and gives plain-function access to its tracks, user data and
 * clock. A reference is first reduced to a path or to the file's bytes, which MovieReader turns
 * into a Movie; for a URL, a data handler fetches the bytes while an event loop runs. The caller
 * owns the movie until DisposeMovie(), whereas track and user data pointers belong to the movie
 * and end with it.
 */
#include "MovieToolbox.h"

#include "DataHandlerComponents.h"
#include "FileManager.h"
#include "MemoryManager.h"
#include "MovieReader.h"

#include <QByteArray>
#include <QEventLoop>

#include <optional>

namespace MediaPlatform {

namespace {

// Fetches everything a data reference names through its data handler.
std::optional<QByteArray> readWhole(MemHandle dataRef, TypeCode dataRefType, OsError *error)
{
    DataHandlerInstance handler = OpenComponent(GetDataHandler(dataRef, dataRefType, kDataHandlerCanRead));
    if (!handler) {
        *error = kErrNoDataHandler;
        return std::nullopt;
    }
    struct Waiter
    {
        QEventLoop loop;
        bool done = false;
        ComponentError error = kErrNone;
    } waiter;
    // refCon carries the address of the waiter in this stack frame, which is why the function does
    // not return between a started read and its completion.
    DataHandlerCompletionRoutine completion{[](MemPtr, CallerData refCon, ComponentError e) {
        auto *w = reinterpret_cast<Waiter *>(refCon);
        w->done = true;
        w->error = e;
        w->loop.quit();
    }};

    QByteArray bytes;
    std::int32_t size = 0;
    ComponentError e = DataHSetDataRef(handler, dataRef);
    if (e == kErrNone)
        e = DataHOpenForRead(handler);
    if (e == kErrNone)
        e = DataHGetFileSize(handler, &size);
    // A size of 0 starts no read, so the result is an empty array and not an error.
    if (e == kErrNone && size > 0) {
        bytes.resize(size);
        const WideOffset start;
        e = DataHReadAsync(handler, bytes.data(), std::uint32_t(size), &start, &completion,
                           reinterpret_cast<CallerData>(&waiter));
        // done is tested before each exec(), so a completion that came in earlier does not leave
        // the loop waiting, and a loop that quit for another reason is entered again.
        while (e == kErrNone && !waiter.done)
            waiter.loop.exec();
        if (e == kErrNone)
            e = waiter.error;
    }
    DataHCloseForRead(handler);
    CloseComponent(handler);
    *error = OsError(e);
    if (e != kErrNone)
        return std::nullopt;
    return bytes;
}

} // namespace

OsError NewMovieFromDataRef(MovieRef *movie, std::int16_t flags, MemHandle dataRef, TypeCode dataRefType)
{
    if (!movie)
        return kErrParameter;
    *movie = nullptr;
    if (!dataRef)
        return kErrNilHandle;
    const bool active = flags & kNewMovieActive;
    // Stands for an unknown reference type, an alias that does not resolve, and a handle reference
    // that holds no usable handle.
    OsError error = kErrBadDataRef;
    std::unique_ptr<Movie> result;
    if (dataRefType == kDataRefAlias) {
        if (const std::optional<std::string> path = resolveAlias(dataRef))
            result = MovieReader::readFile(*path, active, &error);
    } else if (dataRefType == kDataRefHandle) {
        MemHandle fileBytes = nullptr;
        // The reference's block holds not the file but another handle, so its size has to be that
        // of a pointer, 8 bytes on a 64-bit build.
        if (GetHandleSize(dataRef) == MemSize(sizeof fileBytes)) {
            BlockMove(*dataRef, &fileBytes, sizeof fileBytes);
            if (fileBytes) {
                const QByteArray bytes(*fileBytes, qsizetype(GetHandleSize(fileBytes)));
                result = MovieReader::readBytes(bytes, active, &error);
            }
        }
    } else if (dataRefType == kDataRefUrl) {
        if (const std::optional<QByteArray> bytes = readWhole(dataRef, dataRefType, &error))
            result = MovieReader::readBytes(*bytes, active, &error);
    }
    *movie = result.release();
    return error;
}

void DisposeMovie(MovieRef movie)
{
    delete movie;
}

std::int32_t GetMovieTrackCount(MovieRef movie)
{
    return movie ? movie->trackCount() : 0;
}

TrackRef GetMovieIndTrack(MovieRef movie, std::int32_t index)
{
    return movie ? movie->track(index) : nullptr;
}

UserDataRef GetTrackUserData(TrackRef track)
{
    return track ? &track->userData() : nullptr;
}

OsError GetUserData(UserDataRef userData, MemHandle data, TypeCode type, std::int32_t index)
{
    if (!userData)
        return kErrParameter;
    if (!data)
        return kErrNilHandle;
    const QByteArray *item = userData->item(type, index);
    if (!item)
        return kErrUserDataItemNotFound;
    SetHandleSize(data, item->size());
    if (const OsError error = MemError())
        return error;
    // *data is looked up only after the resize has succeeded, as a handle's block can move when
    // its size changes.
    BlockMove(item->constData(), *data, item->size());
    return kErrNone;
}

MovieTimeValue GetMovieTime(MovieRef movie, MovieTimeRecord *currentTime)
{
    const MovieTimeValue now = movie ? movie->currentTime() : 0;
    // Filled in for a null movie too, with time 0.
    if (currentTime)
        *currentTime = MovieTimeRecord{now, kMovieTimeScale};
    return now;
}

FixedRate GetMoviePreferredRate(MovieRef movie)
{
    return movie ? movie->preferredRate() : 0;
}

OsError PrerollMovie(MovieRef movie, MovieTimeValue time, FixedRate)
{
    if (!movie)
        return kErrInvalidMovie;
    // Both ends count: with a duration of 600, times 0 and 600 pass, while -1 and 601 give
    // kErrParameter. The rate has no influence on the result.
    return time >= 0 && time <= movie->duration() ? kErrNone : kErrParameter;
}

void SetMovieRate(MovieRef movie, FixedRate rate)
{
    if (movie)
        movie->setRate(rate);
}

} // namespace MediaPlatform
