#include "CliCommands.h"

#include "CliOutput.h"
#include "TimedArguments.h"
#include "ConsoleDialogs.h"
#include "PlaybackSession.h"
#include "PlayerProcess.h"
#include "Station.h"
#include "StreamTap.h"
#include "TappedStation.h"
#include "TerminationSignal.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

int usage()
{
    return CliOutput::usageError("play ADDRESS [--seconds N]");
}

void printLine(const QStringList &fields)
{
    CliOutput::printLine(fields);
    std::fflush(stdout);
}

} // namespace

int CliCommands::play(const QStringList &args)
{
    const std::optional<TimedArguments> parsed = TimedArguments::parse(args);
    if (!parsed)
        return usage();
    const QStringList &positional = parsed->positional;
    const qint64 seconds = parsed->seconds;
    const QUrl url = positional.size() == 1 ? QUrl(positional.first(), QUrl::StrictMode) : QUrl();
    if (!url.isValid() || url.isRelative())
        return usage();

    ConsoleDialogs dialogs;
    // The player reads http and https stations from the tap, which reads
    // their titles (mplayer shows none over https) in whatever encoding,
    // and bridges a dropped connection.
    StreamTap tap;
    QEventLoop loop;
    PlaybackSession session;
    session.setStreamTap(&tap);
    using State = PlaybackSession::State;

    bool played = false;
    bool done = false;
    bool success = false;
    QString reason;
    const auto finish = [&](bool ok, const QString &why) {
        if (done)
            return;
        done = true;
        success = ok;
        reason = why;
        loop.quit();
    };

    bool namePrinted = false;
    const auto printName = [&](const QString &name) {
        if (namePrinted || name.isEmpty())
            return;
        namePrinted = true;
        printLine({u"station"_s, name});
    };
    // The name comes with the station's answer; an HLS station's is the one
    // its playlist gave, if any. Followed from the player's start.
    bool followingName = false;
    const auto followName = [&] {
        const std::shared_ptr<Station> station = session.station();
        if (followingName || !station || station->playedAddress().isEmpty())
            return;
        followingName = true;
        if (TappedStation *tapped = tap.station(station->playedAddress())) {
            const QPointer<TappedStation> guard(tapped);
            QObject::connect(tapped, &TappedStation::infoChanged, &loop,
                             [&printName, guard] { if (guard) printName(guard->name()); });
            printName(tapped->name());
            return;
        }
        for (const StreamAddress &address : station->addresses()) {
            if (address.url == station->playedAddress())
                printName(address.title);
        }
    };

    QString song;
    State shown = State::Connecting;
    bool stopping = false;
    QObject::connect(&session, &PlaybackSession::changed, &loop, [&] {
        const State state = session.state();
        followName();
        if (state == State::Playing)
            played = true;
        if (!session.song().isEmpty() && session.song() != song) {
            song = session.song();
            printLine({u"title"_s, song});
        }
        if (state != shown && (state == State::Playing || state == State::Paused || state == State::Reconnecting)) {
            shown = state;
            printLine({u"state"_s, PlaybackSession::stateName(state)});
        }
        if (state == State::Failed)
            finish(false, session.reason());
        else if (state == State::Stopped && !stopping)
            finish(false, u"The stream has ended."_s);
    });

    // The time limit is counted here, not by a timer of its own: a timer
    // takes at most 2^31 ms, and --seconds may be any length.
    const QDeadlineTimer limit = seconds > 0 ? QDeadlineTimer(std::chrono::seconds(seconds))
                                             : QDeadlineTimer(QDeadlineTimer::Forever);
    // Played to the end asked for (or interrupted): a success if it played.
    const auto stop = [&] {
        if (stopping || done)
            return;
        stopping = true;
        // No reference to the station is kept: stop() lets it go, and its
        // player with it.
        QPointer<PlayerProcess> player;
        if (const std::shared_ptr<Station> station = session.station())
            player = station->playerProcess();
        const bool ok = played;
        session.stop();
        if (!player) {
            finish(ok, QString());
            return;
        }
        // Ends once the player has gone.
        QObject::connect(player, &QObject::destroyed, &loop, [&finish, ok] { finish(ok, QString()); });
    };
    QTimer check;
    check.setInterval(std::chrono::milliseconds(200));
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (limit.hasExpired())
            stop();
    });
    if (seconds > 0)
        check.start();
    // SIGINT and SIGTERM end the playing in order.
    if (auto *stopSignals = TerminationSignal::install(&loop, {SIGINT, SIGTERM}))
        QObject::connect(stopSignals, &TerminationSignal::terminationRequested, &loop, stop);

    session.play(Station::entryForAddress(url));
    if (!done)
        loop.exec();
    check.stop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    if (!success) {
        CliOutput::printError(url.toString() + u": "_s + (reason.isEmpty() ? u"nothing could be played"_s : reason));
        return kUnreachable;
    }
    return kOk;
}
