#include "Network.h"

#include "EnvironmentProxyFactory.h"
#include "Settings.h"

#include <QNetworkAccessManager>
#include <QThreadStorage>

#include <array>
#include <memory>

QNetworkAccessManager &Network::manager()
{
    return pooledManager(0);
}

QNetworkAccessManager &Network::pooledManager(int slot)
{
    // An access manager belongs to the thread that made it; each is made
    // when first asked for.
    using Pool = std::array<std::unique_ptr<QNetworkAccessManager>, kManagerPoolSize>;
    static QThreadStorage<Pool *> pools;
    if (!pools.hasLocalData())
        pools.setLocalData(new Pool);
    std::unique_ptr<QNetworkAccessManager> &manager =
        (*pools.localData())[std::size_t((slot % kManagerPoolSize + kManagerPoolSize) % kManagerPoolSize)];
    if (!manager) {
        manager = std::make_unique<QNetworkAccessManager>();
        // The environment's proxy, as the stream connections and the
        // programs take it (the manager owns the factory).
        manager->setProxyFactory(new EnvironmentProxyFactory);
    }
    return *manager;
}

QNetworkRequest Network::request(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Tunora/%1").arg(Settings::applicationVersion()));
    request.setTransferTimeout(kTransferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::PreferNetwork);
    return request;
}
