// The station walk over arbitrary collected page text.
#include "StationWalk.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString base = QStringLiteral("http://127.0.0.1:1");
    const QList<DirectoryEntry> entries =
        StationWalk::walk(QByteArrayView(data, static_cast<qsizetype>(size)), base);

    // Ranks count up from 1 without gaps; every address is a playlist link
    // of the directory; a block takes at least seven lines.
    const qsizetype lines = QByteArrayView(data, static_cast<qsizetype>(size)).count('\n') + 1;
    if (entries.size() * 7 > lines)
        std::abort();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const DirectoryEntry &e = entries.at(i);
        if (e.rank != i + 1 || !e.urlPlaylist.startsWith(base + QStringLiteral("/sbin/shoutcast-playlist")))
            std::abort();
    }
    return 0;
}
