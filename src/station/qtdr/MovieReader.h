#pragma once

#include "Movie.h"

#include <QByteArray>

#include <memory>
#include <string>

namespace MediaPlatform {

// Reads a movie's tracks and their names out of a media file with
// libavformat. A stream's "title" becomes its track's "name" item.
class MovieReader
{
public:
    static std::unique_ptr<Movie> readFile(const std::string &path, bool active, OsError *error);
    static std::unique_ptr<Movie> readBytes(const QByteArray &bytes, bool active, OsError *error);
};

} // namespace MediaPlatform
