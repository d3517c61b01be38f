/*
 * Trims the text and returns it only if it parses strictly, unrepaired, as fetchable.
 */
#include "RecordableAddress.h"

#include "WebAddress.h"

#include <QUrl>

std::optional<QString> RecordableAddress::recordable(const QString &text)
{
    const QString address = text.trimmed();
    if (!WebAddress::isFetchable(QUrl(address, QUrl::StrictMode)))
        return std::nullopt;
    return address;
}
