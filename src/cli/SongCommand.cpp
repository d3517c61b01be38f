#include "CliCommands.h"

#include "CliOutput.h"
#include "SongLookup.h"

#include <QEventLoop>
#include <QUrl>

// The song one station plays now, learned by a metadata probe of its first
// stream (a playlist is resolved first).
int CliCommands::song(const QStringList &args)
{
    const QUrl url = args.size() == 1 ? QUrl(args.first(), QUrl::StrictMode) : QUrl();
    if (!url.isValid() || url.isRelative())
        return CliOutput::usageError("song ADDRESS");

    SongLookup lookup(url);
    QEventLoop loop;
    QObject::connect(&lookup, &SongLookup::finished, &loop, &QEventLoop::quit);
    lookup.start();
    loop.exec();
    if (lookup.song().isEmpty()) {
        CliOutput::printError(args.first() + QLatin1StringView(": ") + lookup.reason());
        return kUnreachable;
    }
    CliOutput::printLine({lookup.song()});
    return kOk;
}
