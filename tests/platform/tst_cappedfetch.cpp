#include "CappedFetch.h"
#include "LoggingHttpProxy.h"
#include "LoopbackHttpServer.h"
#include "Catalogue.h"
#include "SampleDirectoryServer.h"
#include "ScopedProxyEnvironment.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using Failure = CappedFetch::Failure;

// The one capped fetch every reader gets its bytes from.
class TestCappedFetch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void outcomes_data();
    void outcomes();
    void finishNowFromTheHeadersEndsALiveStream();
    void reportsFromAnEventOfItsOwn();
    void fetchesTakeTheEnvironmentsProxy_data();
    void fetchesTakeTheEnvironmentsProxy();

private:
    SampleDirectoryServer m_server;
};

void TestCappedFetch::initTestCase()
{
    QVERIFY(m_server.listen());
}

void TestCappedFetch::outcomes_data()
{
    QTest::addColumn<QString>("address"); // "{base}" is the sample service, "{station}" a station
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<int>("failure");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("requested");

    const qint64 playlist = 64 * 1024;
    const qint64 page = CappedFetch::kPageBytes;
    QTest::newRow("page") << u"{base}/index.html"_s << page << int(Failure::None) << 200 << true;
    QTest::newRow("error status is an answer") << u"{base}/nothing-here"_s << page << int(Failure::None)
                                               << 404 << true;
    QTest::newRow("redirect followed") << u"{base}/favicons/moved/{station}.png"_s << page << int(Failure::None)
                                       << 200 << true;
    QTest::newRow("icy is http") << u"icy:{base}/tunora/updates.xml"_s << page << int(Failure::None) << 200 << true;
    QTest::newRow("stream past the cap") << u"{base}/stream/{station}"_s << playlist << int(Failure::TooLarge)
                                         << 200 << true;
    QTest::newRow("length past the cap") << u"{base}/directory/index.phtml?sgenre=Rock&numresult=1000"_s << playlist
                                         << int(Failure::TooLarge) << 200 << true;
    QTest::newRow("local file") << u"file:///etc/passwd"_s << page << int(Failure::UnsupportedScheme)
                                << 0 << false;
    QTest::newRow("dvd") << u"dvd://1"_s << page << int(Failure::UnsupportedScheme) << 0 << false;
    QTest::newRow("smb") << u"smb://host/share/x.pls"_s << page << int(Failure::UnsupportedScheme)
                         << 0 << false;
    QTest::newRow("relative") << u"stream.pls"_s << page << int(Failure::InvalidAddress) << 0 << false;
    QTest::newRow("closed port") << u"http://127.0.0.1:%1/"_s.arg(LoopbackHttpServer::closedPort())
                                 << page << int(Failure::NoAnswer) << 0 << false;
}

void TestCappedFetch::outcomes()
{
    QFETCH(QString, address);
    QFETCH(qint64, cap);
    QFETCH(int, failure);
    QFETCH(int, status);
    QFETCH(bool, requested);
    const int station = m_server.catalogue().stations().constFirst().id;
    QString base = m_server.baseUrl();
    if (address.startsWith(u"icy:"_s)) {
        base.replace(u"http:"_s, u"icy:"_s);
        address.remove(0, 4);
    }
    const QUrl url(address.replace(u"{base}"_s, base).replace(u"{station}"_s, QString::number(station)));
    const qsizetype before = m_server.requests().size();

    CappedFetch fetch(url, cap);
    QSignalSpy finished(&fetch, &CappedFetch::finished);
    fetch.start();
    QVERIFY(finished.wait(20000));
    QCOMPARE(int(fetch.failure()), failure);
    QCOMPARE(fetch.status(), status);
    // An error text is there exactly when there is a failure, so the 404 row has none.
    QCOMPARE(fetch.errorString().isEmpty(), failure == int(Failure::None));
    // The cap also holds for the fetches that fail with TooLarge.
    QVERIFY(fetch.bytesReceived() <= cap);
    QCOMPARE(m_server.requests().size() > before, requested);
    if (failure == int(Failure::None))
        QCOMPARE(fetch.body().size(), fetch.bytesReceived());
    // The server notices a closed connection a little later, hence the polling. Counting the
    // signals afterwards also catches a second finished sent in the meantime.
    QTRY_COMPARE(m_server.openConnections(), 0);
    QCOMPARE(finished.size(), 1);
}

void TestCappedFetch::finishNowFromTheHeadersEndsALiveStream()
{
    const int station = m_server.catalogue().stations().constFirst().id;
    CappedFetch fetch(QUrl(m_server.baseUrl() + u"/stream/%1"_s.arg(station)), 64 * 1024);
    connect(&fetch, &CappedFetch::headersReceived, &fetch, [&fetch] { fetch.finishNow(); });
    QSignalSpy finished(&fetch, &CappedFetch::finished);
    fetch.start();
    QVERIFY(finished.wait(20000));
    QCOMPARE(fetch.failure(), Failure::None);
    QCOMPARE(fetch.contentType(), QByteArray("audio/mpeg"));
    QVERIFY(!fetch.header("icy-name").isEmpty());
    QTRY_COMPARE(m_server.openStreams(), 0);
}

void TestCappedFetch::reportsFromAnEventOfItsOwn()
{
    // The scheme alone decides this one, without any network, so the failure could be known
    // already inside start().
    CappedFetch fetch(QUrl(u"file:///etc/passwd"_s), CappedFetch::kPageBytes);
    QSignalSpy finished(&fetch, &CappedFetch::finished);
    fetch.start();
    QCOMPARE(finished.size(), 0); // never from inside start()
    QVERIFY(finished.wait(5000));
}

// The directory's fetches follow the stream connections' rule: the proxy
// from the environment (all_proxy too, which Qt's own choice skips), no_proxy
// honoured. The page's host is a name only the proxy knows.
void TestCappedFetch::fetchesTakeTheEnvironmentsProxy_data()
{
    QTest::addColumn<QByteArrayList>("environment"); // {proxy} is the proxy's address
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("proxied");
    QTest::newRow("http_proxy") << QByteArrayList{"http_proxy={proxy}"} << u"directory.test"_s << true;
    QTest::newRow("all_proxy") << QByteArrayList{"all_proxy={proxy}"} << u"directory.test"_s << true;
    QTest::newRow("no_proxy") << QByteArrayList{"http_proxy={proxy}", "no_proxy=localhost"} << u"localhost"_s
                              << false;
}

void TestCappedFetch::fetchesTakeTheEnvironmentsProxy()
{
    QFETCH(QByteArrayList, environment);
    QFETCH(QString, host);
    QFETCH(bool, proxied);
    LoggingHttpProxy proxy;
    QVERIFY(proxy.listen());
    proxy.mapHost(u"directory.test"_s, QHostAddress::LocalHost);
    for (QByteArray &assignment : environment)
        assignment.replace("{proxy}", proxy.url().toUtf8());
    const ScopedProxyEnvironment proxyVariables(environment);

    QUrl address(m_server.baseUrl() + u"/index.html"_s);
    address.setHost(host);
    CappedFetch fetch(address, CappedFetch::kPageBytes);
    QSignalSpy finished(&fetch, &CappedFetch::finished);
    fetch.start();
    QVERIFY(finished.wait(20000));
    QCOMPARE(fetch.failure(), Failure::None);
    QCOMPARE(fetch.status(), 200);
    QVERIFY(fetch.bytesReceived() > 0);
    if (proxied)
        QCOMPARE(proxy.requestLines(), QByteArrayList{"GET " + address.toEncoded() + " HTTP/1.1"});
    else
        QCOMPARE(proxy.connectionsAccepted(), 0);
}

QTEST_GUILESS_MAIN(TestCappedFetch)
#include "tst_cappedfetch.moc"
