#pragma once

#include "MediaTypes.h"

#include <optional>
#include <string>

// Files named by path, and the minimal aliases of them that data
// references carry.
namespace MediaPlatform {

// Names a file, existing or not, by its path in the system's encoding.
struct FileSpec
{
    std::string path;
};

// Creates an empty file; an existing file is an error. Linux files carry no
// creator or type, and file names no script, so those are accepted and left.
OsError FSpCreate(const FileSpec *file, TypeCode creator, TypeCode fileType, std::int16_t scriptTag);
OsError FSpDelete(const FileSpec *file);

// Makes an alias of an existing file (its absolute path); *alias stays null
// on error. Every alias we make is minimal.
OsError QTNewAlias(const FileSpec *file, MemHandle *alias, bool minimal);
// The absolute path an alias names; nothing for a handle that is no alias.
std::optional<std::string> resolveAlias(MemHandle alias);

} // namespace MediaPlatform
