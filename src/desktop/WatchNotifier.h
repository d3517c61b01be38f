#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>

class NotificationBus;

// Tells the desktop that a station plays a watched title: a notification
// of its own for each (they do not replace one another, nor the new-song
// notification), with a "Play" action. The caller names each one by a key
// of its own and hears it back when the user chooses Play.
class WatchNotifier : public QObject
{
    Q_OBJECT
public:
    static const QString kPlayAction; // "play"

    explicit WatchNotifier(const QDBusConnection &connection = QDBusConnection::sessionBus(),
                           QObject *parent = nullptr);

    // `station` plays `song`; `note`, when given, is said below (plain text).
    void notify(quint64 key, const QString &song, const QString &station, const QString &note = QString());

Q_SIGNALS:
    // The service showed the notification for `key` under `id`.
    void shown(quint64 key, uint id);
    // Play was chosen on the notification for `key`.
    void playRequested(quint64 key);
    // The notification for `key` is gone (closed, or never shown): its key
    // will not come back.
    void done(quint64 key);

private:
    void onActionInvoked(uint id, const QString &action);
    void onClosed(uint id);

    NotificationBus *m_bus;
    QHash<uint, quint64> m_keys; // the notifications shown, by the service's id
};
