// The front-page parse over arbitrary page text.
#include "FrontPageParse.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString page = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QStringList lines = FrontPageParse::lines(page);
    const QStringList quick = FrontPageParse::quickGenres(lines);
    const QList<GenreNode> genres = FrontPageParse::allGenres(lines);
    const auto audience = FrontPageParse::audience(lines);
    const QList<GenreNode> sorted = FrontPageParse::sortedByGenre(genres);

    // Every block comes from its own lines: never more entries than lines.
    if (quick.size() > lines.size() || genres.size() > lines.size() || sorted.size() != genres.size())
        std::abort();
    if (audience && audience->listeners.contains(QLatin1Char('\n')))
        std::abort();
    return 0;
}
