#include "CliCommands.h"

#include "CliOutput.h"
#include "ConsoleDialogs.h"
#include "PlayerProcess.h"
#include "Station.h"
#include "StationDelegate.h"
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

// What the station says while it loads and plays.
class PlayWatcher : public StationDelegate
{
public:
    explicit PlayWatcher(QEventLoop &loop) : m_loop(loop) {}

    void stationDidLoad(Station *station) override
    {
        station->play();
        if (!station->isPlaying())
            finish(false, QString());
        else if (onStarted)
            onStarted();
    }
    void stationDidFailToLoad(Station *, const QString &reason) override { finish(false, reason); }
    void stationDidStartPlaying(Station *) override { played = true; }
    // The player has ended by itself: the stream ended, or it could not be played.
    void stationDidStopPlaying(Station *) override { finish(played, QString()); }

    void finish(bool ok, const QString &why)
    {
        if (done)
            return;
        done = true;
        success = ok;
        reason = why;
        m_loop.quit();
    }

    // Once a player has been started.
    std::function<void()> onStarted;
    bool played = false;
    bool done = false;
    bool success = false;
    QString reason;

private:
    QEventLoop &m_loop;
};

} // namespace

int CliCommands::play(const QStringList &args)
{
    QStringList positional;
    qint64 seconds = 0;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args.at(i) == u"--seconds"_s) {
            bool ok = false;
            seconds = i + 1 < args.size() ? args.at(i + 1).toLongLong(&ok) : 0;
            if (!ok || seconds <= 0)
                return usage();
            ++i;
        } else {
            positional << args.at(i);
        }
    }
    const QUrl url = positional.size() == 1 ? QUrl(positional.first(), QUrl::StrictMode) : QUrl();
    if (!url.isValid() || url.isRelative())
        return usage();

    ConsoleDialogs dialogs;
    // The player reads http and https stations from the tap, which reads
    // their titles (mplayer shows none over https) in whatever encoding.
    StreamTap tap;
    QEventLoop loop;
    PlayWatcher watcher(loop);
    const std::shared_ptr<Station> station = Station::forAddress(url);
    station->setDelegate(&watcher);
    station->setStreamTap(&tap);

    bool namePrinted = false;
    const auto printName = [&](const QString &name) {
        if (namePrinted || name.isEmpty())
            return;
        namePrinted = true;
        CliOutput::printLine({u"station"_s, name});
        std::fflush(stdout);
    };
    QObject::connect(station.get(), &Station::titleChanged, &loop, [](const QString &title) {
        CliOutput::printLine({u"title"_s, title});
        std::fflush(stdout);
    });
    watcher.onStarted = [&] {
        if (TappedStation *tapped = tap.station(station->playedAddress())) {
            // The name comes with the station's answer.
            const QPointer<TappedStation> guard(tapped);
            QObject::connect(tapped, &TappedStation::infoChanged, &loop,
                             [&printName, guard] { if (guard) printName(guard->name()); });
            printName(tapped->name());
            return;
        }
        // Not tapped (HLS): the name the playlist gave, if any.
        for (const StreamAddress &address : station->addresses()) {
            if (address.url == station->playedAddress())
                printName(address.title);
        }
    };

    // The time limit is counted here, not by a timer of its own: a timer
    // takes at most 2^31 ms, and --seconds may be any length.
    const QDeadlineTimer limit = seconds > 0 ? QDeadlineTimer(std::chrono::seconds(seconds))
                                             : QDeadlineTimer(QDeadlineTimer::Forever);
    bool stopping = false;
    const auto stop = [&] {
        if (stopping || watcher.done)
            return;
        stopping = true;
        PlayerProcess *player = station->playerProcess();
        if (!player || !station->isPlaying()) {
            watcher.finish(watcher.played, QString());
            return;
        }
        // Ends once the player has gone.
        QObject::connect(player, &PlayerProcess::exited, &loop,
                         [&watcher] { watcher.finish(watcher.played, QString()); });
        station->stop();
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

    station->initPlaylist();
    if (!watcher.done)
        loop.exec();
    check.stop();
    station->setDelegate(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    if (!watcher.success) {
        QString why = watcher.reason;
        if (why.isEmpty())
            why = station->streamEndReason();
        if (why.isEmpty())
            why = u"nothing could be played"_s;
        CliOutput::printError(url.toString() + u": "_s + why);
        return kUnreachable;
    }
    return kOk;
}
