#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

class SingleInstance;

// The desktop's interface to a running application (org.freedesktop.Application):
// come forward, open these locations. Tunora names no actions of its own.
class ApplicationAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    static const QString kInterface;

    explicit ApplicationAdaptor(SingleInstance *host);

public Q_SLOTS:
    void Activate(const QVariantMap &platformData);
    void Open(const QStringList &uris, const QVariantMap &platformData);
    // Answered with an error: there is no action to activate.
    void ActivateAction(const QString &name, const QVariantList &parameter, const QVariantMap &platformData,
                        const QDBusMessage &message);

private:
    SingleInstance *m_host;
};
