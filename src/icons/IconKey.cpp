/*
 * Hashes an address's UTF-8 bytes to 64 lower-case hex digits and recognises names of that shape;
 * an upper-case digit fails the test.
 */
#include "IconKey.h"

#include <QCryptographicHash>

QString IconKey::of(const QString &address)
{
    return QString::fromLatin1(QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool IconKey::isKey(QStringView name)
{
    if (name.size() != 64)
        return false;
    for (const QChar c : name) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}
