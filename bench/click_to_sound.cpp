// From Play to sound: the time from asking for a station to mplayer's
// "Starting playback...", for
//   - a station of the sample service as the window plays it: its playlist
//     resolved, the stream tapped, the player started on the tap;
//   - mplayer alone (through the same launcher, so with the same options)
//     on the station's stream address, in the same run;
//   - the zap: from one playing station to another.
// Also one loopback round trip (connect, request, first byte), for the goal
// "at most 1.3 times mplayer alone plus one round trip". Null audio. Prints
// the best and the median of each; asserts nothing.
//
//   bench_click_to_sound [ROUNDS]     (default 7)
#include "Catalogue.h"
#include "PlayerProcess.h"
#include "Resources.h"
#include "SampleDirectoryServer.h"
#include "ScriptedDialogs.h"
#include "Station.h"
#include "StationDelegate.h"
#include "StreamTap.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

class Delegate : public StationDelegate
{
public:
    void stationDidLoad(Station *station) override { station->play(); }
    void stationDidStartPlaying(Station *) override { playing = true; }
    void stationDidFailToLoad(Station *, const QString &why) override { failure = why; }
    void stationDidFailToPlay(Station *, const QString &why) override { failure = why; }
    bool playing = false;
    QString failure;
};

bool waitFor(const std::function<bool()> &done, int ms = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return done();
}

struct Figures
{
    std::vector<double> ms;
    void add(double value) { ms.push_back(value); }
    double best() const { return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
    double median() const
    {
        if (ms.empty())
            return 0;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};

// Play through a Station as the window does; the time to sound, or -1.
double playThroughTunora(std::shared_ptr<Station> &station, Delegate &delegate, const QString &playlist, StreamTap &tap)
{
    QElapsedTimer clock;
    clock.start();
    station = Station::forAddress(QUrl(playlist), u"Bench"_s);
    station->setDelegate(&delegate);
    station->setStreamTap(&tap);
    station->initPlaylist();
    if (!waitFor([&] { return delegate.playing || !delegate.failure.isEmpty(); }) || !delegate.playing)
        return -1;
    return double(clock.nsecsElapsed()) / 1e6;
}

double mplayerAlone(const QString &stream)
{
    PlayerProcess player;
    bool playing = false;
    QObject::connect(&player, &PlayerProcess::startedPlaying, &player, [&] { playing = true; });
    QElapsedTimer clock;
    clock.start();
    if (!player.start(Resources::pathForResource(u"mplayer"_s), stream))
        return -1;
    if (!waitFor([&] { return playing; }))
        return -1;
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    player.terminate();
    waitFor([&] { return !player.isRunning(); }, 10000);
    return ms;
}

double roundTrip(quint16 port)
{
    QTcpSocket socket;
    QElapsedTimer clock;
    clock.start();
    socket.connectToHost(u"127.0.0.1"_s, port);
    if (!socket.waitForConnected(5000))
        return -1;
    socket.write("GET /tunora/updates.xml HTTP/1.0\r\n\r\n");
    if (!socket.waitForReadyRead(5000))
        return -1;
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qputenv("TUNORA_MPLAYER_AO", "null");
    const int rounds = std::max(1, argc > 1 ? QByteArray(argv[1]).toInt() : 7);
    ScriptedDialogs dialogs;
    dialogs.installAsCurrent();
    SampleDirectoryServer server;
    if (!server.listen()) {
        std::puts("the sample service cannot listen");
        return 1;
    }
    const QList<Catalogue::Station> &stations = server.catalogue().stations();
    const int a = stations.at(0).id;
    const int b = stations.at(1).id;
    StreamTap tap;

    Figures tunora, alone, zap, trip;
    for (int round = 0; round < rounds; ++round) {
        trip.add(roundTrip(server.port()));
        alone.add(mplayerAlone(server.streamUrls(a).constFirst()));

        std::shared_ptr<Station> first;
        Delegate firstDelegate;
        tunora.add(playThroughTunora(first, firstDelegate, server.playlistUrl(a), tap));

        // The zap: the next station asked for while this one plays.
        QElapsedTimer clock;
        clock.start();
        first->stop();
        std::shared_ptr<Station> second;
        Delegate secondDelegate;
        const double resolvedAndPlaying = playThroughTunora(second, secondDelegate, server.playlistUrl(b), tap);
        zap.add(resolvedAndPlaying < 0 ? -1 : double(clock.nsecsElapsed()) / 1e6);
        second->stop();
        waitFor([&] { return !second->isPlaying(); }, 10000);
    }
    const double goal = 1.3 * alone.median() + trip.median();
    std::printf("click to sound, %d rounds (ms)      best    median\n", rounds);
    std::printf("  mplayer alone on the stream    %8.1f  %8.1f\n", alone.best(), alone.median());
    std::printf("  Tunora: playlist, tap, player  %8.1f  %8.1f   goal <= %.1f (1.3 x alone + 1 round trip)\n",
                tunora.best(), tunora.median(), goal);
    std::printf("  zap to another station         %8.1f  %8.1f\n", zap.best(), zap.median());
    std::printf("  one loopback round trip        %8.2f  %8.2f\n", trip.best(), trip.median());
    return 0;
}
