/*
 * Decides whether this start runs or leaves its work to a Tunora already on the session bus. claim
 * exports the object, tries for the name and, if it is taken, calls its holder; every outcome but
 * First leaves nothing registered. In the holder the call comes through ApplicationAdaptor to the
 * receive methods, which emit the signals from a later event.
 */
#include "SingleInstance.h"

#include "ApplicationAdaptor.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

using namespace Qt::StringLiterals;

const QString SingleInstance::kServiceName = u"org.tunora.Tunora"_s;
const QString SingleInstance::kObjectPath = u"/org/tunora/Tunora"_s;

namespace {

// How often a start tries again when the name's holder goes between the
// two steps (it was quitting); then it runs on its own.
constexpr int kAttempts = 3;

// What the desktop handed this start for the window to take the focus.
QVariantMap platformData()
{
    QVariantMap data;
    const QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    // Empty variables are left out, and the receiver reads a missing token as an empty string.
    if (!token.isEmpty())
        data.insert(u"activation-token"_s, token);
    const QString startupId = qEnvironmentVariable("DESKTOP_STARTUP_ID");
    if (!startupId.isEmpty())
        data.insert(u"desktop-startup-id"_s, startupId);
    return data;
}

QString activationToken(const QVariantMap &platformData)
{
    return platformData.value(u"activation-token"_s).toString();
}

// These errors mean that nobody owns the name any more, so another try may win it; others, such as
// a timeout, mean that the holder may still be running.
bool holderHasGone(const QDBusMessage &answer)
{
    return answer.errorName() == u"org.freedesktop.DBus.Error.ServiceUnknown"_s
        || answer.errorName() == u"org.freedesktop.DBus.Error.NameHasNoOwner"_s;
}

} // namespace

SingleInstance::SingleInstance(const QDBusConnection &connection, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
{
    new ApplicationAdaptor(this);
}

SingleInstance::~SingleInstance()
{
    release();
}

SingleInstance::Outcome SingleInstance::claim(const QStringList &locations, QString *why)
{
    if (m_first)
        return Outcome::First;
    QDBusConnectionInterface *bus = m_connection.isConnected() ? m_connection.interface() : nullptr;
    if (!bus)
        return Outcome::Alone;
    // Exported before the name is taken: whoever finds the name finds the interface.
    m_objectRegistered = m_connection.registerObject(kObjectPath, this, QDBusConnection::ExportAdaptors);
    if (!m_objectRegistered)
        return Outcome::Alone;

    QDBusMessage call = QDBusMessage::createMethodCall(kServiceName, kObjectPath, ApplicationAdaptor::kInterface,
                                                       locations.isEmpty() ? u"Activate"_s : u"Open"_s);
    if (!locations.isEmpty())
        call << locations;
    call << platformData();
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // DontQueueService makes a taken name show at once instead of leaving this process in line
        // for it.
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> taken =
            bus->registerService(kServiceName, QDBusConnectionInterface::DontQueueService,
                                 QDBusConnectionInterface::DontAllowReplacement);
        if (!taken.isValid())
            break;
        if (taken.value() == QDBusConnectionInterface::ServiceRegistered) {
            m_first = true;
            return Outcome::First;
        }
        // Waits without running the event loop, for up to the timeout on each attempt.
        const QDBusMessage answer = m_connection.call(call, QDBus::Block, int(m_answerTimeout.count()));
        if (answer.type() == QDBusMessage::ReplyMessage) {
            release();
            return Outcome::HandedOver;
        }
        // Only a vanished holder leads to another round; after the third the loop ends in Alone.
        if (!holderHasGone(answer)) {
            if (why)
                *why = answer.errorMessage();
            release();
            return Outcome::Unanswered;
        }
    }
    release();
    return Outcome::Alone;
}

void SingleInstance::receiveActivation(const QVariantMap &platformData)
{
    // The token is copied out now, since platformData is a reference that may be gone when the
    // queued call runs.
    QMetaObject::invokeMethod(this, [this, token = activationToken(platformData)] {
        Q_EMIT activationRequested(token);
    }, Qt::QueuedConnection);
}

void SingleInstance::receiveLocations(const QStringList &locations, const QVariantMap &platformData)
{
    QMetaObject::invokeMethod(this, [this, locations, token = activationToken(platformData)] {
        Q_EMIT openRequested(locations, token);
    }, Qt::QueuedConnection);
}

void SingleInstance::release()
{
    // The flags limit this to what claim took, so the destructor can repeat it. The name goes
    // before the object, the reverse of claim, so that it does not lead to a missing interface.
    if (m_first)
        m_connection.unregisterService(kServiceName);
    if (m_objectRegistered)
        m_connection.unregisterObject(kObjectPath);
    m_first = false;
    m_objectRegistered = false;
}
