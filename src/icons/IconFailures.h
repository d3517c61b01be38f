#pragma once

#include "IconClock.h"

#include <QDateTime>
#include <QHash>
#include <QString>

// The icon addresses that could not be fetched or decoded, each
// remembered for kRememberSeconds, so that a bad icon is asked for once a
// day and not on every scroll or start. Kept by IconKey (no address is
// written) in a JSON file written with QSaveFile; a damaged file is read
// as an empty one.
class IconFailures
{
public:
    static constexpr qint64 kRememberSeconds = 24 * 60 * 60;
    // The file keeps the newest this many.
    static constexpr int kMaxRemembered = 10000;

    explicit IconFailures(const QString &filePath, IconClock clock = {});

    bool isRemembered(const QString &address) const;
    void remember(const QString &address);
    void forget(const QString &address);
    int count() const { return int(m_failedAt.size()); }

    // Changed since read or saved.
    bool isDirty() const { return m_dirty; }
    // Writes the failures not yet forgotten; false when the file could not be written.
    bool save();

private:
    bool isFresh(const QDateTime &failedAt) const;
    void load();

    QString m_filePath;
    IconClock m_clock;
    QHash<QString, QDateTime> m_failedAt; // by key
    bool m_dirty = false;
};
