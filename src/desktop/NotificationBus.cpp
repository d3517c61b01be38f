/*
 * Sends notifications over D-Bus without blocking and reports each result through a callback. A
 * send made before the service's capabilities are known waits in a queue behind one query; the
 * reply settles whether bodies are escaped and releases the queue through notify. Signals from the
 * service are passed on only after listen.
 */
#include "NotificationBus.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

using namespace Qt::StringLiterals;

const QString NotificationBus::kService = u"org.freedesktop.Notifications"_s;
const QString NotificationBus::kPath = u"/org/freedesktop/Notifications"_s;
const QString NotificationBus::kInterface = u"org.freedesktop.Notifications"_s;

NotificationBus::NotificationBus(const QDBusConnection &connection, QObject *parent)
    : QObject(parent), m_connection(connection)
{
}

void NotificationBus::send(const Notification &notification, const Answer &answered)
{
    if (!m_connection.isConnected()) {
        // Queued even though the result is known: SongNotifier sends again from its callback, so a
        // direct call would run it inside its own send.
        QMetaObject::invokeMethod(this, [answered] { answered(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    // Tests whether the answer is known, not what it is: a known false also sends at once.
    if (m_bodyMarkup) {
        notify(notification, answered);
        return;
    }
    m_waiting.append(Waiting{notification, answered});
    if (!m_askingCapabilities)
        askCapabilities();
}

void NotificationBus::askCapabilities()
{
    m_askingCapabilities = true;
    const QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, u"GetCapabilities"_s);
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        m_askingCapabilities = false;
        const QDBusPendingReply<QStringList> reply = *w;
        // Kept only once a service has answered: one may start later.
        if (!reply.isError())
            m_bodyMarkup = reply.value().contains(u"body-markup"_s);
        // Reached on error too: the waiting ones then go out unescaped, in their order, and the
        // next send asks again.
        const QList<Waiting> waiting = std::exchange(m_waiting, {});
        for (const Waiting &w : waiting)
            notify(w.notification, w.answered);
    });
}

void NotificationBus::notify(const Notification &notification, const Answer &answered)
{
    const QString body = m_bodyMarkup.value_or(false) ? notification.body.toHtmlEscaped() : notification.body;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, u"Notify"_s);
    // Lets the desktop group the notification under the program's own entry.
    const QVariantMap hints{{u"desktop-entry"_s, u"org.tunora.Tunora"_s}};
    // Order and types must match Notify's signature, so replacesId stays a uint and the last value
    // an int; -1 leaves the expiry to the service.
    call << u"Tunora"_s << notification.replacesId << u"org.tunora.Tunora"_s << notification.summary << body
         << notification.actions << hints << -1;
    // With this object as the watcher's parent, destroying it drops the watcher, and answered is
    // then not called.
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [answered](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<uint> reply = *w;
        answered(reply.isError() ? std::nullopt : std::optional<uint>(reply.value()));
    });
}

void NotificationBus::listen()
{
    // Once subscribed, later calls do nothing, so a signal is not passed on twice.
    if (m_listening || !m_connection.isConnected())
        return;
    // From the service only, whichever process holds its name now.
    m_listening = m_connection.connect(kService, kPath, kInterface, u"ActionInvoked"_s, this,
                                       SLOT(onActionInvoked(uint, QString)))
        && m_connection.connect(kService, kPath, kInterface, u"NotificationClosed"_s, this,
                                SLOT(onClosed(uint, uint)));
}

void NotificationBus::onActionInvoked(uint id, const QString &action)
{
    Q_EMIT actionInvoked(id, action);
}

void NotificationBus::onClosed(uint id, uint reason)
{
    Q_UNUSED(reason);
    Q_EMIT closed(id);
}
