/*
 * Turns one address into its stream addresses on standard output, leaving the fetching to
 * ResolveNow and telling failure through standard error and the exit status.
 */
#include "CliCommands.h"

#include "CliOutput.h"
#include "ResolveNow.h"

#include <QUrl>

#include <cstdio>

int CliCommands::resolve(const QStringList &args)
{
    // A wrong argument count gives an empty QUrl, which is invalid, so the next test refuses it
    // together with relative addresses.
    const QUrl url = args.size() == 1 ? QUrl(args.first(), QUrl::StrictMode) : QUrl();
    if (!url.isValid() || url.isRelative())
        return CliOutput::usageError("resolve ADDRESS");

    const ResolveNow resolution = ResolveNow::run(url);
    if (resolution.addresses.isEmpty()) {
        CliOutput::printError(args.first() + QLatin1StringView(": ") + resolution.reason);
        return kUnreachable;
    }
    for (const StreamAddress &address : resolution.addresses) {
        const QByteArray line = address.url.toString(QUrl::FullyEncoded).toUtf8() + '\n';
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    }
    std::fflush(stdout);
    return kOk;
}
