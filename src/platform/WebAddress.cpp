/*
 * Decides which addresses may be fetched and rewrites icy ones to http.
 */
#include "WebAddress.h"

namespace WebAddress {

bool isFetchable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.isRelative() && !url.host().isEmpty()
        && (scheme == QLatin1StringView("http") || scheme == QLatin1StringView("https")
            || scheme == QLatin1StringView("icy"));
}

QUrl asHttp(QUrl url)
{
    // Only the scheme changes; host, port, path and query stay.
    if (url.scheme().compare(QLatin1StringView("icy"), Qt::CaseInsensitive) == 0)
        url.setScheme(QStringLiteral("http"));
    return url;
}

} // namespace WebAddress
