/*
 * Gathers base addresses from the environment, from DNS names or from a fixed list, and keeps the
 * list in use together with the index of the server to start from. Each of these sources gives
 * addresses without a trailing slash, because request paths begin with one and are appended as
 * they are.
 */
#include "RadioBrowserServers.h"

#include <QRandomGenerator>

#include <algorithm>

using namespace Qt::StringLiterals;

QStringList RadioBrowserServers::fromEnvironment()
{
    return parseList(qEnvironmentVariable(kEnvironment));
}

QStringList RadioBrowserServers::parseList(const QString &value)
{
    QStringList servers;
    for (const QString &part : value.split(u',')) {
        QString server = part.trimmed();
        while (server.endsWith(u'/'))
            server.chop(1);
        // Empty parts are skipped, so "a/, ,b" gives a and b, and a blank value gives an empty
        // list.
        if (!server.isEmpty())
            servers.append(server);
    }
    return servers;
}

QStringList RadioBrowserServers::fromHostNames(const QStringList &names)
{
    QStringList servers;
    for (QString name : names) {
        name = name.trimmed().toLower();
        if (name.endsWith(u'.'))
            name.chop(1); // the DNS form of a full name
        // The suffix alone is no host name, so the name must be longer than it; sizeof counts the
        // ending null, hence the 1 taken off.
        if (name.size() <= qsizetype(sizeof kApiDomain - 1) || !name.endsWith(QLatin1StringView(kApiDomain)))
            continue;
        const QString server = u"https://"_s + name;
        if (!servers.contains(server))
            servers.append(server);
    }
    return servers;
}

QStringList RadioBrowserServers::builtIn()
{
    return {u"https://de2.api.radio-browser.info"_s, u"https://fi1.api.radio-browser.info"_s,
            u"https://nl1.api.radio-browser.info"_s, u"https://at1.api.radio-browser.info"_s};
}

QStringList RadioBrowserServers::shuffled(QStringList servers)
{
    // Spreads the load over the servers, as the directory asks of clients.
    std::shuffle(servers.begin(), servers.end(), *QRandomGenerator::global());
    return servers;
}

void RadioBrowserServers::setServers(const QStringList &servers)
{
    m_servers = servers;
    // The old index may lie beyond the end of the new list.
    m_good = 0;
}
