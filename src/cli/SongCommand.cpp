#include "CliCommands.h"

#include "CliOutput.h"
#include "SongLookup.h"

#include <QEventLoop>
#include <QUrl>

#include <cstdio>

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
    const QByteArray line = lookup.song().toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
    return kOk;
}
