// A minimal application that plays one stream through a Station and quits
// when its standard input closes, the way tst_stationplayer asks it to.
//
// Usage: station_quit_probe STREAM-URL MODE
//   MODE "destroy-before-app": the station goes after the event loop, before
//        the application object (an owner torn down at the end of main).
//   MODE "outlive-app": the station is destroyed after the application object.
//   MODE "stop-then-quit": stop, then quit at once, as the application's end does.
//   MODE "pause": pauses the station once the player plays (a paused player
//        prints nothing), then waits like the others.
// Prints the player's process id on a line once it has started (once the
// player says it is paused, for "pause").

#include "ScriptedDialogs.h"
#include "PlayerProcess.h"
#include "Station.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {
std::shared_ptr<Station> g_outliving;
}

int main(int argc, char *argv[])
{
    if (argc != 3)
        return 2;
    const QString url = QString::fromLocal8Bit(argv[1]);
    const QByteArray mode = argv[2];
    auto station = std::make_shared<Station>();
    {
        QCoreApplication app(argc, argv);
        ScriptedDialogs dialogs;
        dialogs.installAsCurrent();
        station->setStreamPlaylist(QStringLiteral("[playlist]\nnumberofentries=1\nFile1=") + url
                                   + QStringLiteral("\nTitle1=t\nLength1=-1\n"));
        station->play();
        if (!station->isPlaying())
            return 3;
        const auto printPid = [&station] {
            std::printf("%lld\n", static_cast<long long>(station->playerProcess()->processId()));
            std::fflush(stdout);
        };
        if (mode == "pause") {
            PlayerProcess *player = station->playerProcess();
            QObject::connect(player, &PlayerProcess::startedPlaying, &app, [&station, player] {
                station->pause();
                player->ask(PlayerProcess::Property::Pause);
            });
            // Once the player itself says so.
            QObject::connect(player, &PlayerProcess::answered, &app, [printPid](const PlayerAnswer &answer) {
                if (answer.name() == QLatin1StringView("pause") && answer.toBool() == true)
                    printPid();
            });
        } else {
            printPid();
        }

        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
            char c;
            if (::read(STDIN_FILENO, &c, 1) <= 0)
                QCoreApplication::quit();
        });
        app.exec();
        if (mode == "stop-then-quit")
            station->stop();
        if (mode == "outlive-app")
            g_outliving = std::move(station);
        station.reset();
        if (!dialogs.shown().isEmpty())
            return 4;
    }
    g_outliving.reset();
    return 0;
}
