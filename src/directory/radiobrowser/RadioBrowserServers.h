#pragma once

#include <QString>
#include <QStringList>

// Radio Browser's servers for one run, and the one that serves: a request
// starts with the server that last answered well and goes on to the next
// when one fails.
class RadioBrowserServers
{
public:
    static constexpr char kEnvironment[] = "TUNORA_RADIO_BROWSER_SERVERS";
    static constexpr char kServiceName[] = "_api._tcp.radio-browser.info";
    static constexpr char kApiDomain[] = ".api.radio-browser.info";

    // The base addresses TUNORA_RADIO_BROWSER_SERVERS names (comma-separated),
    // in its order; none when unset or blank.
    static QStringList fromEnvironment();
    static QStringList parseList(const QString &value);
    // The https addresses of those host names that are API servers (the
    // look-up may name others, whose certificates would not match), each once.
    static QStringList fromHostNames(const QStringList &names);
    // Known API servers, for when the look-up fails.
    static QStringList builtIn();
    static QStringList shuffled(QStringList servers);

    void setServers(const QStringList &servers);
    const QStringList &servers() const { return m_servers; }
    bool isEmpty() const { return m_servers.isEmpty(); }
    // Where the next request starts.
    int first() const { return m_good; }
    void answeredWell(int index) { m_good = index; }

private:
    QStringList m_servers;
    int m_good = 0;
};
