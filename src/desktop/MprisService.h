#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

class MprisPlayerAdaptor;
class MprisRootAdaptor;
class PlaybackControl;
class PlaybackState;

// Puts Tunora on the session bus as a media player, so media keys, sound
// menus and desktop widgets show what plays and control it. Reads `state`,
// forwards commands to `control`; neither is owned, both must outlive it.
class MprisService : public QObject
{
    Q_OBJECT
public:
    static const QString kServiceName;
    static const QString kObjectPath;

    MprisService(PlaybackState *state, PlaybackControl *control,
                 const QDBusConnection &connection = QDBusConnection::sessionBus(),
                 QObject *parent = nullptr);
    ~MprisService() override;

    // Exports the object and takes the bus name; when another Tunora holds
    // it, a name of this process's own. False without a bus or when the bus
    // refuses: the program goes on without it.
    bool registerOnBus();
    bool isRegistered() const { return !m_registeredName.isEmpty(); }
    // The bus name taken, empty when not registered.
    QString registeredName() const { return m_registeredName; }

private:
    void announceChanges();

    PlaybackState *m_state;
    QDBusConnection m_connection;
    MprisRootAdaptor *m_root;
    MprisPlayerAdaptor *m_player;
    bool m_objectRegistered = false;
    QString m_registeredName;
};
