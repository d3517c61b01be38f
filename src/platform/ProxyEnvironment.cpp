/*
 * Decides for an address whether a connection goes through a proxy, working only from the
 * environment copied at construction. The constructor turns the no_proxy list into normalised
 * entries, and isDirect() holds a host, normalised the same way, against them. Both proxyFor() and
 * forChild() ask isDirect() first, so the program's own connections and those of its children
 * follow one rule. Nothing changes after construction, so a later change to the process
 * environment goes unseen.
 */
#include "ProxyEnvironment.h"

#include "WebAddress.h"

#include <QHostAddress>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// curl's default for a proxy address without a port.
constexpr int kDefaultProxyPort = 1080;

// A host as no_proxy entries are compared with it: lower case, without the
// brackets of an IPv6 address or a final dot.
QString comparable(QString host)
{
    // " Example.COM. " becomes "example.com" and "[::1]" becomes "::1", the form QHostAddress can
    // parse.
    host = host.trimmed().toLower();
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    while (host.endsWith(u'.'))
        host.chop(1);
    return host;
}

bool isLoopback(const QString &host)
{
    // No name is looked up: text that is not an address literal gives a null QHostAddress and does
    // not count as loopback.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool matchesEntry(const QString &host, const QString &entry)
{
    if (entry == u"*"_s)
        return true;
    const QHostAddress address(host);
    // A host that is an address is settled in this block and never reaches the name comparison, so
    // a listed ending of digits cannot match it.
    if (!address.isNull()) {
        if (entry.contains(u'/')) {
            const std::pair<QHostAddress, int> range = QHostAddress::parseSubnet(entry);
            return !range.first.isNull() && address.isInSubnet(range);
        }
        const QHostAddress listed(entry);
        return !listed.isNull() && listed.isEqual(address, QHostAddress::ConvertV4MappedToIPv4);
    }
    QString name = entry;
    while (name.startsWith(u'.') || name.startsWith(u"*."_s))
        name.remove(0, name.startsWith(u'.') ? 1 : 2);
    if (name.isEmpty())
        return false;
    return host == name || host.endsWith(u'.' + name);
}

} // namespace

ProxyEnvironment::ProxyEnvironment(const QProcessEnvironment &environment) : m_environment(environment)
{
    QString list = m_environment.value(u"no_proxy"_s);
    if (list.isEmpty())
        list = m_environment.value(u"NO_PROXY"_s);
    // Commas separate entries; curl takes spaces as well.
    for (QString entry : list.split(QRegularExpression(u"[,\\s]+"_s), Qt::SkipEmptyParts)) {
        entry = comparable(entry);
        if (!entry.isEmpty())
            m_noProxy.append(entry);
    }
}

const QStringList &ProxyEnvironment::proxyVariables()
{
    // Wider than what proxyVariableFor() reads, since a child may heed names this class passes
    // over.
    static const QStringList names = {u"http_proxy"_s, u"HTTP_PROXY"_s, u"https_proxy"_s, u"HTTPS_PROXY"_s,
                                      u"all_proxy"_s,  u"ALL_PROXY"_s,  u"ftp_proxy"_s,   u"FTP_PROXY"_s};
    return names;
}

QString ProxyEnvironment::proxyVariableFor(const QString &scheme) const
{
    // Upper-case HTTP_PROXY is left alone, as curl leaves it: a CGI
    // program's environment holds the client's "Proxy:" header there.
    QStringList names;
    if (scheme == u"https"_s)
        names = {u"https_proxy"_s, u"HTTPS_PROXY"_s};
    else
        names = {u"http_proxy"_s};
    names << u"all_proxy"_s << u"ALL_PROXY"_s;
    for (const QString &name : std::as_const(names)) {
        // A blank value counts as unset, so an empty https_proxy still falls through to
        // HTTPS_PROXY and then all_proxy.
        const QString value = m_environment.value(name).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return {};
}

bool ProxyEnvironment::isDirect(const QString &host) const
{
    const QString name = comparable(host);
    if (name.isEmpty() || isLoopback(name))
        return true;
    for (const QString &entry : m_noProxy) {
        if (matchesEntry(name, entry))
            return true;
    }
    return false;
}

QNetworkProxy ProxyEnvironment::proxyFor(const QUrl &address) const
{
    const QString scheme = WebAddress::asHttp(address).scheme().toLower();
    if ((scheme != u"http"_s && scheme != u"https"_s) || isDirect(address.host()))
        return QNetworkProxy(QNetworkProxy::NoProxy);
    QString setting = proxyVariableFor(scheme);
    if (setting.isEmpty())
        return QNetworkProxy(QNetworkProxy::NoProxy);
    // Without this, QUrl would take "proxy.example:3128" for an address whose scheme is
    // "proxy.example".
    if (!setting.contains(u"://"_s))
        setting.prepend(u"http://"_s);
    const QUrl proxy(setting, QUrl::TolerantMode);
    const QString kind = proxy.scheme().toLower();
    QNetworkProxy::ProxyType type = QNetworkProxy::NoProxy;
    if (kind == u"http"_s)
        type = QNetworkProxy::HttpProxy;
    else if (kind == u"socks5"_s || kind == u"socks5h"_s)
        type = QNetworkProxy::Socks5Proxy;
    if (type == QNetworkProxy::NoProxy || proxy.host().isEmpty())
        return QNetworkProxy(QNetworkProxy::NoProxy);
    return QNetworkProxy(type, proxy.host(), quint16(proxy.port(kDefaultProxyPort)),
                         proxy.userName(QUrl::FullyDecoded), proxy.password(QUrl::FullyDecoded));
}

QProcessEnvironment ProxyEnvironment::forChild(const QUrl &address) const
{
    QProcessEnvironment environment = m_environment;
    // When the host is not direct, the child gets the variables untouched, no_proxy included.
    if (isDirect(address.host())) {
        for (const QString &name : proxyVariables())
            environment.remove(name);
    }
    return environment;
}
