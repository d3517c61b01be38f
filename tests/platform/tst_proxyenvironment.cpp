#include "ProxyEnvironment.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QProcessEnvironment environmentOf(const QStringList &assignments)
{
    QProcessEnvironment environment;
    environment.insert(u"PATH"_s, u"/usr/bin"_s);
    for (const QString &assignment : assignments)
        environment.insert(assignment.section(u'=', 0, 0), assignment.section(u'=', 1));
    return environment;
}

// "kind://user:password@host:port", decoded; empty for none.
QString described(const QNetworkProxy &proxy)
{
    QString kind;
    switch (proxy.type()) {
    case QNetworkProxy::NoProxy: return {};
    case QNetworkProxy::HttpProxy: kind = u"http"_s; break;
    case QNetworkProxy::Socks5Proxy: kind = u"socks5"_s; break;
    default: kind = u"other"_s; break;
    }
    const QString credentials = proxy.user().isEmpty() ? QString() : proxy.user() + u':' + proxy.password() + u'@';
    return kind + u"://"_s + credentials + proxy.hostName() + u':' + QString::number(proxy.port());
}

} // namespace

// The proxy for an address, as curl would choose it from the same
// variables, and what a program started for that address keeps of them.
class TestProxyEnvironment : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void choice_data();
    void choice();
};

void TestProxyEnvironment::choice_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("proxy");          // as described(); empty: direct
    QTest::addColumn<bool>("childKeepsProxies"); // the child's environment is the one given

    const QString http = u"http_proxy=http://web.proxy.example:3128"_s;
    const QString https = u"https_proxy=http://tls.proxy.example:3129"_s;
    const QString all = u"all_proxy=http://any.proxy.example:3130"_s;
    const QString webProxy = u"http://web.proxy.example:3128"_s;

    QTest::newRow("none set") << QStringList() << u"http://radio.example/live"_s << QString() << true;
    QTest::newRow("http takes http_proxy") << QStringList{http, https} << u"http://radio.example/live"_s
                                           << webProxy << true;
    QTest::newRow("icy is http") << QStringList{http} << u"icy://radio.example:8000/"_s << webProxy << true;
    QTest::newRow("https takes https_proxy") << QStringList{http, https} << u"https://radio.example/"_s
                                             << u"http://tls.proxy.example:3129"_s << true;
    QTest::newRow("HTTPS_PROXY") << QStringList{u"HTTPS_PROXY=tls.proxy.example:3129"_s}
                                 << u"https://radio.example/"_s << u"http://tls.proxy.example:3129"_s << true;
    QTest::newRow("https falls back to all_proxy, not http_proxy")
        << QStringList{http, all} << u"https://radio.example/"_s << u"http://any.proxy.example:3130"_s << true;
    QTest::newRow("ALL_PROXY for http") << QStringList{u"ALL_PROXY=http://any.proxy.example:3130"_s}
                                        << u"http://radio.example/"_s << u"http://any.proxy.example:3130"_s << true;
    QTest::newRow("HTTP_PROXY is not read, as curl does not")
        << QStringList{u"HTTP_PROXY=http://web.proxy.example:3128"_s} << u"http://radio.example/"_s << QString()
        << true;
    QTest::newRow("bare host, curl's default port") << QStringList{u"http_proxy=web.proxy.example"_s}
                                                    << u"http://radio.example/"_s
                                                    << u"http://web.proxy.example:1080"_s << true;
    QTest::newRow("credentials, decoded") << QStringList{u"http_proxy=http://us%40er:p%3Ass@web.proxy.example:8080/"_s}
                                          << u"http://radio.example/"_s
                                          << u"http://us@er:p:ss@web.proxy.example:8080"_s << true;
    QTest::newRow("SOCKS 5") << QStringList{u"all_proxy=socks5h://socks.example:1081"_s}
                             << u"https://radio.example/"_s << u"socks5://socks.example:1081"_s << true;
    QTest::newRow("a kind not spoken is direct") << QStringList{u"http_proxy=https://web.proxy.example"_s}
                                                 << u"http://radio.example/"_s << QString() << true;
    QTest::newRow("no_proxy names the host") << QStringList{http, u"no_proxy=other.example,radio.example"_s}
                                             << u"http://radio.example/live"_s << QString() << false;
    QTest::newRow("no_proxy covers subdomains") << QStringList{http, u"no_proxy=example.org"_s}
                                                << u"http://a.b.example.org/"_s << QString() << false;
    QTest::newRow("no_proxy leading dot covers the domain itself")
        << QStringList{http, u"no_proxy=.example.org"_s} << u"http://EXAMPLE.org./"_s << QString() << false;
    QTest::newRow("no_proxy is no substring match") << QStringList{http, u"no_proxy=example.org"_s}
                                                    << u"http://badexample.org/"_s << webProxy << true;
    QTest::newRow("no_proxy star") << QStringList{http, u"no_proxy=*"_s} << u"http://radio.example/"_s
                                   << QString() << false;
    QTest::newRow("NO_PROXY, spaces") << QStringList{http, u"NO_PROXY=a.example radio.example"_s}
                                      << u"http://radio.example/"_s << QString() << false;
    QTest::newRow("no_proxy address range") << QStringList{http, u"no_proxy=10.0.0.0/8"_s}
                                            << u"http://10.1.2.3:8000/"_s << QString() << false;
    QTest::newRow("no_proxy address") << QStringList{http, u"no_proxy=::2"_s} << u"http://[::2]:8000/"_s
                                      << QString() << false;
    // The tap's address: every variable gone for the programs.
    const QStringList every = {http,
                               u"HTTP_PROXY=http://web.proxy.example:3128"_s,
                               https,
                               u"HTTPS_PROXY=http://tls.proxy.example:3129"_s,
                               all,
                               u"ALL_PROXY=http://any.proxy.example:3130"_s,
                               u"ftp_proxy=http://ftp.proxy.example:3131"_s,
                               u"FTP_PROXY=http://ftp.proxy.example:3131"_s};
    QTest::newRow("loopback is direct") << every << u"http://127.0.0.1:40000/0a1b2c/stream"_s << QString()
                                        << false;
    QTest::newRow("all of 127/8") << every << u"http://127.0.1.1:40000/"_s << QString() << false;
    QTest::newRow("IPv6 loopback") << every << u"http://[::1]:40000/"_s << QString() << false;
    QTest::newRow("localhost is a name like others") << QStringList{http} << u"http://localhost:8000/"_s
                                                     << webProxy << true;
    QTest::newRow("not a web address") << QStringList{http} << u"ftp://radio.example/"_s << QString() << true;
}

void TestProxyEnvironment::choice()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, address);
    QFETCH(QString, proxy);
    QFETCH(bool, childKeepsProxies);

    const QProcessEnvironment given = environmentOf(environment);
    const ProxyEnvironment rule(given);
    QCOMPARE(described(rule.proxyFor(QUrl(address))), proxy);

    const QProcessEnvironment child = rule.forChild(QUrl(address));
    QCOMPARE(child.value(u"PATH"_s), u"/usr/bin"_s);
    if (childKeepsProxies) {
        QCOMPARE(child, given);
    } else {
        for (const QString &name : ProxyEnvironment::proxyVariables())
            QVERIFY2(!child.contains(name), qPrintable(name));
    }
}

QTEST_GUILESS_MAIN(TestProxyEnvironment)
#include "tst_proxyenvironment.moc"
