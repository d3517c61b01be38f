#pragma once

#include "IconClock.h"
#include "IconDiskCache.h"
#include "IconFailures.h"

#include <QCache>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class IconFetch;

// What the tables and the desktop ask for a station's icon. An icon kept
// on disk is there at once (icon(), cachedFile()); the others are fetched
// in the background for the addresses wanted now (the rows on screen, the
// station playing), at most kAtOnce at a time, and ready() says when one
// has come. A failure is remembered for a day, across restarts.
//
// Addresses are taken as http or https web addresses, blanks around them
// aside; anything else has no icon and is never fetched.
class StationIcons : public QObject
{
    Q_OBJECT
public:
    static constexpr int kAtOnce = 4;
    // Failures are written this long after the last one, not once each.
    static constexpr int kFailuresSaveDelayMs = 2000;
    // Icons drawn this run, held as pixmaps.
    static constexpr int kShownBytes = 4 * 1024 * 1024;

    // The icons under folder (the disk cache and its failures file).
    explicit StationIcons(const QString &folder = IconDiskCache::defaultFolder(), IconClock clock = {},
                          QObject *parent = nullptr);
    ~StationIcons() override;

    // The address as icons are known by (fully encoded); empty when it is
    // not an http or https address.
    static QString canonical(const QString &address);

    // The icon of the address when one is kept; null otherwise.
    QIcon icon(const QString &address);
    // What a table draws: the icon, else a transparent one, so that the
    // names beside line up.
    QIcon iconOrBlank(const QString &address);
    // The kept copy's file (a PNG); empty when there is none.
    QString cachedFile(const QString &address) const;
    bool hasFailed(const QString &address) const;

    // The addresses this asker wants icons for now, most wanted first; it
    // replaces what the asker wanted before (an empty list: nothing). The
    // icons not kept, nor known to fail, are fetched.
    void want(const QObject *asker, const QStringList &addresses);
    // My stations' icon addresses: their icons stay on disk longest.
    void setKept(const QStringList &addresses);

    // Fetches under way.
    int running() const { return int(m_running.size()); }
    IconDiskCache &diskCache() { return m_disk; }
    IconFailures &failures() { return m_failures; }

Q_SIGNALS:
    // The icon of a wanted address has come (canonical address).
    void ready(const QString &address);
    // It could not be had; remembered for a day.
    void failed(const QString &address);

private:
    void startWaiting();
    void onFinished(IconFetch *fetch);
    bool needsFetching(const QString &address) const;

    IconDiskCache m_disk;
    IconFailures m_failures;
    QTimer m_saveFailures;
    QCache<QString, QIcon> m_shown;
    QHash<const QObject *, QStringList> m_wanted; // canonical addresses
    QList<const QObject *> m_askers;              // in the order they first asked
    QHash<QString, IconFetch *> m_running;
};
