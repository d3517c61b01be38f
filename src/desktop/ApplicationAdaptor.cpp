/*
 * Takes the desktop's D-Bus calls and hands them to the SingleInstance it is attached to; actions
 * alone are answered here.
 */
#include "ApplicationAdaptor.h"

#include "SingleInstance.h"

#include <QDBusError>

using namespace Qt::StringLiterals;

const QString ApplicationAdaptor::kInterface = u"org.freedesktop.Application"_s;

ApplicationAdaptor::ApplicationAdaptor(SingleInstance *host)
    : QDBusAbstractAdaptor(host)
    , m_host(host)
{
}

void ApplicationAdaptor::Activate(const QVariantMap &platformData)
{
    m_host->receiveActivation(platformData);
}

void ApplicationAdaptor::Open(const QStringList &uris, const QVariantMap &platformData)
{
    m_host->receiveLocations(uris, platformData);
}

void ApplicationAdaptor::ActivateAction(const QString &name, const QVariantList &, const QVariantMap &,
                                        const QDBusMessage &message)
{
    // Keeps Qt from sending its own empty success reply after the slot returns, so the error below
    // is the one answer.
    message.setDelayedReply(true);
    m_host->connection().send(
        message.createErrorReply(QDBusError::NotSupported, u"Tunora has no action \"%1\"."_s.arg(name)));
}
