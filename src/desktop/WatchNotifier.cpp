/*
 * Keeps the service's id for each shown notification beside the caller's key, so that bus signals,
 * which carry the id, can be reported by key.
 */
#include "WatchNotifier.h"

#include "Format.h"
#include "Localisation.h"
#include "NotificationBus.h"

using namespace Qt::StringLiterals;

const QString WatchNotifier::kPlayAction = u"play"_s;

WatchNotifier::WatchNotifier(const QDBusConnection &connection, QObject *parent)
    : QObject(parent), m_bus(new NotificationBus(connection, this))
{
    m_bus->listen();
    connect(m_bus, &NotificationBus::actionInvoked, this, &WatchNotifier::onActionInvoked);
    connect(m_bus, &NotificationBus::closed, this, &WatchNotifier::onClosed);
}

void WatchNotifier::notify(quint64 key, const QString &song, const QString &station, const QString &note)
{
    QString body = Format::format(L("Now on %@"), station);
    if (!note.isEmpty())
        body += u'\n' + note;
    m_bus->send({0, song, body, {kPlayAction, L("Play")}}, [this, key](std::optional<uint> id) {
        // Without an id nothing enters m_keys, so onClosed() cannot report this key a second time.
        if (!id) {
            Q_EMIT done(key);
            return;
        }
        m_keys.insert(*id, key);
        Q_EMIT shown(key, *id);
    });
}

void WatchNotifier::onActionInvoked(uint id, const QString &action)
{
    const auto it = m_keys.constFind(id);
    if (it == m_keys.cend() || action != kPlayAction)
        return; // another program's notification, or another action
    // The entry stays after Play, so done() can still follow when the notification closes.
    Q_EMIT playRequested(*it);
}

void WatchNotifier::onClosed(uint id)
{
    const auto it = m_keys.constFind(id);
    if (it == m_keys.cend())
        return;
    // The key is copied out because erase() invalidates the iterator; erasing before the signal
    // means a repeated close finds nothing.
    const quint64 key = *it;
    m_keys.erase(it);
    Q_EMIT done(key);
}
