#pragma once

#include <cstdint>

// The basic values of our stand-in for the media platform that the
// data-reference functions were written against: four-character codes,
// result codes, memory blocks, rates and times.
namespace MediaPlatform {

// A four-character code such as "alis", packed big-end first.
using TypeCode = std::uint32_t;
constexpr TypeCode makeTypeCode(const char (&code)[5])
{
    return (TypeCode(static_cast<unsigned char>(code[0])) << 24)
        | (TypeCode(static_cast<unsigned char>(code[1])) << 16)
        | (TypeCode(static_cast<unsigned char>(code[2])) << 8) | TypeCode(static_cast<unsigned char>(code[3]));
}

// Result codes: 16 bits from memory, file and movie calls, 32 bits from
// data-handler calls. Zero means no error.
using OsError = std::int16_t;
using ComponentError = std::int32_t;

constexpr OsError kErrNone = 0;
constexpr OsError kErrIo = -36;
constexpr OsError kErrEndOfFile = -39;
constexpr OsError kErrFileNotFound = -43;
constexpr OsError kErrFileExists = -48;
constexpr OsError kErrParameter = -50;
constexpr OsError kErrPermission = -54;
constexpr OsError kErrMemoryFull = -108;
constexpr OsError kErrNilHandle = -109;
constexpr OsError kErrBadDataRef = -3001;
constexpr OsError kErrNoDataHandler = -3002;
constexpr OsError kErrNotOpen = -3003;
constexpr OsError kErrNotSupported = -3004;
constexpr OsError kErrNetwork = -3005;
constexpr OsError kErrFileTooBig = -3006;
constexpr OsError kErrInvalidMovie = -3007;
constexpr OsError kErrInvalidTrack = -3008;
constexpr OsError kErrUserDataItemNotFound = -3009;
constexpr OsError kErrSizeUnknown = -3010;
// Data-handler calls on no handler; only its low 16 bits survive in a 16-bit code.
constexpr ComponentError kErrBadComponentInstance = ComponentError(0x80008001u);

// Relocatable blocks: a handle points at the block's current address; its
// size lives with it. Plain blocks are pointers.
using MemHandle = char **;
using MemPtr = char *;
using MemSize = std::int64_t;

// A signed 16.16 fixed-point rate; 1.0 plays at normal speed.
using FixedRate = std::int32_t;
constexpr FixedRate kRateNormal = 0x00010000;

// Movie times count milliseconds.
using MovieTimeValue = std::int32_t;
constexpr std::int32_t kMovieTimeScale = 1000;
struct MovieTimeRecord
{
    std::int64_t value = 0;
    std::int32_t scale = kMovieTimeScale;
};

// What a caller hands to an asynchronous request and gets back on completion.
using CallerData = std::intptr_t;

// A 64-bit file offset in two words.
struct WideOffset
{
    std::int32_t high = 0;
    std::uint32_t low = 0;
};

// Data-reference kinds.
constexpr TypeCode kDataRefAlias = makeTypeCode("alis");
constexpr TypeCode kDataRefHandle = makeTypeCode("hndl");
constexpr TypeCode kDataRefUrl = makeTypeCode("url ");

// Capabilities asked of a data handler.
constexpr std::uint32_t kDataHandlerCanRead = 1;
constexpr std::uint32_t kDataHandlerCanWrite = 8;

// Movie creation flags.
constexpr std::int16_t kNewMovieActive = 1;

// The text script of the running system.
constexpr std::int16_t kScriptSystem = -1;

} // namespace MediaPlatform
