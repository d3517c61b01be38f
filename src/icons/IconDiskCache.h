#pragma once

#include "IconClock.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>

// The icons kept on disk: one PNG per address in a folder of the XDG
// cache, named by IconKey, written with QSaveFile. The folder holds at most
// maxBytes(); past that the least recently used go first, those of kept
// stations (setKept) only once no other is left. A file's modification
// time is its last use, so the order outlives the run.
class IconDiskCache
{
public:
    static constexpr qint64 kMaxBytes = 50LL * 1024 * 1024;

    // Reads what the folder holds; nothing is written until an icon is stored.
    explicit IconDiskCache(const QString &folder = defaultFolder(), IconClock clock = {});

    // The cache location's "icons" folder.
    static QString defaultFolder();
    QString folder() const { return m_folder; }

    // Evicts at once what no longer fits.
    void setMaxBytes(qint64 bytes);
    qint64 maxBytes() const { return m_maxBytes; }
    qint64 totalBytes() const { return m_totalBytes; }
    int count() const { return int(m_files.size()); }

    bool contains(const QString &address) const;
    // The file of the address's icon; empty when none is kept.
    QString filePath(const QString &address) const;
    // The icon, now counted as used; null when none is kept or its file is
    // damaged (which is then removed).
    QImage load(const QString &address);
    // Keeps the icon as the most recently used, evicting what no longer
    // fits; false when it could not be written.
    bool store(const QString &address, const QImage &image);
    // The addresses whose icons are evicted last (My stations').
    void setKept(const QStringList &addresses);

private:
    struct Entry
    {
        qint64 bytes = 0;
        QDateTime lastUse;
    };

    QString pathOf(const QString &key) const;
    void scan();
    void touch(const QString &key);
    void remove(const QString &key);
    void evict();

    QString m_folder;
    IconClock m_clock;
    qint64 m_maxBytes = kMaxBytes;
    qint64 m_totalBytes = 0;
    QHash<QString, Entry> m_files; // by key
    QSet<QString> m_kept;          // keys
};
