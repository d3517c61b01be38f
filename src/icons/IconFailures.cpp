/*
 * Holds failure times by key in memory, reads them once at construction and writes them back when
 * save() is called. The same freshness test decides at loading, at lookup and at saving, so an
 * entry that expires in between stops counting at once, though it may stay in memory until the
 * next save().
 */
#include "IconFailures.h"

#include "IconKey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>

namespace {
const QString kFailures = QStringLiteral("failures");
constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;
}

IconFailures::IconFailures(const QString &filePath, IconClock clock) : m_filePath(filePath), m_clock(std::move(clock))
{
    load();
}

void IconFailures::load()
{
    QFile file(m_filePath);
    if (file.size() > kMaxFileBytes || !file.open(QIODevice::ReadOnly))
        return;
    // Broken JSON or a missing entry becomes an empty object in one of these steps, leaving the
    // loop nothing to read.
    const QJsonObject failures = QJsonDocument::fromJson(file.readAll()).object().value(kFailures).toObject();
    for (auto it = failures.constBegin(); it != failures.constEnd(); ++it) {
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(qint64(it.value().toDouble()), Qt::UTC);
        if (IconKey::isKey(it.key()) && it.value().isDouble() && isFresh(at))
            m_failedAt.insert(it.key(), at);
    }
}

// A failure 86399 seconds old is still fresh; at 86400 it is not.
bool IconFailures::isFresh(const QDateTime &failedAt) const
{
    // A clock set back makes a failure from the "future" as fresh as one of now.
    return failedAt.secsTo(iconTimeNow(m_clock)) < kRememberSeconds;
}

bool IconFailures::isRemembered(const QString &address) const
{
    const auto it = m_failedAt.constFind(IconKey::of(address));
    return it != m_failedAt.cend() && isFresh(*it);
}

void IconFailures::remember(const QString &address)
{
    m_failedAt.insert(IconKey::of(address), iconTimeNow(m_clock));
    m_dirty = true;
}

void IconFailures::forget(const QString &address)
{
    // Forgetting an address that had no failure changes nothing, so it asks for no write.
    if (m_failedAt.remove(IconKey::of(address)) > 0)
        m_dirty = true;
}

bool IconFailures::save()
{
    for (auto it = m_failedAt.begin(); it != m_failedAt.end();) {
        if (isFresh(*it))
            ++it;
        else
            it = m_failedAt.erase(it);
    }
    QList<std::pair<QDateTime, QString>> newestFirst;
    for (auto it = m_failedAt.cbegin(); it != m_failedAt.cend(); ++it)
        newestFirst.append({*it, it.key()});
    std::sort(newestFirst.begin(), newestFirst.end(), std::greater<>());
    QJsonObject failures;
    for (qsizetype i = 0; i < newestFirst.size(); ++i) {
        // With 10002 entries the two oldest are dropped from memory as well, so that memory and
        // file hold the same set.
        if (i < kMaxRemembered)
            failures.insert(newestFirst.at(i).second, double(newestFirst.at(i).first.toMSecsSinceEpoch()));
        else
            m_failedAt.remove(newestFirst.at(i).second);
    }
    QSaveFile file(m_filePath);
    if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath()) || !file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(QJsonObject{{kFailures, failures}}).toJson(QJsonDocument::Compact));
    if (!file.commit())
        return false;
    // Cleared only after the commit: after a failed write the owner still sees that there is
    // something to save.
    m_dirty = false;
    return true;
}
