#pragma once

#include "MediaTypes.h"

#include <QByteArray>

#include <map>
#include <utility>
#include <vector>

class QIODevice;

namespace MediaPlatform {

// Reads the user data items that QuickTime-family files (.mov, .mp4, .m4a)
// keep per track ("udta" inside each "trak"), by track id. libavformat does
// not hand these on, the track's "name" item among them.
class TrackUserDataReader
{
public:
    using Items = std::vector<std::pair<TypeCode, QByteArray>>;
    static std::map<std::int64_t, Items> read(QIODevice &file);
};

} // namespace MediaPlatform
