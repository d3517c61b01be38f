/*
 * Keeps one file per address, its path fixed in the constructor; each method looks at the disk
 * anew, so nothing goes stale in memory.
 */
#include "YpXmlCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

YpXmlCache::YpXmlCache(const QUrl &url)
{
    // The first 16 hex digits, 8 bytes of the hash, give a short name of fixed length without
    // characters a file system might refuse.
    const QByteArray key = QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha256).toHex().left(16);
    m_path = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/icecast/yp-")
        + QString::fromLatin1(key) + QStringLiteral(".xml");
}

bool YpXmlCache::exists() const
{
    return QFileInfo(m_path).isFile();
}

QDateTime YpXmlCache::written() const
{
    const QFileInfo info(m_path);
    return info.isFile() ? info.lastModified() : QDateTime();
}

bool YpXmlCache::isFresh(const QDateTime &now) const
{
    const QDateTime when = written();
    if (!when.isValid())
        return false;
    // Negative when the clock was set back after writing; such a copy counts as stale. 3599
    // seconds is fresh, 3600 is not.
    const qint64 age = when.secsTo(now);
    return age >= 0 && age < kFreshSeconds;
}

QByteArray YpXmlCache::read() const
{
    QFile file(m_path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool YpXmlCache::write(const QByteArray &bytes) const
{
    if (!QDir().mkpath(QFileInfo(m_path).path())) {
        qWarning("Cannot make the cache folder for %s", qPrintable(m_path));
        return false;
    }
    QSaveFile file(m_path);
    // Until commit() succeeds the earlier copy stays in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qWarning("Cannot write %s: %s", qPrintable(m_path), qPrintable(file.errorString()));
        return false;
    }
    return true;
}
