/*
 * Keeps an index of the folder's icons in memory, by key, beside a running total of their bytes;
 * lookups ask the index, not the disk. A successful load or store stamps the file and its entry
 * with the same time, which is what eviction sorts by. A change to a file has to update the index
 * and the total with it, or eviction would work from wrong sums.
 */
#include "IconDiskCache.h"

#include "IconKey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
const QString kSuffix = QStringLiteral(".png");
}

IconDiskCache::IconDiskCache(const QString &folder, IconClock clock) : m_folder(folder), m_clock(std::move(clock))
{
    scan();
}

QString IconDiskCache::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/icons");
}

void IconDiskCache::scan()
{
    const QFileInfoList files = QDir(m_folder).entryInfoList({u'*' + kSuffix}, QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo &file : files) {
        const QString key = file.completeBaseName();
        if (!IconKey::isKey(key))
            continue; // not one of ours (a save left half done, the failures file)
        m_files.insert(key, {file.size(), file.lastModified().toUTC()});
        m_totalBytes += file.size();
    }
    evict();
}

void IconDiskCache::setMaxBytes(qint64 bytes)
{
    m_maxBytes = bytes;
    evict();
}

QString IconDiskCache::pathOf(const QString &key) const
{
    return m_folder + u'/' + key + kSuffix;
}

bool IconDiskCache::contains(const QString &address) const
{
    return m_files.contains(IconKey::of(address));
}

QString IconDiskCache::filePath(const QString &address) const
{
    const QString key = IconKey::of(address);
    return m_files.contains(key) ? pathOf(key) : QString();
}

QImage IconDiskCache::load(const QString &address)
{
    const QString key = IconKey::of(address);
    if (!m_files.contains(key))
        return {};
    // Our own files, but read as carefully as any: a disk may hold anything.
    QImageReader reader(pathOf(key), "png");
    reader.setAutoDetectImageFormat(false);
    // A file whose header gives no size, or a side over 256, is not read at all and is removed
    // like a damaged one.
    const QImage image = reader.size().isValid() && reader.size().width() <= 256 && reader.size().height() <= 256
        ? reader.read() : QImage();
    if (image.isNull()) {
        remove(key);
        return {};
    }
    touch(key);
    return image;
}

void IconDiskCache::touch(const QString &key)
{
    const QDateTime now = iconTimeNow(m_clock);
    QFile file(pathOf(key));
    if (file.open(QIODevice::ReadOnly))
        file.setFileTime(now, QFileDevice::FileModificationTime);
    // The operator would add an entry for an unknown key, so callers make sure the key is in the
    // index first.
    m_files[key].lastUse = now;
}

bool IconDiskCache::store(const QString &address, const QImage &image)
{
    if (image.isNull() || !QDir().mkpath(m_folder))
        return false;
    const QString key = IconKey::of(address);
    QSaveFile file(pathOf(key));
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        return false;
    const qint64 bytes = QFileInfo(pathOf(key)).size();
    // A replaced icon counts by the difference: 5000 bytes over 3000 add 2000. A new key has no
    // entry, so 0 is subtracted.
    m_totalBytes += bytes - m_files.value(key).bytes;
    m_files.insert(key, {bytes, {}});
    // Has to come before evict(): an entry without a time of use would sort as the oldest.
    touch(key);
    evict();
    // The new icon may itself have been evicted, for instance when it alone exceeds the limit.
    return m_files.contains(key);
}

void IconDiskCache::setKept(const QStringList &addresses)
{
    m_kept.clear();
    for (const QString &address : addresses) {
        if (!address.isEmpty())
            m_kept.insert(IconKey::of(address));
    }
}

void IconDiskCache::remove(const QString &key)
{
    const auto it = m_files.constFind(key);
    if (it == m_files.cend())
        return;
    QFile::remove(pathOf(key));
    m_totalBytes -= it->bytes;
    m_files.erase(it);
}

void IconDiskCache::evict()
{
    // With a limit of 100 and three files of 40, the oldest of them kept, the total of 120 costs
    // the older of the other two, and the loop stops at 80.
    while (m_totalBytes > m_maxBytes && !m_files.isEmpty()) {
        // The least recently used; a kept station's only when no other is left.
        QString oldest;
        bool oldestKept = true;
        QDateTime oldestUse;
        for (auto it = m_files.cbegin(); it != m_files.cend(); ++it) {
            const bool kept = m_kept.contains(it.key());
            // Equal times fall back to the smaller key, so the choice does not depend on the
            // hash's order.
            const bool older = oldest.isEmpty() || (oldestKept && !kept)
                || (kept == oldestKept
                    && (it->lastUse < oldestUse || (it->lastUse == oldestUse && it.key() < oldest)));
            if (older) {
                oldest = it.key();
                oldestKept = kept;
                oldestUse = it->lastUse;
            }
        }
        remove(oldest);
    }
}
