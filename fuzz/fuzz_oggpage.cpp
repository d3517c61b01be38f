// The Ogg page reader over arbitrary bytes: as they are, with the checksums
// of whatever pages they hold put right (so that mutated headers and
// comments get past the checksum and reach the title reader), and now and
// then repeated into a long stream. For every input: what is passed on is
// whole valid pages, and the same ones that a plain search over the bytes
// finds; the bytes held stay under a page; the same bytes in other pieces
// give the same pages and titles; after a drop the reader reads as a new one
// would; titles are clean text.
#include "OggPageReader.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr qsizetype kHeaderSize = 27;

// The line of a failed check goes to the log with the input.
#define check(condition) checkAt((condition), __LINE__)

void checkAt(bool condition, int line)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_oggpage: check on line %d failed\n", line);
        std::abort();
    }
}

// Ogg's checksum bit by bit, apart from the reader's.
quint32 plainCrc(QByteArrayView bytes)
{
    quint32 crc = 0;
    for (const char c : bytes) {
        crc ^= quint32(quint8(c)) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

// The size of the page the bytes start with, header and all; 0 when they
// do not start like a page, -1 when they stop before its end.
qsizetype pageSize(QByteArrayView bytes)
{
    if (bytes.size() < 4)
        return QByteArrayView("OggS").startsWith(bytes) ? -1 : 0;
    if (!bytes.startsWith("OggS"))
        return 0;
    if (bytes.size() < kHeaderSize)
        return -1;
    if (bytes.at(4) != 0)
        return 0;
    const int segments = quint8(bytes.at(26));
    if (bytes.size() < kHeaderSize + segments)
        return -1;
    qsizetype size = kHeaderSize + segments;
    for (int i = 0; i < segments; ++i)
        size += quint8(bytes.at(kHeaderSize + i));
    return bytes.size() < size ? -1 : size;
}

quint32 storedCrc(QByteArrayView page)
{
    quint32 stored = 0;
    for (int i = 3; i >= 0; --i)
        stored = (stored << 8) | quint8(page.at(22 + i));
    return stored;
}

bool validPage(QByteArrayView page)
{
    QByteArray zeroed = page.toByteArray();
    zeroed.replace(22, 4, QByteArray(4, '\0'));
    return plainCrc(zeroed) == storedCrc(page);
}

// The pages a plain search finds: at each byte, a valid page or the next
// byte; it stops where a page may start but has not fully come.
QByteArray plainPages(QByteArrayView bytes)
{
    QByteArray pages;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype size = pageSize(bytes.sliced(at));
        if (size < 0)
            break;
        if (size > 0 && validPage(bytes.sliced(at, size))) {
            pages += bytes.sliced(at, size);
            at += size;
        } else {
            ++at;
        }
    }
    return pages;
}

// The bytes with the checksum of each page they hold, one after another,
// made right.
QByteArray withChecksumsRight(QByteArrayView bytes)
{
    QByteArray fixed = bytes.toByteArray();
    qsizetype at = 0;
    while (at < fixed.size()) {
        const qsizetype size = pageSize(QByteArrayView(fixed).sliced(at));
        if (size <= 0) {
            ++at;
            continue;
        }
        QByteArray page = fixed.mid(at, size);
        page.replace(22, 4, QByteArray(4, '\0'));
        const quint32 crc = plainCrc(page);
        for (int i = 0; i < 4; ++i)
            fixed[at + 22 + i] = char(crc >> (8 * i));
        at += size;
    }
    return fixed;
}

void checkClean(const QString &title)
{
    check(!title.isEmpty() && title.isValidUtf16());
    check(title == title.trimmed());
    for (const QChar c : title)
        check(c.category() != QChar::Other_Control);
    check(title.size() <= 2 * 1024 + 3);
}

struct Read
{
    QByteArray pages;
    QStringList titles;
    qsizetype skipped = 0;
};

// Feeds bytes in the pieces given (cycled), checking what holds after every piece.
Read readIn(OggPageReader &reader, QByteArrayView bytes, const QList<qsizetype> &pieces)
{
    Read read;
    qsizetype at = 0;
    for (qsizetype i = 0; at < bytes.size(); ++i) {
        const qsizetype n = std::min(pieces.at(i % pieces.size()), bytes.size() - at);
        const OggPageReader::Result result = reader.feed(bytes.sliced(at, n));
        at += n;
        read.pages += result.pages;
        read.titles += result.titles;
        read.skipped += result.skipped;
        check(result.skipped >= 0);
        check(reader.pendingBytes() >= 0 && reader.pendingBytes() < OggPageReader::kMaxPageSize);
        check(read.pages.size() + read.skipped + reader.pendingBytes() == at);
    }
    return read;
}

void checkStream(QByteArrayView bytes, quint64 seed)
{
    OggPageReader whole;
    const Read all = readIn(whole, bytes, {std::max<qsizetype>(bytes.size(), 1)});

    // Whole valid pages, one after another.
    for (qsizetype at = 0; at < all.pages.size();) {
        const qsizetype size = pageSize(QByteArrayView(all.pages).sliced(at));
        check(size > 0 && validPage(QByteArrayView(all.pages).sliced(at, size)));
        at += size;
    }
    // The same as a plain search finds (too slow to ask of long inputs).
    if (bytes.size() <= 16 * 1024)
        check(all.pages == plainPages(bytes));
    for (const QString &title : all.titles)
        checkClean(title);

    // In other pieces: small ones, a byte, a few hundred.
    QList<qsizetype> pieces;
    quint64 state = seed;
    for (int i = 0; i < 8; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        pieces << 1 + qsizetype((state >> 33) % (i % 3 == 0 ? 7 : 700));
    }
    OggPageReader split;
    const Read parts = readIn(split, bytes, pieces);
    check(parts.pages == all.pages);
    check(parts.titles == all.titles);
    check(parts.skipped == all.skipped);
    check(split.pendingBytes() == whole.pendingBytes());

    // A drop somewhere: what follows reads as on a new reader.
    const qsizetype cut = qsizetype(seed % quint64(bytes.size() + 1));
    OggPageReader dropped;
    readIn(dropped, bytes.first(cut), {std::max<qsizetype>(cut, 1)});
    dropped.dropPending();
    check(dropped.pendingBytes() == 0);
    const Read after = readIn(dropped, bytes.sliced(cut), {std::max<qsizetype>(bytes.size() - cut, 1)});
    OggPageReader fresh;
    const Read anew = readIn(fresh, bytes.sliced(cut), {std::max<qsizetype>(bytes.size() - cut, 1)});
    check(after.pages == anew.pages && after.titles == anew.titles && after.skipped == anew.skipped);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    quint64 seed = size;
    for (qsizetype i = 0; i < std::min<qsizetype>(bytes.size(), 8); ++i)
        seed = seed * 131 + quint8(bytes.at(i));
    checkStream(bytes, seed);
    const QByteArray fixed = withChecksumsRight(bytes);
    if (fixed != bytes)
        checkStream(fixed, seed ^ 0x5bd1e995u);
    // Now and then the bytes over and over, past the size of a slice and of
    // the buffer: long pages come whole, the held bytes move in the buffer.
    if ((seed >> 3) % 16 == 0 && !fixed.isEmpty() && fixed.size() <= 8 * 1024) {
        QByteArray repeated;
        while (repeated.size() < 96 * 1024)
            repeated += fixed;
        checkStream(repeated, seed + 1);
    }
    return 0;
}
