#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <optional>

class NotificationBus;

// Tells the desktop of a new song with a notification while the window is
// out of sight; each replaces the one before, so they never pile up. Without
// a bus or a notification service nothing happens, and nothing is reported.
class SongNotifier : public QObject
{
    Q_OBJECT
public:
    explicit SongNotifier(const QDBusConnection &connection = QDBusConnection::sessionBus(),
                          QObject *parent = nullptr);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    // A new song on `station`. Shown only when enabled and `windowInView` is
    // false (the window hidden, minimised or not the active one). Never
    // waits for the service.
    void songChanged(const QString &song, const QString &station, bool windowInView);

Q_SIGNALS:
    // The service showed a notification under `id`.
    void shown(uint id);

private:
    struct Waiting
    {
        QString song;
        QString station;
    };
    void sendWaiting();

    NotificationBus *m_bus;
    // The newest song not yet sent (an older one would be replaced anyway).
    std::optional<Waiting> m_waiting;
    bool m_enabled = true;
    // The notification to replace; 0 asks for a new one.
    uint m_lastId = 0;
    bool m_notifying = false; // a notification is on its way, its id not known yet
};
