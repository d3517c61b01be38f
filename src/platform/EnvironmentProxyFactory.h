#pragma once

#include <QNetworkProxyFactory>

// Proxies for the access managers, chosen by ProxyEnvironment, so that the
// directory fetches go the way the stream connections and the programs go.
// Qt's own system choice (libproxy on Debian) may read the desktop's
// settings instead and skips all_proxy.
class EnvironmentProxyFactory : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query = QNetworkProxyQuery()) override;
};
