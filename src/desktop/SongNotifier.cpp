#include "SongNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

using namespace Qt::StringLiterals;

SongNotifier::SongNotifier(const QDBusConnection &connection, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
{
}

void SongNotifier::songChanged(const QString &song, const QString &station, bool windowInView)
{
    if (!m_enabled || windowInView || song.trimmed().isEmpty() || !m_connection.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        u"org.freedesktop.Notifications"_s, u"/org/freedesktop/Notifications"_s,
        u"org.freedesktop.Notifications"_s, u"Notify"_s);
    // Lets the desktop group the notification under the program's own entry.
    const QVariantMap hints{{u"desktop-entry"_s, u"org.tunora.Tunora"_s}};
    call << u"Tunora"_s << m_lastId << u"org.tunora.Tunora"_s << song << station
         << QStringList() << hints << -1;
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError())
            return;
        m_lastId = reply.value();
        Q_EMIT shown(m_lastId);
    });
}
