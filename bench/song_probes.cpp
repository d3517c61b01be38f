// The metadata probe against the sample service's stations: the bytes read
// and the time taken by each probe, median and worst, for each way the
// stations send their titles (every 8,192, 16,000, 32,768 or 65,536 bytes,
// after the start burst a real server sends); then a page of 30 rows on
// screen, as the window asks for them (Radio Browser's list: streams and
// playlists, through the probe pool, four at once and one per server, here
// all on one server), against the goal of their songs within 2 s. Prints
// its figures; asserts nothing.
//
//   bench_song_probes [PROBES]     (default 21 of each shape)
#include "Catalogue.h"
#include "MetadataProbe.h"
#include "RadioBrowserCatalogue.h"
#include "SampleDirectoryServer.h"
#include "SongProbePool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Runs the event loop until done() or the time is up; whether done.
bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return done();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double worst(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int probes = std::max(1, argc > 1 ? QByteArray(argv[1]).toInt() : 21);
    SampleDirectoryServer server;
    server.setRequestLogging(false);
    if (!server.listen()) {
        std::puts("the sample service cannot listen");
        return 1;
    }
    const QList<Catalogue::Station> &stations = server.catalogue().stations();

    std::printf("One probe per station (%d of each shape), on loopback:\n", probes);
    std::printf("  %-22s %12s %12s %11s %11s\n", "titles every", "bytes (med)", "bytes (max)", "ms (med)", "ms (max)");
    for (const QString &shape : {u"?metaint=8192"_s, QString(), u"?metaint=32768"_s, u"?metaint=65536"_s}) {
        std::vector<double> bytes, ms;
        for (int i = 0; i < probes; ++i) {
            MetadataProbe probe(QUrl(server.streamUrls(stations.at(i).id).constFirst() + shape));
            bool finished = false;
            QObject::connect(&probe, &MetadataProbe::finished, &probe, [&finished] { finished = true; });
            QElapsedTimer clock;
            clock.start();
            probe.start();
            if (!waitFor([&] { return finished; }, 20000) || probe.outcome() != MetadataProbe::Outcome::Song) {
                std::printf("  probe failed: %s\n", qPrintable(probe.errorString()));
                return 1;
            }
            ms.push_back(double(clock.nsecsElapsed()) / 1e6);
            bytes.push_back(double(probe.bytesRead()));
        }
        const QString name = shape.isEmpty() ? u"16000 bytes"_s : shape.mid(9) + u" bytes"_s;
        std::printf("  %-22s %12.0f %12.0f %11.1f %11.1f\n", qPrintable(name), median(bytes), worst(bytes), median(ms),
                    worst(ms));
    }

    // A page of the Radio Browser list: the 30 first stations as its rows
    // give them (a stream of some shape, or a playlist to resolve first).
    std::vector<double> pages;
    for (int round = 0; round < 5; ++round) {
        QList<QUrl> rows;
        for (qsizetype i = 100 * round; rows.size() < 30; ++i) {
            const int id = stations.at(i).id;
            if (RadioBrowserCatalogue::isHls(id))
                continue; // HLS names no song: no probe
            const QString resolved = RadioBrowserCatalogue::urlResolved(server.baseUrl(), id);
            rows.append(QUrl(resolved.isEmpty() ? RadioBrowserCatalogue::url(server.baseUrl(), id) : resolved));
        }
        SongProbePool pool;
        qsizetype learned = 0;
        QObject::connect(&pool, &SongProbePool::learned, &pool, [&learned] { ++learned; });
        QElapsedTimer clock;
        clock.start();
        pool.want(rows);
        waitFor([&] { return learned == rows.size(); }, 60000);
        pages.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (learned < rows.size()) {
            std::printf("  a page did not learn its songs in a minute\n");
            return 1;
        }
    }
    std::printf("\nA page of 30 rows on screen (one server: one probe at a time), 5 pages:\n");
    std::printf("  median %.0f ms, worst %.0f ms (goal: at most 2000 ms; the window waits 150 ms more for the\n"
                "  table to be still)\n",
                median(pages), worst(pages));
    return 0;
}
