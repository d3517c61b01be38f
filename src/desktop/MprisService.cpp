/*
 * Publishes the two adaptors as one D-Bus object and tells clients when the playback state
 * changes. registerOnBus() exports the object and then claims a name; after that each
 * PlaybackState::changed leads through announceChanges() to at most one PropertiesChanged signal.
 * Until a name is held, changes are still taken in but not sent.
 */
#include "MprisService.h"

#include "MprisPlayerAdaptor.h"
#include "MprisRootAdaptor.h"
#include "PlaybackState.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QStringList>

using namespace Qt::StringLiterals;

const QString MprisService::kServiceName = u"org.mpris.MediaPlayer2.tunora"_s;
const QString MprisService::kObjectPath = u"/org/mpris/MediaPlayer2"_s;

MprisService::MprisService(PlaybackState *state, PlaybackControl *control,
                           const QDBusConnection &connection, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_connection(connection)
    , m_root(new MprisRootAdaptor(this, control))
    , m_player(new MprisPlayerAdaptor(this, state, control))
{
    // The first answer holds everything; only later differences are news.
    m_player->takeChangedProperties();
    connect(state, &PlaybackState::changed, this, &MprisService::announceChanges);
}

MprisService::~MprisService()
{
    // The reverse of registerOnBus(): the name goes first, so clients do not find a name without
    // its object.
    if (!m_registeredName.isEmpty())
        m_connection.unregisterService(m_registeredName);
    if (m_objectRegistered)
        m_connection.unregisterObject(kObjectPath);
}

bool MprisService::registerOnBus()
{
    if (isRegistered())
        return true;
    if (!m_connection.isConnected())
        return false;
    // The object is exported before the name is claimed, so a client that sees the name can read
    // it at once. If no name can be had the export stays, and a later call retries only the names.
    if (!m_objectRegistered) {
        m_objectRegistered = m_connection.registerObject(kObjectPath, this, QDBusConnection::ExportAdaptors);
        if (!m_objectRegistered)
            return false;
    }
    // Desktops list every name under the prefix, so a second instance shows
    // up under a name of its own.
    const QStringList names{
        kServiceName,
        kServiceName + u".instance"_s + QString::number(QCoreApplication::applicationPid())};
    for (const QString &name : names) {
        if (m_connection.registerService(name)) {
            m_registeredName = name;
            return true;
        }
    }
    return false;
}

void MprisService::announceChanges()
{
    // Taken before the registration check, so track numbers and last reported values keep up even
    // while nothing is sent.
    const QVariantMap changed = m_player->takeChangedProperties();
    if (changed.isEmpty() || !isRegistered())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        kObjectPath, u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s);
    // The empty list is for properties announced without a value; here each one comes with its
    // value.
    signal << MprisPlayerAdaptor::kInterface << changed << QStringList();
    m_connection.send(signal);
}
