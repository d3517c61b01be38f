#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The desktop's notification service (org.freedesktop.Notifications) as
// Tunora's notifiers use it: asked once, when a service answers, whether
// it reads bodies as markup (texts are escaped then: a station's name is
// never markup); each notification sent without waiting; what the user
// does with them passed on. Without a bus or a service nothing is shown.
class NotificationBus : public QObject
{
    Q_OBJECT
public:
    static const QString kService;
    static const QString kPath;
    static const QString kInterface;

    struct Notification
    {
        uint replacesId = 0; // 0 asks for a new one
        QString summary;     // plain text, as every service reads it
        QString body;        // plain text
        // Pairs of key and label: {"play", "Play"}.
        QStringList actions;
    };
    // The service's id for the notification, or none when it was not shown.
    using Answer = std::function<void(std::optional<uint> id)>;

    explicit NotificationBus(const QDBusConnection &connection, QObject *parent = nullptr);

    bool isConnected() const { return m_connection.isConnected(); }
    // Sends once the service has said how it reads bodies; `answered` is
    // called from an event of its own, unless this object has gone.
    void send(const Notification &notification, const Answer &answered);
    // From now on, actionInvoked() and closed() are passed on.
    void listen();

Q_SIGNALS:
    void actionInvoked(uint id, const QString &action);
    void closed(uint id);

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &action);
    void onClosed(uint id, uint reason);

private:
    struct Waiting
    {
        Notification notification;
        Answer answered;
    };
    void askCapabilities();
    void notify(const Notification &notification, const Answer &answered);

    QDBusConnection m_connection;
    std::optional<bool> m_bodyMarkup;
    bool m_askingCapabilities = false;
    QList<Waiting> m_waiting; // until the capabilities are known
    bool m_listening = false;
};
