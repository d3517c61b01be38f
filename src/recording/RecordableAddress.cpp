#include "RecordableAddress.h"

#include <QUrl>

// Parses strictly, so that a malformed address is refused rather than repaired, and returns the
// trimmed text itself, not QUrl's form of it.
std::optional<QString> RecordableAddress::recordable(const QString &text)
{
    const QString address = text.trimmed();
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1StringView("http") && scheme != QLatin1StringView("https")
        && scheme != QLatin1StringView("icy"))
        return std::nullopt;
    return address;
}
