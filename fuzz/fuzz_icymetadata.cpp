// The ICY metadata reader over arbitrary block text, and the writer on
// what it read; the same bytes as a stream body for the deframer, which
// must take them apart alike however they are split.
#include "IcyDeframer.h"
#include "IcyMetadata.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// What the reader hands out is clean text: valid, no controls, trimmed.
void checkClean(const QString &text)
{
    check(text.isValidUtf16());
    for (const QChar c : text)
        check(c.category() != QChar::Other_Control);
    check(text == text.trimmed());
}

// The body in one piece and in pieces of a size its first byte picks: the
// same audio and blocks, and every byte accounted for.
void checkDeframing(QByteArrayView bytes)
{
    if (bytes.size() < 2)
        return;
    const qint64 interval = quint8(bytes.at(0)) % 64;
    const qsizetype step = 1 + quint8(bytes.at(1)) % 32;
    // Framing faults show in short bodies; long ones fed a byte at a time
    // would only slow the search down.
    const QByteArray body = bytes.sliced(2).first(std::min<qsizetype>(bytes.size() - 2, 1024)).toByteArray();
    IcyDeframer whole(interval);
    IcyDeframer split(interval);
    QByteArray audio[2];
    QList<QByteArray> blocks[2];
    const auto take = [&](int i, const QList<IcyDeframer::Piece> &pieces) {
        for (const IcyDeframer::Piece &piece : pieces) {
            check(!piece.bytes.isEmpty());
            if (piece.metadata) {
                check(piece.bytes.size() % 16 == 0);
                blocks[i].append(piece.bytes);
            } else {
                audio[i] += piece.bytes;
            }
        }
    };
    take(0, whole.feed(body));
    for (qsizetype at = 0; at < body.size(); at += step)
        take(1, split.feed(body.mid(at, step)));
    check(audio[0] == audio[1] && blocks[0] == blocks[1]);
    qsizetype framing = 0;
    for (const QByteArray &block : blocks[0])
        framing += 1 + block.size();
    check(audio[0].size() + framing <= body.size());
    if (interval <= 0)
        check(audio[0] == body);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    checkClean(IcyMetadata::decodeText(bytes));
    checkDeframing(bytes);

    const std::optional<QString> title = IcyMetadata::streamTitle(bytes);
    if (!title)
        return 0;
    checkClean(*title);

    // A title written into a block reads back as itself, or as its start
    // when it had to be cut; only a title holding the "';" terminator
    // itself cannot survive the trip.
    const QByteArray block = IcyMetadata::block(*title);
    check(!block.isEmpty() && quint8(block.at(0)) * 16 == block.size() - 1);
    check(block.size() - 1 <= IcyMetadata::kMaxText);
    if (title->contains(QLatin1StringView("';")))
        return 0;
    const std::optional<QString> readBack = IcyMetadata::streamTitle(QByteArrayView(block).sliced(1));
    check(readBack.has_value());
    check(title->startsWith(*readBack));
    if (title->toUtf8().size() <= IcyMetadata::kMaxText - 15)
        check(*readBack == *title);
    return 0;
}
