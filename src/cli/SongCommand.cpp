#include "CliCommands.h"

#include "CliOutput.h"
#include "Localisation.h"
#include "MetadataProbe.h"
#include "ResolveNow.h"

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

    const ResolveNow resolution = ResolveNow::run(url);
    if (resolution.addresses.isEmpty()) {
        CliOutput::printError(args.first() + QLatin1StringView(": ") + resolution.reason);
        return kUnreachable;
    }
    const StreamAddress &stream = resolution.addresses.constFirst();
    QString why;
    if (stream.hls) {
        why = L("HLS stations send no song titles.");
    } else {
        MetadataProbe probe(stream.url);
        QEventLoop loop;
        QObject::connect(&probe, &MetadataProbe::finished, &loop, &QEventLoop::quit);
        probe.start();
        loop.exec();
        switch (probe.outcome()) {
        case MetadataProbe::Outcome::Song:
            if (!probe.song().isEmpty()) {
                const QByteArray line = probe.song().toUtf8() + '\n';
                std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
                std::fflush(stdout);
                return kOk;
            }
            why = L("The station names no song now.");
            break;
        case MetadataProbe::Outcome::NoMetadata: why = L("The station sends no song titles."); break;
        case MetadataProbe::Outcome::Failed:
        case MetadataProbe::Outcome::Pending: why = probe.errorString(); break;
        }
    }
    CliOutput::printError(args.first() + QLatin1StringView(": ") + why);
    return kUnreachable;
}
