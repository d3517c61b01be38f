#include "YpXmlCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
// An HTTP date is 29 bytes; anything much longer is not one.
constexpr qint64 kMaxDateBytes = 64;
}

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

bool YpXmlCache::isFresh(const QDateTime &now, qint64 freshSeconds) const
{
    const QDateTime when = written();
    if (!when.isValid())
        return false;
    const qint64 age = when.secsTo(now);
    return age >= 0 && age < freshSeconds;
}

QByteArray YpXmlCache::read() const
{
    QFile file(m_path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool YpXmlCache::write(const QByteArray &bytes, const QByteArray &lastModified) const
{
    if (!QDir().mkpath(QFileInfo(m_path).path())) {
        qWarning("Cannot make the cache folder for %s", qPrintable(m_path));
        return false;
    }
    // The date never stands beside a copy older than it (a "not modified"
    // would then keep that copy): the old one goes first, the new one only
    // once its copy is written. Without a date the next fetch is a whole one.
    const QString datePath = m_path + QStringLiteral(".modified");
    QFile::remove(datePath);
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qWarning("Cannot write %s: %s", qPrintable(m_path), qPrintable(file.errorString()));
        return false;
    }
    if (!lastModified.isEmpty() && lastModified.size() <= kMaxDateBytes && !lastModified.contains('\n')) {
        QSaveFile date(datePath);
        if (!date.open(QIODevice::WriteOnly) || date.write(lastModified) != lastModified.size() || !date.commit())
            QFile::remove(datePath);
    }
    return true;
}

QByteArray YpXmlCache::lastModified() const
{
    QFile date(m_path + QStringLiteral(".modified"));
    if (!exists() || !date.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = date.read(kMaxDateBytes + 1);
    return text.size() > kMaxDateBytes ? QByteArray() : text;
}

bool YpXmlCache::touch() const
{
    QFile file(m_path);
    return file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)
        && file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
}
