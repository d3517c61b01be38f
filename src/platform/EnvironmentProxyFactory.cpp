/*
 * Answers each proxy query with exactly one proxy, rebuilding an address from the socket's details
 * when the query carries no URL.
 */
#include "EnvironmentProxyFactory.h"

#include "ProxyEnvironment.h"

QList<QNetworkProxy> EnvironmentProxyFactory::queryProxy(const QNetworkProxyQuery &query)
{
    QUrl address = query.url();
    if (address.isEmpty()) {
        // A socket's query: only its protocol tag and peer are known.
        address.setScheme(query.protocolTag().toLower());
        address.setHost(query.peerHostName());
    }
    // Other kinds, such as listening or UDP sockets, go without a proxy.
    const bool outgoing = query.queryType() == QNetworkProxyQuery::UrlRequest
        || query.queryType() == QNetworkProxyQuery::TcpSocket;
    if (!outgoing)
        return {QNetworkProxy(QNetworkProxy::NoProxy)};
    return {ProxyEnvironment().proxyFor(address)};
}
