// The Ogg page reader on a clean stream and on bytes made to look like the
// starts of many long pages (each one a candidate until the bytes after it
// fail its checksum): megabytes a second, fed in network-sized pieces and a
// byte at a time. Prints figures; asserts nothing.
//
//   bench_ogg_page_reader [MEGABYTES]     (default 16)
#include "BestTime.h"
#include "OggCrc.h"
#include "OggPageReader.h"

#include <QByteArray>
#include <QList>

#include <cstdio>
#include <cstdlib>

namespace {

QByteArray le32(quint32 value)
{
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes += char(value >> (8 * i));
    return bytes;
}

// Pages of 16 segments of 255 bytes: about 4 KB, as audio pages go.
QByteArray cleanStream(qsizetype size)
{
    QByteArray stream;
    quint32 sequence = 0;
    while (stream.size() < size) {
        QByteArray page = QByteArrayView("OggS\0", 5).toByteArray();
        page += char(sequence == 0 ? 2 : 0);
        page += QByteArray(8, '\0') + le32(1) + le32(sequence++) + le32(0);
        page += char(16);
        page += QByteArray(16, char(255));
        page += QByteArray(16 * 255, char('a' + sequence % 26));
        page.replace(22, 4, le32(OggCrc::update(0, page)));
        stream += page;
    }
    return stream;
}

QByteArray repeated(const QByteArray &pattern, qsizetype size)
{
    QByteArray bytes;
    while (bytes.size() < size)
        bytes += pattern;
    return bytes;
}

void measure(const char *name, const QByteArray &bytes, qsizetype piece, int rounds)
{
    qsizetype relayed = 0;
    const double ms = bestMs(rounds, [&] {
        OggPageReader reader;
        relayed = 0;
        for (qsizetype at = 0; at < bytes.size(); at += piece)
            relayed += reader.feed(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at))).pages.size();
    });
    std::printf("  %-52s pieces of %5lld: %8.1f MB/s  (%lld of %lld bytes relayed)\n", name, qlonglong(piece),
                double(bytes.size()) / 1e3 / ms, qlonglong(relayed), qlonglong(bytes.size()));
}

} // namespace

int main(int argc, char **argv)
{
    const qsizetype megabytes = argc > 1 ? std::atoi(argv[1]) : 16;
    const qsizetype size = megabytes * 1000 * 1000;
    const QByteArray clean = cleanStream(size);
    // Capture pattern and version every 7 bytes: each such start announces
    // 255 segments, of sizes from the pattern, some 32 KB in all.
    const QByteArray dense = repeated(QByteArrayView("OggS\0\xff\xff", 7).toByteArray(), size / 8);
    // One header every 283 bytes, each announcing a page of the largest size.
    QByteArray header = QByteArrayView("OggS\0\0", 6).toByteArray() + QByteArray(20, '\x11');
    header += char(255);
    header += QByteArray(255, char(255));
    const QByteArray largest = repeated(header, size / 8);

    std::printf("Ogg page reader (best of 3 rounds)\n");
    measure("clean stream, 4 KB pages", clean, 4096, 3);
    measure("clean stream, 4 KB pages", clean, 1, 3);
    measure("a page start every 7 bytes, 32 KB each", dense, 4096, 3);
    measure("a page start every 7 bytes, 32 KB each", dense, 1, 3);
    measure("a page start every 283 bytes, 64 KB each", largest, 4096, 3);
    return 0;
}
