// Who plays this now over the Icecast directory: the song search of an
// index of 10,000 streams (the sample's yp.xml, its streams and then a
// second edition of them with other songs), beside the name search of the
// same index, for texts found often, rarely and never. Figures are the
// best and the median of the rounds. Goal: the song search within 20 ms.
// Prints its figures; asserts nothing.
//
//   bench_song_search [ROUNDS]     (default 21)
#include "IcecastDirectory.h"
#include "IcecastIndex.h"
#include "SampleDirectoryServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kStreams = 10000;

IcecastStation stationOf(const IcecastDirectory::Stream &s, const QString &addressSuffix)
{
    return {s.name, s.listenUrl + addressSuffix, s.serverType, s.bitrate, s.genre, s.genreWords, s.song};
}

struct Timing
{
    double best = 0;
    double median = 0;
    qsizetype found = 0;
};

template <typename Search>
Timing time(int rounds, Search search)
{
    std::vector<double> ms;
    qsizetype found = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        found = search().size();
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2], found};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = std::max(1, argc > 1 ? QByteArray(argv[1]).toInt() : 21);
    SampleDirectoryServer server; // its catalogue; nothing is served
    QList<IcecastStation> stations;
    for (int edition = 0; stations.size() < kStreams; ++edition) {
        const IcecastDirectory directory(server.catalogue(), u"http://127.0.0.1:8642"_s, edition);
        for (const IcecastDirectory::Stream &s : directory.streams()) {
            if (stations.size() == kStreams)
                break;
            stations.append(stationOf(s, edition ? u"?edition="_s + QString::number(edition) : QString()));
        }
    }
    QElapsedTimer indexing;
    indexing.start();
    const IcecastIndex index(stations);
    std::printf("%lld streams indexed in %.1f ms\n\n", qlonglong(index.size()), double(indexing.nsecsElapsed()) / 1e6);
    std::printf("  %-22s %-8s %9s %11s %8s\n", "text", "search", "best ms", "median ms", "found");
    for (const QString &text : {u"the"_s, u"deja vu"_s, u"senor coconut"_s, u"no such song at all"_s}) {
        const Timing songs = time(rounds, [&] { return index.withSong(text); });
        const Timing names = time(rounds, [&] { return index.search(text); });
        std::printf("  %-22s %-8s %9.2f %11.2f %8lld\n", qPrintable(text), "songs", songs.best, songs.median,
                    qlonglong(songs.found));
        std::printf("  %-22s %-8s %9.2f %11.2f %8lld\n", "", "names", names.best, names.median, qlonglong(names.found));
    }
    std::printf("\nGoal: the song search within 20 ms.\n");
    return 0;
}
