/*
 * Runs a ServerWorker on a thread of its own behind functions that can be called like ordinary
 * ones. Calls that act on the worker, such as listen(), close() or cutStreams(), are queued to its
 * thread and block until done, so they must not come from that thread. The knobs change the shared
 * ServerState directly, and the counters are read from it. The address functions join the base
 * address with paths owned by the routing classes; they name a usable port once listen() has
 * succeeded.
 */
#include "SampleDirectoryServer.h"

#include "Catalogue.h"
#include "HlsStream.h"
#include "IcecastDirectory.h"
#include "ListenRoutes.h"
#include "RadioBrowserApi.h"
#include "RequestRouter.h"
#include "ServerState.h"
#include "ServerWorker.h"

#include <QThread>

// The state is declared before the thread and outlives the worker, which is built on it. The two
// ports are copies taken after a successful listen, so reading them needs no call to the worker's
// thread.
class SampleDirectoryServer::Private
{
public:
    ServerState state;
    QThread thread;
    ServerWorker *worker = nullptr;
    quint16 port = 0;
    quint16 tlsPort = 0;
};

SampleDirectoryServer::SampleDirectoryServer(QObject *parent) : QObject(parent), d(std::make_unique<Private>())
{
    d->thread.setObjectName(QStringLiteral("sampledir"));
    // Made without a parent, because Qt does not move an object that has one to another thread.
    // The destructor therefore deletes it by hand.
    d->worker = new ServerWorker(d->state, Catalogue::builtIn());
    d->worker->moveToThread(&d->thread);
    // Queued, so the signal reaches its receivers in this object's thread.
    connect(d->worker, &ServerWorker::requested, this, &SampleDirectoryServer::requested, Qt::QueuedConnection);
    d->thread.start();
}

SampleDirectoryServer::~SampleDirectoryServer()
{
    // The order matters. The shutdown needs the thread's event loop, so it comes before quit();
    // queued afterwards, it would never run and this call would block forever. The worker is
    // deleted after wait(), when none of its events can still be running.
    QMetaObject::invokeMethod(d->worker, [w = d->worker] { w->shutdown(); }, Qt::BlockingQueuedConnection);
    d->thread.quit();
    d->thread.wait();
    delete d->worker;
}

bool SampleDirectoryServer::listen(quint16 port)
{
    bool ok = false;
    // Capturing by reference works because the call blocks: ok and port are still there when the
    // worker uses them.
    QMetaObject::invokeMethod(d->worker, [&] { ok = d->worker->listen(port); }, Qt::BlockingQueuedConnection);
    if (ok)
        d->port = d->worker->port();
    return ok;
}

void SampleDirectoryServer::close()
{
    // The thread keeps running and d->port is left alone, so port() and baseUrl() go on naming the
    // last port.
    QMetaObject::invokeMethod(d->worker, [w = d->worker] { w->shutdown(); }, Qt::BlockingQueuedConnection);
}

quint16 SampleDirectoryServer::port() const
{
    return d->port;
}

QString SampleDirectoryServer::baseUrl() const
{
    // Until listen() succeeds the port is 0 and the address ends in ":0".
    return QStringLiteral("http://127.0.0.1:") + QString::number(d->port);
}

bool SampleDirectoryServer::listenTls(const QString &certificateFile, const QString &keyFile)
{
    bool ok = false;
    // Works as listen() does, but keeps its port apart: the plain and the TLS address can be in
    // use side by side.
    QMetaObject::invokeMethod(
        d->worker, [&] { ok = d->worker->listenTls(certificateFile, keyFile); }, Qt::BlockingQueuedConnection);
    if (ok)
        d->tlsPort = d->worker->tlsPort();
    return ok;
}

quint16 SampleDirectoryServer::tlsPort() const
{
    return d->tlsPort;
}

QString SampleDirectoryServer::tlsBaseUrl() const
{
    return QStringLiteral("https://127.0.0.1:") + QString::number(d->tlsPort);
}

QString SampleDirectoryServer::tlsStreamUrl(int stationId) const
{
    // The path is the same as for a plain stream; scheme and port make the difference.
    return RequestRouter::streamUrls(tlsBaseUrl(), stationId).constFirst();
}

const Catalogue &SampleDirectoryServer::catalogue() const
{
    return Catalogue::builtIn();
}

QStringList SampleDirectoryServer::streamUrls(int stationId) const
{
    return RequestRouter::streamUrls(baseUrl(), stationId);
}

QString SampleDirectoryServer::playlistUrl(int stationId) const
{
    // The router finds the station by rn alone; the file part has no effect on the playlist it
    // builds.
    return baseUrl() + QStringLiteral("/sbin/shoutcast-playlist.pls?rn=") + QString::number(stationId)
        + QStringLiteral("&file=filename.pls");
}

QString SampleDirectoryServer::playlistUrl(int stationId, PlaylistKind kind) const
{
    return ListenRoutes::url(baseUrl(), stationId, ListenRoutes::fileName(kind));
}

QString SampleDirectoryServer::playlistChainUrl(int stationId, int levels) const
{
    return ListenRoutes::url(baseUrl(), stationId, ListenRoutes::chainName(levels));
}

QString SampleDirectoryServer::icyStatusStreamUrl(int stationId) const
{
    return ListenRoutes::url(baseUrl(), stationId, ListenRoutes::kIcyStatusStream);
}

QString SampleDirectoryServer::octetStreamUrl(int stationId) const
{
    return ListenRoutes::url(baseUrl(), stationId, ListenRoutes::kOctetStream);
}

QString SampleDirectoryServer::stationPageUrl(int stationId) const
{
    return ListenRoutes::url(baseUrl(), stationId, ListenRoutes::kStationPage);
}

QString SampleDirectoryServer::hlsUrl(int stationId) const
{
    return HlsStream::masterUrl(baseUrl(), stationId);
}

QString SampleDirectoryServer::hlsUrl(int stationId, HlsShape shape) const
{
    return HlsStream::masterUrl(baseUrl(), stationId, shape);
}

QString SampleDirectoryServer::oggUrl(int stationId, OggCodec codec) const
{
    return RequestRouter::oggUrl(baseUrl(), stationId, codec);
}

QString SampleDirectoryServer::ypXmlUrl() const
{
    return IcecastDirectory::url(baseUrl());
}

void SampleDirectoryServer::setLatency(int ms)
{
    // The setters pass change() a function that edits the settings in place. Negative times are
    // stored as 0.
    d->state.change([ms](ServerState::Settings &s) { s.latencyMs = qMax(0, ms); });
}

void SampleDirectoryServer::setPageLatency(int startat, int ms)
{
    // One entry per startat: a second call for the same page replaces its delay and leaves those
    // of other pages alone.
    d->state.change([startat, ms](ServerState::Settings &s) { s.pageLatencyMs.insert(startat, qMax(0, ms)); });
}

void SampleDirectoryServer::refuseNext(int n)
{
    d->state.addRefusals(n);
}

void SampleDirectoryServer::refuseFor(int ms)
{
    d->state.refuseFor(ms);
}

void SampleDirectoryServer::dropNext(int n)
{
    d->state.addDrops(n);
}

void SampleDirectoryServer::setStatusForNext(int status, int n)
{
    d->state.setForcedStatus(status, n);
}

void SampleDirectoryServer::setBodyMode(BodyMode mode)
{
    d->state.change([mode](ServerState::Settings &s) { s.bodyMode = mode; });
}

void SampleDirectoryServer::setPlaylistShape(PlaylistShape shape)
{
    d->state.change([shape](ServerState::Settings &s) { s.playlistShape = shape; });
}

void SampleDirectoryServer::setStreamDuration(int seconds)
{
    d->state.change([seconds](ServerState::Settings &s) { s.streamDurationS = qMax(0, seconds); });
}

void SampleDirectoryServer::setTitleInterval(int seconds)
{
    // The lowest value is 1 here, not 0: setTitleInterval(0) stores 1.
    d->state.change([seconds](ServerState::Settings &s) { s.titleIntervalS = qMax(1, seconds); });
}

void SampleDirectoryServer::setStreamTitles(const QStringList &titles)
{
    d->state.change([titles](ServerState::Settings &s) { s.streamTitles = titles; });
}

void SampleDirectoryServer::setTitleEncoding(TitleEncoding encoding)
{
    d->state.change([encoding](ServerState::Settings &s) { s.titleEncoding = encoding; });
}

void SampleDirectoryServer::setStreamStall(int seconds)
{
    d->state.change([seconds](ServerState::Settings &s) { s.streamStallS = qMax(0, seconds); });
}

void SampleDirectoryServer::setHlsEnded(bool ended)
{
    d->state.change([ended](ServerState::Settings &s) { s.hlsEnded = ended; });
}

void SampleDirectoryServer::setLatestVersion(const QString &version)
{
    d->state.change([version](ServerState::Settings &s) { s.latestVersion = version; });
}

void SampleDirectoryServer::setFeedBody(const QByteArray &body)
{
    // An empty body brings back the feed that the router makes from the latest version.
    d->state.change([body](ServerState::Settings &s) { s.feedBody = body; });
}

void SampleDirectoryServer::setRadioBrowserFault(RadioBrowserFault fault)
{
    d->state.change([fault](ServerState::Settings &s) {
        // Sets the one field and not the whole struct, since a newly made RadioBrowserKnobs would
        // come with counters of its own and lose the clicks counted so far.
        s.radioBrowser.fault = fault;
    });
    // Released after the change, so a request arriving in between already meets the new fault. The
    // other way round, it could be held just after the release and stay so.
    if (fault != RadioBrowserFault::Silent)
        releaseHeld(QString::fromLatin1(RadioBrowserApi::kPrefix));
}

void SampleDirectoryServer::setRadioBrowserNumbersAsText(bool on)
{
    d->state.change([on](ServerState::Settings &s) { s.radioBrowser.numbersAsText = on; });
}

void SampleDirectoryServer::setRadioBrowserRepeatAcrossPages(bool on)
{
    d->state.change([on](ServerState::Settings &s) { s.radioBrowser.repeatAcrossPages = on; });
}

int SampleDirectoryServer::radioBrowserClicks(int stationId) const
{
    // The counters sit behind a shared pointer, so the count is current even when read through a
    // copy of the settings.
    return d->state.settings().radioBrowser.counters->clicks(stationId);
}

int SampleDirectoryServer::radioBrowserGzipAnswers() const
{
    return d->state.settings().radioBrowser.counters->gzipAnswers();
}

void SampleDirectoryServer::setBodyRate(int bytesPerSecond)
{
    d->state.change([bytesPerSecond](ServerState::Settings &s) { s.bodyBytesPerSecond = qMax(0, bytesPerSecond); });
}

void SampleDirectoryServer::setYpXmlEdition(int edition)
{
    d->state.change([edition](ServerState::Settings &s) { s.ypXmlEdition = qMax(0, edition); });
}

void SampleDirectoryServer::holdRequests(const QString &part)
{
    d->state.change([part](ServerState::Settings &s) { s.holdPart = part; });
}

void SampleDirectoryServer::stopHolding()
{
    // Clears the setting and nothing more: requests already held wait on until releaseHeld() is
    // called.
    d->state.change([](ServerState::Settings &s) { s.holdPart.reset(); });
}

int SampleDirectoryServer::releaseHeld(const QString &part)
{
    // Blocking, so that a test's next look at the server sees them gone.
    int released = 0;
    QMetaObject::invokeMethod(
        d->worker, [&] { released = d->worker->releaseHeld(part); }, Qt::BlockingQueuedConnection);
    return released;
}

int SampleDirectoryServer::heldRequests() const
{
    // A snapshot, read without asking the worker; the number can change before the caller uses it.
    return d->state.heldRequests.load();
}

int SampleDirectoryServer::cutStreams()
{
    int cut = 0;
    // The worker's thread writes the count, and it is read here once the blocking call has
    // returned, so the two never overlap.
    QMetaObject::invokeMethod(d->worker, [&] { cut = d->worker->cutStreams(); }, Qt::BlockingQueuedConnection);
    return cut;
}

int SampleDirectoryServer::stallStreamsFor(int ms)
{
    int stalled = 0;
    QMetaObject::invokeMethod(
        d->worker, [&] { stalled = d->worker->stallStreamsFor(ms); }, Qt::BlockingQueuedConnection);
    return stalled;
}

void SampleDirectoryServer::resetKnobs()
{
    // Settings first, then the release, in the same order as in setRadioBrowserFault().
    d->state.resetKnobs();
    releaseHeld();
}

void SampleDirectoryServer::setRequestLogging(bool on)
{
    d->state.setRequestLogging(on);
}

QStringList SampleDirectoryServer::requests() const
{
    return d->state.requests();
}

QStringList SampleDirectoryServer::distinctRequests() const
{
    return d->state.distinctRequests();
}

int SampleDirectoryServer::timesRequested(const QString &pathAndQuery) const
{
    return d->state.timesRequested(pathAndQuery);
}

qint64 SampleDirectoryServer::streamBytesSent() const
{
    return d->state.streamBytesSent.load();
}

int SampleDirectoryServer::openConnections() const
{
    return d->state.openConnections.load();
}

int SampleDirectoryServer::openStreams() const
{
    return d->state.openStreams.load();
}

int SampleDirectoryServer::streamsServed(StreamKind kind) const
{
    // The enum's numeric value picks the counter, so a kind added to StreamKind needs a slot in
    // this array too.
    return d->state.streamsServed.at(std::size_t(kind)).load();
}
