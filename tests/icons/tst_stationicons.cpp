// Station icons over real loopback servers: every kind of favicon the
// sample service serves ends shown or refused, the 256 KiB cap, only web
// addresses fetched, at most four fetches at once, and a failure asked for
// again only a day later, across restarts.
#include "FaviconImages.h"
#include "FaviconRoutes.h"
#include "IconFetch.h"
#include "LoopbackHttpServer.h"
#include "SampleDirectoryServer.h"
#include "StationIcons.h"
#include "TestEnvironment.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using Kind = FaviconRoutes::Kind;

// Drives IconFetch and StationIcons against two servers listening on loopback. The data-driven
// tests hand one address at a time to fetched(), which runs a single IconFetch to its end, and
// compare what comes back with the row. The tests of StationIcons watch its signals, its count of
// running fetches and the servers' request counts. Time comes from m_now through m_clock, so a
// test lets a day pass by adding seconds, and a restart is a second StationIcons over the same
// folder. Both enums are declared as metatypes so that they can be columns of test data.
Q_DECLARE_METATYPE(IconOutcome)
Q_DECLARE_METATYPE(FaviconRoutes::Kind)

namespace {

// Upper limit for a wait. Waits end as soon as their condition holds, so the length is only felt
// when something goes wrong.
constexpr int kWaitMs = 20000;

bool colourIs(const QImage &image, FaviconImages::Rgb colour)
{
    // One pixel stands for the whole image, (16, 16) in a 32 by 32 one. The comparison is exact
    // and includes alpha, so a colour off by one does not match.
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    return centre == QColor(colour.red, colour.green, colour.blue);
}

} // namespace

// The two servers live for the whole run, so their request counts add up across tests. Tests that
// count therefore use station ids of their own (17, 5, 100 to 109, 200 and 201) or note a starting
// count first.
class TestStationIcons : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void eachFaviconKindEnds_data();
    void eachFaviconKindEnds();
    void answersAreCutAt256KiB_data();
    void answersAreCutAt256KiB();
    void onlyWebAddressesAreFetched_data();
    void onlyWebAddressesAreFetched();
    void iconsAreKeptAndFailuresAskedForADayLater();
    void atMostFourAtOnceAndOnlyWhatIsWanted();

private:
    IconOutcome fetched(const QString &address, QImage *image = nullptr);

    TestEnvironment m_env;
    SampleDirectoryServer m_sample;
    LoopbackHttpServer m_loopback;
    QDateTime m_now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    // Reads m_now at each call, so moving m_now also moves time for a StationIcons that already
    // holds this clock. It captures the fixture and must not outlive it.
    IconClock m_clock = [this] { return m_now; };
};

void TestStationIcons::initTestCase()
{
    QVERIFY(m_sample.listen());
    QVERIFY(m_loopback.listen());
}

IconOutcome TestStationIcons::fetched(const QString &address, QImage *image)
{
    IconFetch fetch(address);
    // The spy is connected before start(), but wait() counts only signals emitted after it begins.
    // A refused address must therefore be reported from the event loop too, not inside start(), or
    // the wait would run out and give NoAnswer.
    QSignalSpy finished(&fetch, &IconFetch::finished);
    fetch.start();
    if (!finished.wait(kWaitMs))
        return IconOutcome::NoAnswer;
    if (finished.size() != 1)
        qWarning("finished %lld times", static_cast<long long>(finished.size()));
    if (image)
        *image = fetch.image();
    return fetch.outcome();
}

void TestStationIcons::eachFaviconKindEnds_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<IconOutcome>("outcome");
    QTest::addColumn<QSize>("size");

    // QSize() marks the rows that must end without a picture. The last two rows expect
    // TooManyPixels rather than TooLarge: they are refused for their pixel count, not for the
    // bytes sent.
    QTest::newRow("png") << Kind::Png << IconOutcome::Shown << QSize(32, 32);
    QTest::newRow("ico") << Kind::Ico << IconOutcome::Shown << QSize(48, 48);
    QTest::newRow("moved to a png") << Kind::Moved << IconOutcome::Shown << QSize(32, 32);
    QTest::newRow("svg") << Kind::Svg << IconOutcome::VectorImage << QSize();
    QTest::newRow("oversized") << Kind::Oversized << IconOutcome::TooLarge << QSize();
    QTest::newRow("not an image") << Kind::NotAnImage << IconOutcome::NotAnImage << QSize();
    QTest::newRow("404") << Kind::Missing << IconOutcome::ErrorStatus << QSize();
    QTest::newRow("redirect loop") << Kind::RedirectLoop << IconOutcome::NoAnswer << QSize();
    QTest::newRow("decompression bomb") << Kind::Bomb << IconOutcome::TooManyPixels << QSize();
    QTest::newRow("huge dimensions") << Kind::HugeDimensions << IconOutcome::TooManyPixels << QSize();
}

void TestStationIcons::eachFaviconKindEnds()
{
    QFETCH(Kind, kind);
    QFETCH(IconOutcome, outcome);
    QFETCH(QSize, size);

    // The id goes into the address and also gives the expected colour, so a match shows that the
    // picture is this station's own.
    constexpr int stationId = 17;
    QImage image;
    QCOMPARE(fetched(FaviconRoutes::url(m_sample.baseUrl(), kind, stationId), &image), outcome);
    // A null QImage reports a size of 0 by 0, while the rows use the invalid QSize(), which is -1
    // by -1, so the null case is mapped by hand.
    QCOMPARE(image.isNull() ? QSize() : image.size(), size);
    if (!image.isNull())
        QVERIFY(colourIs(image, FaviconImages::colourOf(stationId)));
}

void TestStationIcons::answersAreCutAt256KiB_data()
{
    QTest::addColumn<qsizetype>("bytes");
    QTest::addColumn<bool>("announced"); // with a Content-Length
    QTest::addColumn<IconOutcome>("outcome");

    // Gives four rows: 262144 and 262145 bytes, each with and without a Content-Length. Without
    // one, the excess can only be noticed by counting the bytes as they arrive.
    for (const bool announced : {true, false}) {
        const char *how = announced ? "announced" : "unannounced";
        QTest::addRow("256 KiB, %s", how) << qsizetype(IconFetch::kMaxBytes) << announced << IconOutcome::Shown;
        QTest::addRow("a byte more, %s", how) << qsizetype(IconFetch::kMaxBytes + 1) << announced
                                              << IconOutcome::TooLarge;
    }
}

void TestStationIcons::answersAreCutAt256KiB()
{
    QFETCH(qsizetype, bytes);
    QFETCH(bool, announced);
    QFETCH(IconOutcome, outcome);

    // The rows are computed from kMaxBytes and would follow a changed cap unnoticed, so the value
    // itself is pinned here.
    QCOMPARE(IconFetch::kMaxBytes, 256 * 1024);
    const FaviconImages::Rgb colour = FaviconImages::colourOf(3);
    LoopbackHttpServer::Reply reply;
    reply.body = FaviconImages::pngOfSize(bytes, colour);
    QCOMPARE(reply.body.size(), bytes);
    reply.noContentLength = !announced;
    // Each row gets its own path, such as /cap/262144/1.png, so a reply left on the shared server
    // by one row cannot answer another.
    const QString path = u"/cap/%1/%2.png"_s.arg(bytes).arg(announced);
    m_loopback.setReply(path, reply);
    QImage image;
    QCOMPARE(fetched(m_loopback.url(path).toString(), &image), outcome);
    QCOMPARE(!image.isNull(), outcome == IconOutcome::Shown);
    if (!image.isNull())
        QVERIFY(colourIs(image, colour));
}

void TestStationIcons::onlyWebAddressesAreFetched_data()
{
    QTest::addColumn<QString>("address");
    // The port is known here because Qt Test runs initTestCase() before it asks for any test's
    // data. The ftp and icy rows point at a path the server does answer, so a fetch that ignored
    // the scheme would show up in the request count.
    const QString png = u"127.0.0.1:%1/only/icon.png"_s.arg(m_loopback.port());
    QTest::newRow("file") << u"file:///etc/hostname"_s;
    QTest::newRow("ftp") << u"ftp://"_s + png;
    QTest::newRow("icy, a stream's scheme") << u"icy://"_s + png;
    QTest::newRow("data") << u"data:image/png;base64,iVBORw0KGgo="_s;
    QTest::newRow("relative") << u"/only/icon.png"_s;
    QTest::newRow("empty") << QString();
}

void TestStationIcons::onlyWebAddressesAreFetched()
{
    QFETCH(QString, address);
    m_loopback.setReply(u"/only/icon.png"_s, 200, FaviconImages::png(16, FaviconImages::colourOf(1)));
    const int before = m_loopback.requestCount();
    QCOMPARE(fetched(address), IconOutcome::NotWebAddress);
    QCOMPARE(m_loopback.requestCount(), before);
    // Nor are they asked for at all through the front.
    QTemporaryDir folder;
    // Beyond the fetch itself, StationIcons must turn such an address into an empty canonical form
    // and start nothing for it.
    StationIcons icons(folder.path(), m_clock);
    QCOMPARE(StationIcons::canonical(address), QString());
    icons.want(this, {address});
    QCOMPARE(icons.running(), 0);
    QVERIFY(icons.icon(address).isNull());
}

void TestStationIcons::iconsAreKeptAndFailuresAskedForADayLater()
{
    QTemporaryDir folder;
    const QString png = FaviconRoutes::url(m_sample.baseUrl(), Kind::Png, 5);
    const QString svg = FaviconRoutes::url(m_sample.baseUrl(), Kind::Svg, 5);
    const QString missing = FaviconRoutes::url(m_sample.baseUrl(), Kind::Missing, 5);
    const auto requests = [this](const QString &address) {
        return m_sample.timesRequested(QUrl(address).path());
    };
    {
        StationIcons icons(folder.path(), m_clock);
        QSignalSpy ready(&icons, &StationIcons::ready);
        QSignalSpy failed(&icons, &StationIcons::failed);
        // Blanks around an address, as directories send them, name the same icon.
        icons.want(this, {u" "_s + png + u" "_s, svg, missing});
        // The three answers may come in any order, so the wait is for their sum; the checks after
        // it tell ready from failed.
        QTRY_COMPARE_WITH_TIMEOUT(ready.size() + failed.size(), 3, kWaitMs);
        QCOMPARE(ready.size(), 1);
        QCOMPARE(ready.constFirst().constFirst().toString(), png);
        QVERIFY(colourIs(icons.icon(png).pixmap(32, 32).toImage(), FaviconImages::colourOf(5)));
        QVERIFY(QFileInfo(icons.cachedFile(png)).isFile());
        QVERIFY(icons.hasFailed(svg) && icons.hasFailed(missing) && !icons.hasFailed(png));
        QVERIFY(icons.cachedFile(svg).isEmpty());
    }
    // The first StationIcons is gone by now, so whatever the next ones know has come from the
    // folder.
    QCOMPARE(requests(png), 1);
    // The order matters. The first pass moves the clock one hour and must ask for nothing, so the
    // failures keep their first time; the second adds kRememberSeconds to that hour, which takes
    // them past the limit.
    for (const bool dayLater : {false, true}) {
        // A restart: the icon is there at once, the failures are not asked for again...
        m_now = m_now.addSecs(dayLater ? IconFailures::kRememberSeconds : 3600);
        StationIcons icons(folder.path(), m_clock);
        QVERIFY(!icons.icon(png).isNull());
        QSignalSpy failed(&icons, &StationIcons::failed);
        icons.want(this, {png, svg, missing});
        // ...until a day has passed.
        QCOMPARE(icons.running(), dayLater ? 2 : 0);
        if (dayLater)
            QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 2, kWaitMs);
        QCOMPARE(requests(png), 1);
        QCOMPARE(requests(svg), dayLater ? 2 : 1);
        QCOMPARE(requests(missing), dayLater ? 2 : 1);
    }
}

void TestStationIcons::atMostFourAtOnceAndOnlyWhatIsWanted()
{
    QTemporaryDir folder;
    StationIcons icons(folder.path(), m_clock);
    QSignalSpy ready(&icons, &StationIcons::ready);
    QStringList first, later;
    for (int id = 100; id < 110; ++id)
        first.append(FaviconRoutes::url(m_sample.baseUrl(), Kind::Png, id));
    for (int id = 200; id < 202; ++id)
        later.append(FaviconRoutes::url(m_sample.baseUrl(), Kind::Png, id));
    // Holding starts before anything is wanted, so the first fetches stay open and the limit can
    // be observed without a race.
    m_sample.holdRequests(u"/favicons/"_s);
    icons.want(this, first);
    QCOMPARE(icons.running(), StationIcons::kAtOnce);
    QTRY_COMPARE_WITH_TIMEOUT(m_sample.heldRequests(), StationIcons::kAtOnce, kWaitMs);
    // The table scrolls on: the four under way finish, the six waiting are let go.
    QObject otherTable;
    icons.want(&otherTable, later);
    icons.want(this, {});
    QCOMPARE(icons.running(), StationIcons::kAtOnce);
    // The two later fetches reach the server only when a slot frees up, so holding has to end as
    // well; releasing the held four alone would leave those two stuck.
    m_sample.stopHolding();
    m_sample.releaseHeld();
    // Four fetches under way plus two for the other table make six icons. With running() at 0
    // after that, nothing is left that could still ask for the dropped addresses, so their zero
    // counts below are final.
    QTRY_COMPARE_WITH_TIMEOUT(ready.size(), StationIcons::kAtOnce + int(later.size()), kWaitMs);
    QCOMPARE(icons.running(), 0);
    for (const QString &address : first.mid(0, StationIcons::kAtOnce) + later)
        QVERIFY2(!icons.icon(address).isNull(), qPrintable(address));
    for (const QString &address : first.mid(StationIcons::kAtOnce))
        QCOMPARE(m_sample.timesRequested(QUrl(address).path()), 0);
}

// A GUI application is needed, not just a core one, because the test turns icons into pixmaps.
QTEST_MAIN(TestStationIcons)
#include "tst_stationicons.moc"
