#include "SongNotifier.h"

#include "NotificationBus.h"

#include <utility>

SongNotifier::SongNotifier(const QDBusConnection &connection, QObject *parent)
    : QObject(parent)
    , m_bus(new NotificationBus(connection, this))
{
}

void SongNotifier::songChanged(const QString &song, const QString &station, bool windowInView)
{
    if (!m_enabled || windowInView || song.trimmed().isEmpty() || !m_bus->isConnected())
        return;
    m_waiting = Waiting{song, station};
    sendWaiting();
}

void SongNotifier::sendWaiting()
{
    // One at a time: the next must name the id the last one is given.
    if (!m_waiting || m_notifying)
        return;
    const Waiting waiting = *std::exchange(m_waiting, std::nullopt);
    m_notifying = true;
    m_bus->send({m_lastId, waiting.song, waiting.station, {}}, [this](std::optional<uint> id) {
        m_notifying = false;
        if (id) {
            m_lastId = *id;
            Q_EMIT shown(m_lastId);
        }
        sendWaiting(); // a song that came meanwhile
    });
}
