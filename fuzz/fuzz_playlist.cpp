// The playlist reader (every kind), the markup scanner under it and the
// stream signature over arbitrary bytes. The first byte, a digit, picks the
// Content-Type the bytes come with.
#include "MarkupScanner.h"
#include "PlaylistReader.h"
#include "StreamSignature.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr const char *kTypes[] = {
    "",
    "audio/x-scpls",
    "audio/x-mpegurl",
    "application/vnd.apple.mpegurl",
    "application/xspf+xml",
    "video/x-ms-asf",
    "text/html; charset=utf-8",
    "text/plain",
    "application/octet-stream",
    "audio/mpeg",
};

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const unsigned pick = unsigned(data[0] - '0') % std::size(kTypes);
    const QByteArrayView type(kTypes[pick]);
    const QByteArrayView bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QUrl address(QStringLiteral("http://fuzz.example:8000/lists/station.pls?id=1"));

    const PlaylistReader::Playlist playlist = PlaylistReader::read(bytes, type, address);
    check(playlist.kind == PlaylistReader::kindOf(bytes, type));
    check(playlist.entries.size() <= PlaylistReader::kMaxEntries);
    if (playlist.kind == PlaylistReader::Kind::Hls)
        check(playlist.entries.size() == 1 && playlist.entries.constFirst().url == address);
    for (const StreamAddress &entry : playlist.entries) {
        // Only addresses that may be fetched, never one read as an option.
        const QString scheme = entry.url.scheme();
        check(entry.url.isValid() && !entry.url.host().isEmpty());
        check(scheme == QLatin1StringView("http") || scheme == QLatin1StringView("https"));
        check(entry.hls == (playlist.kind == PlaylistReader::Kind::Hls));
        check(playlist.kind == PlaylistReader::Kind::Hls || entry.url != address);
    }

    // Every token takes at least one character: the scanner always ends.
    const QString text = PlaylistReader::decodeText(bytes);
    MarkupScanner scanner(text);
    qsizetype tokens = 0;
    while (scanner.next() != MarkupScanner::Token::End)
        check(++tokens <= text.size());

    (void)PlaylistReader::startsAsWebPage(bytes);
    (void)StreamSignature::startsLikeAudio(bytes);
    (void)StreamSignature::isStreamType(bytes.first(std::min<qsizetype>(bytes.size(), 64)));
    return 0;
}
