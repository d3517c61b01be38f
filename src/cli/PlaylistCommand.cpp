#include "CliCommands.h"

#include "CliOutput.h"
#include "ConsoleDialogs.h"
#include "DirectoryEntry.h"
#include "Localisation.h"
#include "Network.h"
#include "ResolveNow.h"
#include "Station.h"
#include "StationDelegate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QUrl>

#include <cstdio>

namespace {

// Waits for the one loading notice of the station.
class LoadWaiter : public StationDelegate
{
public:
    void stationDidLoad(Station *) override
    {
        loaded = true;
        loop.quit();
    }
    void stationDidFailToLoad(Station *, const QString &why) override
    {
        reason = why;
        loop.quit();
    }

    QEventLoop loop;
    bool loaded = false;
    QString reason;
};

} // namespace

int CliCommands::playlist(const QStringList &args)
{
    const QUrl url = args.size() == 1 ? QUrl(args.first(), QUrl::StrictMode) : QUrl();
    if (!url.isValid() || url.isRelative()) {
        return CliOutput::usageError("playlist URL");
    }

    ConsoleDialogs dialogs;
    LoadWaiter waiter;
    DirectoryEntry entry;
    entry.urlPlaylist = args.first();
    const std::shared_ptr<Station> station = Station::create(entry);
    station->setDelegate(&waiter);
    station->initPlaylist();
    waiter.loop.exec();
    // The finished download deletes itself later: let it, and let the
    // network thread wind down, before the process ends.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Network::manager().clearConnectionCache();
    station->setDelegate(nullptr);

    if (!waiter.loaded) {
        std::fprintf(stderr, "tunora-cli: %s: %s\n", qPrintable(args.first()),
                     qPrintable(waiter.reason));
        return kUnreachable;
    }
    for (const QString &address : station->streams()) {
        const QByteArray line = address.toUtf8() + '\n';
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    }
    std::fflush(stdout);
    // A one-line answer is the server's "too many connections": the message
    // is already on standard error.
    if (dialogs.shown() > 0)
        return kUnreachable;
    if (station->streams().isEmpty()) {
        // Nothing in the directory's playlist form: a second look says what it is.
        const ResolveNow resolution = ResolveNow::run(url);
        const QString reason = resolution.addresses.isEmpty()
            ? resolution.reason
            : L("This is not a playlist of the directory's form; \"tunora-cli resolve\" reads it.");
        CliOutput::printError(args.first() + QLatin1StringView(": ") + reason);
        return kUnreachable;
    }
    return kOk;
}
