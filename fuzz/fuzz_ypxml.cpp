// The Icecast directory's yp.xml reader (its plain-shape scanner, expat for
// anything else, under the byte filter) and the field readings over
// arbitrary bytes. The first byte picks the size of the chunks the rest
// arrives in: whatever the chunks, the reader must give the same stations as
// when it reads the bytes in one go, the same as expat alone, and every
// station must be one the program can list.
#include "YpByteFilter.h"
#include "YpFields.h"
#include "YpXmlReader.h"

#include <QSet>
#include <QUtf8StringView>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool isClean(const QString &text)
{
    if (text.isEmpty())
        return true;
    if (text.front().isSpace() || text.back().isSpace())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x20 || (c >= 0x7f && c <= 0x9f))
            return false;
        if (text.at(i).isSpace() && (c != u' ' || text.at(i + 1).isSpace()))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static constexpr qsizetype kChunks[] = {1, 2, 3, 7, 64, 4096};
    const qsizetype chunk = kChunks[data[0] % std::size(kChunks)];
    const QByteArrayView bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const YpXmlReader::Result whole = YpXmlReader::read(bytes);
    YpXmlReader reader;
    for (qsizetype i = 0; i < bytes.size(); i += chunk)
        reader.addData(bytes.sliced(i, std::min(chunk, bytes.size() - i)));
    reader.finish();
    check(reader.state() != YpXmlReader::State::Reading);
    check(reader.isComplete() == whole.complete);
    check(reader.stations() == whole.stations);
    check(whole.complete || !whole.errorString.isEmpty());
    const YpXmlReader::Result parsed = YpXmlReader::read(bytes, YpXmlReader::Reading::ParserOnly);
    check(parsed.complete == whole.complete);
    check(parsed.stations == whole.stations);

    QSet<QString> urls;
    for (const IcecastStation &s : whole.stations) {
        check(YpFields::isListenUrl(s.listenUrl));
        check(!urls.contains(s.listenUrl));
        urls.insert(s.listenUrl);
        check(isClean(s.name) && isClean(s.listenUrl) && isClean(s.serverType) && isClean(s.genre)
              && isClean(s.currentSong));
        check(s.bitrate >= 0);
        check(s.genreWords == YpFields::genreWords(s.genre));
        for (const QString &word : s.genreWords)
            check(!word.isEmpty() && word == word.toLower());
    }

    // The byte filter alone: its output is valid UTF-8 without the control
    // bytes XML forbids, whatever the chunks.
    YpByteFilter filter;
    QByteArray filtered;
    for (qsizetype i = 0; i < bytes.size(); i += chunk) {
        const QByteArrayView out = filter.filter(bytes.sliced(i, std::min(chunk, bytes.size() - i)));
        filtered.append(out.data(), out.size());
    }
    const QByteArrayView rest = filter.finish();
    filtered.append(rest.data(), rest.size());
    check(filtered.size() <= 3 * bytes.size() + 3);
    check(QUtf8StringView(filtered).isValidUtf8());
    for (const char c : std::as_const(filtered))
        check(uchar(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r');

    (void)YpFields::bitrate(QString::fromUtf8(bytes.first(std::min<qsizetype>(bytes.size(), 32))));
    return 0;
}
