/*
 * Makes the asynchronous AddressResolver a plain call: its finished signal ends a local event
 * loop, then the results are copied out.
 */
#include "ResolveNow.h"

#include "AddressResolver.h"

#include <QEventLoop>

ResolveNow ResolveNow::run(const QUrl &address)
{
    AddressResolver resolver(address);
    QEventLoop loop;
    QObject::connect(&resolver, &AddressResolver::finished, &loop, &QEventLoop::quit);
    resolver.start();
    loop.exec();
    return {resolver.addresses(), resolver.errorString()};
}
