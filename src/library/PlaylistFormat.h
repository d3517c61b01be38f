#pragma once

#include <QString>

// The playlist files stations are exported to and imported from.
enum class PlaylistFormat { M3u, Pls };

namespace PlaylistFormats {
// By the file's suffix (".pls" is PLS; anything else extended M3U).
PlaylistFormat forFile(const QString &path);
}
