/*
 * Parses the kept copy on a pool thread and hands the index back through a future. A single static
 * slot carries a reading from prepare() to takePrepared(); it has no lock, so both must be called
 * on the same thread.
 */
#include "IcecastCopyReading.h"

#include "YpXmlCache.h"
#include "YpXmlReader.h"

#include <QPromise>
#include <QThreadPool>

#include <memory>

namespace {

struct Prepared
{
    QUrl url;
    IcecastCopyReading::Future future;
};

Prepared &prepared()
{
    static Prepared slot;
    return slot;
}

} // namespace

IcecastCopyReading::Future IcecastCopyReading::start(const QUrl &url)
{
    auto promise = std::make_shared<QPromise<std::optional<IcecastIndex>>>();
    Future future = promise->future();
    promise->start();
    // The application waits for the pool's work at its end.
    QThreadPool::globalInstance()->start([promise, url] {
        YpXmlReader::Result copy = YpXmlReader::read(YpXmlCache(url).read());
        if (copy.complete && !copy.stations.isEmpty())
            promise->addResult(IcecastIndex(std::move(copy.stations)));
        else
            promise->addResult(std::nullopt);
        promise->finish();
    });
    return future;
}

void IcecastCopyReading::prepare(const QUrl &url)
{
    if (YpXmlCache(url).isFresh())
        prepared() = {url, start(url)};
}

IcecastCopyReading::Future IcecastCopyReading::takePrepared(const QUrl &url)
{
    // The slot is emptied whatever the address, so a reading begun for another url is given up and
    // the caller gets an invalid future.
    Prepared taken = std::exchange(prepared(), {});
    return taken.url == url ? taken.future : Future();
}
