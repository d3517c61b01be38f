// Radio Browser's readers over arbitrary bytes: station pages, tags,
// figures and the click answer.
#include "RadioBrowserClick.h"
#include "RadioBrowserStations.h"
#include "RadioBrowserStats.h"
#include "RadioBrowserTags.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Aborts rather than asserts, so a broken rule stops the fuzzer in release builds too.
void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Empty text passes; callers that need content test for it separately.
bool isOneLine(const QString &text)
{
    return text == text.trimmed() && !text.contains(u'\t') && !text.contains(u'\n') && !text.contains(u'\r');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString clickBase = QStringLiteral("https://fuzz.example/json/url/");

    // Arbitrary bytes may be refused, so a missing result is no failure; only what was read is
    // checked.
    if (const auto page = RadioBrowserStations::read(bytes, clickBase)) {
        // Rows may be dropped, but none may yield two entries.
        check(page->entries.size() <= page->rows);
        for (qsizetype i = 0; i < page->entries.size(); ++i) {
            const DirectoryEntry &e = page->entries.at(i);
            // Ranks follow the kept entries, so they run 1, 2, 3 even where a row was dropped.
            check(e.rank == int(i) + 1);
            check(!e.urlPlaylist.isEmpty());
            check(isOneLine(e.streamDescription));
            check(e.bitrate >= 0);
            // The usage is text, so a leading minus is how a negative count would show.
            check(!e.streamUsage.isEmpty() && !e.streamUsage.startsWith(u'-'));
            // Station id and click address come together or not at all.
            check(e.stationId.isEmpty() == e.clickUrl.isEmpty());
            check(e.clickUrl.isEmpty() || e.clickUrl.startsWith(clickBase));
        }
    }
    if (const auto tags = RadioBrowserTags::read(bytes)) {
        for (const RadioBrowserTags::Tag &tag : *tags) {
            check(!tag.name.isEmpty() && tag.stations > 0);
            check(isOneLine(tag.name) && tag.name == tag.name.toLower());
        }
    }
    if (const auto stats = RadioBrowserStats::read(bytes))
        check(stats->stations >= 0 && stats->clicksLastDay >= 0);
    if (const auto click = RadioBrowserClick::read(bytes))
        check(click->url == click->url.trimmed());
    return 0;
}
