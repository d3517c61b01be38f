#include "Network.h"

#include "EnvironmentProxyFactory.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QThread>
#include <QThreadStorage>

#include <array>
#include <memory>

QNetworkAccessManager &Network::manager()
{
    return pooledManager(0);
}

namespace {

using Pool = std::array<std::unique_ptr<QNetworkAccessManager>, Network::kManagerPoolSize>;

// The main thread's pool goes with the application object: a manager that
// outlived it would still have its HTTP thread deliver replies to nobody.
Pool *mainThreadPool = nullptr;

void dropMainThreadPool()
{
    delete mainThreadPool;
    mainThreadPool = nullptr;
}

Pool &threadPool()
{
    const QCoreApplication *application = QCoreApplication::instance();
    if (application && QThread::currentThread() == application->thread()) {
        if (!mainThreadPool) {
            mainThreadPool = new Pool;
            qAddPostRoutine(dropMainThreadPool);
        }
        return *mainThreadPool;
    }
    // Elsewhere a pool ends with its thread.
    static QThreadStorage<Pool *> pools;
    if (!pools.hasLocalData())
        pools.setLocalData(new Pool);
    return *pools.localData();
}

} // namespace

QNetworkAccessManager &Network::pooledManager(int slot)
{
    // An access manager belongs to the thread that made it; each is made
    // when first asked for.
    std::unique_ptr<QNetworkAccessManager> &manager =
        threadPool()[std::size_t((slot % kManagerPoolSize + kManagerPoolSize) % kManagerPoolSize)];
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
