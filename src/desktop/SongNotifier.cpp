#include "SongNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include <utility>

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
    m_waiting = Waiting{song, station};
    if (m_bodyMarkup)
        sendWaiting();
    else if (!m_askingCapabilities)
        askCapabilities();
}

void SongNotifier::askCapabilities()
{
    m_askingCapabilities = true;
    const QDBusMessage call = QDBusMessage::createMethodCall(
        u"org.freedesktop.Notifications"_s, u"/org/freedesktop/Notifications"_s,
        u"org.freedesktop.Notifications"_s, u"GetCapabilities"_s);
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        m_askingCapabilities = false;
        const QDBusPendingReply<QStringList> reply = *w;
        // Kept only once a service has answered: one may start later.
        if (!reply.isError())
            m_bodyMarkup = reply.value().contains(u"body-markup"_s);
        sendWaiting();
    });
}

void SongNotifier::sendWaiting()
{
    // One call at a time: the next must name the id the last one is given.
    if (!m_waiting || m_notifying)
        return;
    const Waiting waiting = *std::exchange(m_waiting, std::nullopt);
    // A station's name is text, never markup ("Rock & <Roll> FM").
    const QString body = m_bodyMarkup.value_or(false) ? waiting.station.toHtmlEscaped() : waiting.station;
    QDBusMessage call = QDBusMessage::createMethodCall(
        u"org.freedesktop.Notifications"_s, u"/org/freedesktop/Notifications"_s,
        u"org.freedesktop.Notifications"_s, u"Notify"_s);
    // Lets the desktop group the notification under the program's own entry.
    const QVariantMap hints{{u"desktop-entry"_s, u"org.tunora.Tunora"_s}};
    call << u"Tunora"_s << m_lastId << u"org.tunora.Tunora"_s << waiting.song << body
         << QStringList() << hints << -1;
    m_notifying = true;
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        m_notifying = false;
        const QDBusPendingReply<uint> reply = *w;
        if (!reply.isError()) {
            m_lastId = reply.value();
            Q_EMIT shown(m_lastId);
        }
        sendWaiting(); // a song that came meanwhile
    });
}
