// The station walk over a generated 10,000-station listing, beside
// `pcre2grep -c` with the station pattern over the same file.
#include "BestTime.h"
#include "ResultPageText.h"
#include "StationWalk.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

// Walks one generated listing three ways, from decoded text, from UTF-8 bytes and from a file, and
// then lets a pcre2grep process count over that file. The four go one after the other through
// bestMs with the same count of 5. The closing ratios divide walk time by grep time, so below 1
// the walk was faster.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString base = QStringLiteral("http://127.0.0.1:8642");
    const QString listing = ResultPageText::page(ResultPageText::stations(QStringLiteral("Jazz"), 1, 10000), 1, 100);
    const QByteArray bytes = listing.toUtf8();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("listing.html"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    // Closing flushes QFile's buffer; otherwise the timed reads and pcre2grep could find the file
    // cut short.
    file.close();

    // The three walks assign to it in turn, so the count printed is that of the last, through the
    // file.
    qsizetype stations = 0;
    const double walkText = bestMs(5, [&] { stations = StationWalk::walk(listing, base).size(); });
    const double walkBytes = bestMs(5, [&] { stations = StationWalk::walk(QByteArrayView(bytes), base).size(); });
    // As the program gets it: read the file, decode, walk.
    const double walkFile = bestMs(5, [&] {
        QFile in(path);
        in.open(QIODevice::ReadOnly);
        stations = StationWalk::walk(QString::fromUtf8(in.readAll()), base).size();
    });

    QByteArray grepCount;
    const double grep = bestMs(5, [&] {
        QProcess p;
        // Without a shell in between, the pattern's special characters need no quoting. The time
        // taken covers starting the process as well as matching.
        p.start(QStringLiteral("pcre2grep"),
                {QStringLiteral("-c"), QString::fromLatin1(StationWalk::kStationPattern), path});
        p.waitForFinished(-1);
        grepCount = p.readAllStandardOutput().trimmed();
    });

    // Lines are newlines plus one: 3 newlines make 4 lines.
    std::printf("listing: %lld stations, %.1f MB, %lld lines\n", static_cast<long long>(stations),
                double(bytes.size()) / 1e6, static_cast<long long>(bytes.count('\n') + 1));
    std::printf("  station walk, from text (decoded page):   %8.1f ms\n", walkText);
    std::printf("  station walk, from UTF-8 bytes:           %8.1f ms\n", walkBytes);
    std::printf("  station walk, file read + decode + walk:  %8.1f ms\n", walkFile);
    std::printf("  pcre2grep -c (process, same file):        %8.1f ms  (count %s)\n", grep, grepCount.constData());
    std::printf("  ratio walk-from-text / pcre2grep:         %8.2f x\n", walkText / grep);
    std::printf("  ratio file+walk / pcre2grep:              %8.2f x\n", walkFile / grep);
    return 0;
}
