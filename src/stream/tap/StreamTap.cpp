/*
 * Hands out loopback addresses for stations and connects the programs that ask for them. open()
 * creates a station and enters it in two maps, by upstream address and by path;
 * acceptConnections() wraps each new socket in a consumer, and route() gives it to the station its
 * request names once the request has come. Both maps hold the same stations and must change
 * together: open() fills them and remove() empties them, whether a station went idle or was
 * closed.
 */
#include "StreamTap.h"

#include "HttpStream.h"
#include "TapConsumer.h"
#include "WebAddress.h"

#include <QNetworkInformation>
#include <QRandomGenerator>
#include <QTcpSocket>

#include <array>
#include <algorithm>

StreamTap::StreamTap(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &StreamTap::acceptConnections);
}

StreamTap::~StreamTap()
{
    m_server.close();
    // Stations (and through them, their programs) go with this object.
    m_byUpstream.clear();
    // The maps do not own the stations, which are children of this object and are deleted after
    // this body has run.
    m_byPath.clear();
}

QString StreamTap::upstreamKey(const QUrl &upstream)
{
    // Addresses that differ only in their fragment share one station, as a fragment is not part of
    // what is asked of a server.
    return WebAddress::asHttp(upstream.adjusted(QUrl::RemoveFragment)).toString(QUrl::FullyEncoded);
}

QByteArray StreamTap::newToken()
{
    // 128 bits are 4 words or 16 bytes, which become 32 hex digits. They come from the system's
    // generator because the token must not be predictable.
    std::array<quint32, kTokenBits / 32> words;
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    return QByteArray(reinterpret_cast<const char *>(words.data()), qsizetype(sizeof words)).toHex();
}

QUrl StreamTap::open(const QUrl &upstream)
{
    if (!WebAddress::isFetchable(upstream))
        return {};
    if (TappedStation *known = m_byUpstream.value(upstreamKey(upstream))) {
        known->handedOut();
        return known->localUrl();
    }
    // Port 0 lets the system choose a free one. Listening starts once and goes on, so addresses
    // handed out earlier keep their port.
    if (!m_server.isListening() && !m_server.listen(QHostAddress::LocalHost, 0))
        return {};
    QByteArray path;
    do {
        path = '/' + newToken();
    } while (m_byPath.contains(path));
    QUrl local;
    local.setScheme(QStringLiteral("http"));
    local.setHost(QStringLiteral("127.0.0.1"));
    local.setPort(m_server.serverPort());
    local.setPath(QString::fromLatin1(path));
    auto *station = new TappedStation(upstream, local, m_limits, this);
    // Both ways a station can end, idle here and close(), lead to remove(), which keeps the maps
    // in step.
    connect(station, &TappedStation::idle, this, [this, station] { remove(station); });
    connect(station, &TappedStation::dropped, this, &StreamTap::watchNetwork);
    m_byUpstream.insert(upstreamKey(upstream), station);
    m_byPath.insert(path, station);
    return local;
}

QUrl StreamTap::forRecorder(const QUrl &localUrl)
{
    QUrl url = localUrl;
    url.setQuery(QString::fromLatin1(TapRequest::kRecorderQuery));
    return url;
}

void StreamTap::setLimits(const StreamLimits &limits)
{
    // New stations take the stored limits; those already open have to be told.
    m_limits = limits;
    for (TappedStation *station : std::as_const(m_byPath))
        station->setLimits(limits);
}

void StreamTap::setIdleTimeout(int ms)
{
    StreamLimits limits = m_limits;
    limits.idleMs = ms;
    setLimits(limits);
}

int StreamTap::unidentifiedConnections() const
{
    // The list is only tidied when a connection comes in, so entries that are gone or have asked
    // meanwhile are left out of the count.
    return int(std::count_if(m_unidentified.cbegin(), m_unidentified.cend(),
                             [](const QPointer<TapConsumer> &c) { return c && !c->hasAsked(); }));
}

void StreamTap::retryNow()
{
    for (TappedStation *station : std::as_const(m_byPath))
        station->retryNow();
}

void StreamTap::watchNetwork()
{
    // Loaded at the first drop only: most runs never need it.
    if (std::exchange(m_watchingNetwork, true))
        return;
    // The flag is already set at this point, so a system without such a backend is asked once and
    // not at every drop.
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return;
    connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
            [this](QNetworkInformation::Reachability reachability) {
                if (reachability == QNetworkInformation::Reachability::Online)
                    retryNow();
            });
}

TappedStation *StreamTap::station(const QUrl &address) const
{
    if (TappedStation *byUpstream = m_byUpstream.value(upstreamKey(address)))
        return byUpstream;
    // Not an upstream address: it can only be one of ours if host and port match. Only the path is
    // looked up, so the query added by forRecorder() makes no difference.
    if (address.host() != QLatin1StringView("127.0.0.1") || address.port() != m_server.serverPort())
        return nullptr;
    return m_byPath.value(address.path(QUrl::FullyEncoded).toLatin1());
}

void StreamTap::close(const QUrl &address)
{
    if (TappedStation *station = this->station(address))
        remove(station);
}

void StreamTap::remove(TappedStation *station)
{
    // Out of the maps first, so that new requests get 404 and open() makes a new station while
    // this one awaits deletion. That is deferred because the call may come from the station's own
    // idle signal.
    m_byUpstream.remove(m_byUpstream.key(station));
    m_byPath.remove(m_byPath.key(station));
    // Its programs' sockets close with it.
    station->deleteLater();
}

void StreamTap::acceptConnections()
{
    // One signal may stand for several connections, so all that are pending are taken.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // Past the limit, the one waiting longest makes room: a program of
        // ours asks at once, a flood of silent connections pushes out only
        // its own.
        m_unidentified.removeIf([](const QPointer<TapConsumer> &c) { return !c || c->hasAsked(); });
        // Makes room before the new one is added: with a limit of 3 and 3 waiting, the oldest goes
        // and the count is 3 again. A limit of 0 or less is treated as 1, or the loop would go on
        // taking from an empty list.
        while (m_unidentified.size() >= qMax(1, m_limits.unidentifiedConnections))
            m_unidentified.takeFirst()->cutOff();
        auto *consumer = new TapConsumer(socket, m_limits, this);
        m_unidentified.append(consumer);
        connect(consumer, &TapConsumer::requestReceived, this, [this, consumer] { route(consumer); });
    }
}

void StreamTap::route(TapConsumer *consumer)
{
    const TapRequest &request = consumer->request();
    TappedStation *station = m_byPath.value(request.station);
    // An unknown path and a method other than GET get the same answer, so a reply does not tell
    // whether a token exists.
    if (request.method != "GET" || !station) {
        consumer->refuse(404);
        return;
    }
    station->addConsumer(consumer);
}
