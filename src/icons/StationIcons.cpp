/*
 * Looks for an icon in memory, then on disk; looking one up starts no fetch. Addresses are brought
 * to canonical form on the way in, and the caches, the failures and the running fetches share that
 * form as their key. An asker's list is recorded and the free fetch slots are filled from it; each
 * fetch that ends records its result, fills the slots again and then signals.
 */
#include "StationIcons.h"

#include "IconDecoder.h"
#include "IconFetch.h"

#include <QPixmap>
#include <QUrl>

StationIcons::StationIcons(const QString &folder, IconClock clock, QObject *parent)
    : QObject(parent), m_disk(folder, clock), m_failures(folder + QStringLiteral("/failures.json"), clock),
      m_shown(kShownBytes)
{
    m_saveFailures.setSingleShot(true);
    m_saveFailures.setInterval(kFailuresSaveDelayMs);
    connect(&m_saveFailures, &QTimer::timeout, this, [this] { m_failures.save(); });
}

StationIcons::~StationIcons()
{
    // A change from the last two seconds may still be waiting for the timer.
    if (m_failures.isDirty())
        m_failures.save();
}

QString StationIcons::canonical(const QString &address)
{
    const QUrl url(address.trimmed());
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != u"http" && url.scheme() != u"https"))
        return {};
    // A space and %20 in a path come out alike, so both spellings share one icon and one failure.
    return url.toString(QUrl::FullyEncoded);
}

QIcon StationIcons::icon(const QString &address)
{
    const QString key = canonical(address);
    if (key.isEmpty())
        return {};
    if (const QIcon *shown = m_shown.object(key))
        return *shown;
    const QImage image = m_disk.load(key);
    if (image.isNull())
        return {};
    auto *icon = new QIcon(QPixmap::fromImage(image));
    // Copied first: the cache owns the icon once it is inserted, and deletes it at once if its
    // cost exceeds the whole limit.
    const QIcon copy = *icon;
    // The cost is in bytes: 64 by 64 at 4 bytes a pixel is 16384, so 256 such icons fit.
    m_shown.insert(key, icon, qMax<qsizetype>(1, image.sizeInBytes()));
    return copy;
}

QIcon StationIcons::iconOrBlank(const QString &address)
{
    if (QIcon found = icon(address); !found.isNull())
        return found;
    static const QIcon blank = [] {
        QPixmap transparent(IconDecoder::kKeptSide, IconDecoder::kKeptSide);
        transparent.fill(Qt::transparent);
        return QIcon(transparent);
    }();
    return blank;
}

QString StationIcons::cachedFile(const QString &address) const
{
    const QString key = canonical(address);
    return key.isEmpty() ? QString() : m_disk.filePath(key);
}

bool StationIcons::hasFailed(const QString &address) const
{
    const QString key = canonical(address);
    return !key.isEmpty() && m_failures.isRemembered(key);
}

void StationIcons::want(const QObject *asker, const QStringList &addresses)
{
    QStringList wanted;
    for (const QString &address : addresses) {
        const QString key = canonical(address);
        if (!key.isEmpty() && !wanted.contains(key))
            wanted.append(key);
    }
    // An asker that asks again keeps its place in the order and is not connected twice.
    if (!m_askers.contains(asker)) {
        m_askers.append(asker);
        // Asker is only compared, never used: a QObject going away stops wanting.
        connect(asker, &QObject::destroyed, this, [this, asker] {
            m_askers.removeOne(asker);
            m_wanted.remove(asker);
        });
    }
    m_wanted.insert(asker, wanted);
    startWaiting();
}

void StationIcons::setKept(const QStringList &addresses)
{
    QStringList kept;
    for (const QString &address : addresses) {
        if (const QString key = canonical(address); !key.isEmpty())
            kept.append(key);
    }
    m_disk.setKept(kept);
}

bool StationIcons::needsFetching(const QString &address) const
{
    // Expects a canonical address. The running fetches are checked too, so that two askers wanting
    // the same icon share one fetch.
    return !m_running.contains(address) && !m_shown.contains(address) && !m_disk.contains(address)
        && !m_failures.isRemembered(address);
}

void StationIcons::startWaiting()
{
    // Fetches no longer wanted run on: an icon is small, and kept once in.
    for (const QObject *asker : std::as_const(m_askers)) {
        for (const QString &address : m_wanted.value(asker)) {
            // Earlier askers and addresses get the slots first: if one asker needs five icons and
            // a second needs one, four of the first's start and the other two wait for
            // onFinished().
            if (m_running.size() >= kAtOnce)
                return;
            if (!needsFetching(address))
                continue;
            auto *fetch = new IconFetch(address, this);
            m_running.insert(address, fetch);
            connect(fetch, &IconFetch::finished, this, [this, fetch] { onFinished(fetch); });
            fetch->start();
        }
    }
}

void StationIcons::onFinished(IconFetch *fetch)
{
    const QString address = fetch->address();
    m_running.remove(address);
    fetch->deleteLater();
    const bool shown = fetch->outcome() == IconOutcome::Shown;
    if (shown) {
        // Drawn this run even when the disk will not keep it (full, say).
        m_disk.store(address, fetch->image());
        m_shown.insert(address, new QIcon(QPixmap::fromImage(fetch->image())),
                       qMax<qsizetype>(1, fetch->image().sizeInBytes()));
        m_failures.forget(address);
    } else {
        m_failures.remember(address);
    }
    // Starting a running timer begins its wait anew: failures at 0 and 1.5 seconds are written
    // together at 3.5.
    if (m_failures.isDirty())
        m_saveFailures.start();
    // Comes after the result is recorded, or needsFetching() could pick the same address again,
    // and after the removal from m_running, which frees the slot.
    startWaiting();
    if (shown)
        Q_EMIT ready(address);
    else
        Q_EMIT failed(address);
}
