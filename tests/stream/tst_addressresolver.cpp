// Address resolution against the sample directory service on 127.0.0.1.
#include "AddressResolver.h"
#include "Catalogue.h"
#include "LoopbackHttpServer.h"
#include "SampleDirectoryServer.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using Failure = AddressResolver::Failure;
using Kind = SampleDirectoryServer::PlaylistKind;
using BodyMode = SampleDirectoryServer::BodyMode;

// QTest keeps the columns of its data tables in QVariant, and these enums are fetched back by type
// in the tests below. The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(AddressResolver::Failure)
Q_DECLARE_METATYPE(SampleDirectoryServer::BodyMode)
Q_DECLARE_METATYPE(OggCodec)

namespace {

// The catalogue must hold this id, which initTestCase() checks. Some rows write it out inside
// addresses, as in /listen/1234/missing.pls or SAMPLE/stream/1234, so a new id has to be changed
// there too.
constexpr int kStation = 1234;

// Turns each address into one line that a failed QCOMPARE can print: the encoded URL, " [hls]"
// when flagged, then " | " and the title. An address without a title still ends in " | ", so
// expected lines must keep that tail or have it cut from the result. The order of the addresses is
// kept and is part of the comparison.
QStringList describe(const StreamAddresses &addresses)
{
    QStringList out;
    for (const StreamAddress &a : addresses)
        out.append(a.url.toString(QUrl::FullyEncoded) + (a.hls ? u" [hls]"_s : QString()) + u" | "_s + a.title);
    return out;
}

} // namespace

// QTest runs the private slots in the order declared and feeds each test from the slot of the same
// name ending in _data. One sample server serves all of them, so a test that changes its behaviour
// relies on init() to undo that, and counts of requests are taken from a starting mark rather than
// from zero.
class TestAddressResolver : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void everyKindResolvesToTheStation_data();
    void everyKindResolvesToTheStation();
    void failuresAreToldApart_data();
    void failuresAreToldApart();
    void silentServerTimesOut();
    void entriesThatFailAreSkipped_data();
    void entriesThatFailAreSkipped();
    void deletingMidWayEndsTheConnection_data();
    void deletingMidWayEndsTheConnection();
    void firstOnlyFetchesNoMoreThanItNeeds();
    void longHlsPlaylistIsRead();
    void trickledPlaylistEndsAtTheDeadline();
    void oggCodecFromTheFirstPage_data();
    void oggCodecFromTheFirstPage();

private:
    // Runs a resolver to its end; checks finished() comes once, never inside start().
    std::unique_ptr<AddressResolver> resolve(const QString &address, int stallTimeoutMs = 10000,
                                             bool firstOnly = false, const StreamLimits &limits = {});

    // Listens from initTestCase() on. The _data slots ask it for addresses, which works because
    // QTest calls initTestCase() before any of them.
    SampleDirectoryServer m_server;
    QString m_name;
};

void TestAddressResolver::initTestCase()
{
    QVERIFY(m_server.listen());
    // A failure here makes QTest skip the test functions, which is why
    // everyKindResolvesToTheStation() may dereference its own lookup of the same station without a
    // check.
    const Catalogue::Station *station = m_server.catalogue().station(kStation);
    QVERIFY(station);
    m_name = station->name;
}

void TestAddressResolver::init()
{
    // Tests force a status, change the body mode or rate, or hold requests on the shared server.
    // QTest calls init() before each test function and each data row, so those settings do not
    // leak from one row into the next.
    m_server.resetKnobs();
}

// The stall time passed here replaces limits.stallMs, whatever the caller put there; the other
// limits go through unchanged. A null result stands for three cases: finished() came inside
// start(), did not come within 30 seconds, or came more than once. Callers must therefore check
// the pointer before they look at failure() or addresses().
std::unique_ptr<AddressResolver> TestAddressResolver::resolve(const QString &address, int stallTimeoutMs,
                                                             bool firstOnly, const StreamLimits &limits)
{
    auto resolver = std::make_unique<AddressResolver>(QUrl(address));
    StreamLimits bounded = limits;
    bounded.stallMs = stallTimeoutMs;
    resolver->setLimits(bounded);
    resolver->setFirstOnly(firstOnly);
    // The spy is in place before start(), or a signal sent from inside it would go unseen.
    QSignalSpy finished(resolver.get(), &AddressResolver::finished);
    resolver->start();
    // wait() notices only a signal that arrives while it waits. One sent from inside start() would
    // be missed there and cost the whole 30 seconds, so it is looked for first and reported by
    // name.
    if (!finished.isEmpty()) {
        qWarning("finished() came from inside start()");
        return nullptr;
    }
    // Three times the default stall time of 10 seconds, so that a resolver which gives up on one
    // silent server still reports its own failure before the test does.
    if (!finished.wait(30000))
        return nullptr;
    // Once only.
    QCoreApplication::processEvents();
    // A second finished() delivered by processEvents() makes the size 2 and the result null. The
    // explicit move is needed because the conditional expression is not a plain local name, which
    // would be moved by itself. The spy dies here, so a caller who goes on with the resolver needs
    // one of its own.
    return finished.size() == 1 ? std::move(resolver) : nullptr;
}

// Expected lines are in the form describe() gives, with STREAM, USAGE and NAME standing for values
// the test fills in. A bare STREAM line ends in " | " because the plain M3U gives no title, while
// the extended one adds NAME after the bar.
void TestAddressResolver::everyKindResolvesToTheStation_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("expected"); // STREAM: the station's stream; NAME: its name

    const QString stream = u"STREAM | "_s;
    const QString relay = u"STREAM?relay=2 | "_s;
    auto kind = [this](Kind k) { return m_server.playlistUrl(kStation, k); };
    QTest::newRow("PLS") << kind(Kind::Pls) << QStringList{stream + u"NAME"_s, relay + u"NAME (relay)"_s};
    QTest::newRow("PLS as text/plain") << kind(Kind::PlsAsText)
                                       << QStringList{stream + u"NAME"_s, relay + u"NAME (relay)"_s};
    QTest::newRow("M3U") << kind(Kind::M3u) << QStringList{stream};
    QTest::newRow("extended M3U") << kind(Kind::ExtendedM3u) << QStringList{stream + u"NAME"_s};
    QTest::newRow("M3U as octet-stream") << kind(Kind::M3uAsOctetStream) << QStringList{stream + u"NAME"_s};
    // An HLS playlist is itself the address to play: the result is the URL that was asked for,
    // flagged as HLS and without a title, not the entries inside it. The next row expects the same
    // of a media playlist.
    QTest::newRow("HLS master") << kind(Kind::HlsMaster) << QStringList{kind(Kind::HlsMaster) + u" [hls] | "_s};
    QTest::newRow("HLS media as M3U") << kind(Kind::HlsMedia) << QStringList{kind(Kind::HlsMedia) + u" [hls] | "_s};
    QTest::newRow("XSPF") << kind(Kind::Xspf) << QStringList{stream + u"NAME"_s};
    QTest::newRow("ASX, mms entry skipped") << kind(Kind::Asx) << QStringList{stream + u"NAME live"_s};
    QTest::newRow("relative entries") << kind(Kind::Relative)
                                      << QStringList{stream + u"NAME"_s, relay + u"NAME (relay)"_s};
    QTest::newRow("PLS naming an XSPF") << kind(Kind::Nested) << QStringList{stream + u"NAME"_s};
    // Three levels still resolve. The row with four levels in failuresAreToldApart_data() ends in
    // TooDeep, so the two together fix where the limit lies.
    QTest::newRow("three levels of playlists") << m_server.playlistChainUrl(kStation, 3) << QStringList{stream};
    // Only the scheme of the starting address is changed to icy:. The playlist behind it is the
    // same, so the result is the same http stream.
    QTest::newRow("icy: address of a playlist") << kind(Kind::M3u).replace(u"http:"_s, u"icy:"_s)
                                                << QStringList{stream};
    QTest::newRow("classic directory PLS") << m_server.playlistUrl(kStation)
                                           << QStringList{stream + u"(#1 - USAGE) NAME"_s,
                                                          relay + u"(#2 - USAGE) NAME"_s};
    // This row and the two after it start at a stream instead of a playlist, so the starting
    // address comes back as the one result, with an empty title.
    QTest::newRow("bare stream") << m_server.streamUrls(kStation).constFirst() << QStringList{stream};
    QTest::newRow("ICY status line") << m_server.icyStatusStreamUrl(kStation)
                                     << QStringList{m_server.icyStatusStreamUrl(kStation) + u" | "_s};
    QTest::newRow("stream under a vague type") << m_server.octetStreamUrl(kStation)
                                               << QStringList{m_server.octetStreamUrl(kStation) + u" | "_s};
}

void TestAddressResolver::everyKindResolvesToTheStation()
{
    QFETCH(QString, address);
    QFETCH(QStringList, expected);
    const Catalogue::Station &station = *m_server.catalogue().station(kStation);
    // "STREAM?relay=2 | NAME (relay)" becomes the stream's URL with ?relay=2, the bar, and the
    // station's name followed by " (relay)". NAME is replaced last, so the text of the name is not
    // searched for the other placeholders.
    for (QString &line : expected) {
        line.replace(u"STREAM"_s, m_server.streamUrls(kStation).constFirst())
            .replace(u"USAGE"_s, station.usage())
            .replace(u"NAME"_s, m_name);
    }

    const auto resolver = resolve(address);
    QVERIFY(resolver);
    QCOMPARE(resolver->failure(), Failure::None);
    QCOMPARE(resolver->errorString(), QString());
    QCOMPARE(describe(resolver->addresses()), expected);
    // Streams were told from their first bytes and left at once.
    QTRY_COMPARE(m_server.openStreams(), 0);
    // The server learns of a closed connection through the event loop, a little after finished().
    // QTRY_COMPARE keeps that loop running until the count reaches zero or its time is up.
    QTRY_COMPARE(m_server.openConnections(), 0);
}

// Each row gives an address, what the server does to the answer, and the failure expected. A
// forced status of 0 leaves the server's own status alone, and an empty text leaves the wording of
// the message unchecked, though some message is still required.
void TestAddressResolver::failuresAreToldApart_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("forcedStatus"); // 0: none
    QTest::addColumn<BodyMode>("bodyMode");
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("text");

    const QString base = m_server.baseUrl();
    const QString m3u = m_server.playlistUrl(kStation, Kind::M3u);
    const QString closed = u"http://127.0.0.1:%1/listen.pls"_s.arg(LoopbackHttpServer::closedPort());
    const BodyMode normal = BodyMode::Normal;
    QTest::newRow("web page") << m_server.stationPageUrl(kStation) << 0 << normal << Failure::WebPage
                              << u"This address is a web page, not a stream."_s;
    // The body has no end, so WebPage can only be told from its first part. The endless M3U row
    // below uses the same mode and gives NotAStream instead, because its text has to be read on
    // until the size limit stops it.
    QTest::newRow("endless web page, told from its start")
        << m_server.stationPageUrl(kStation) << 0 << BodyMode::Endless << Failure::WebPage
        << u"This address is a web page, not a stream."_s;
    QTest::newRow("not found") << base + u"/listen/1234/missing.pls"_s << 0 << normal << Failure::ErrorStatus
                               << u"The server answered 404 Not Found."_s;
    QTest::newRow("service unavailable") << m3u << 503 << normal << Failure::ErrorStatus
                                         << u"The server answered 503 Service Unavailable."_s;
    QTest::newRow("refused") << closed << 0 << normal << Failure::NoAnswer << QString();
    QTest::newRow("broken off") << m3u << 0 << BodyMode::Truncated << Failure::NoAnswer << u"The answer broke off."_s;
    QTest::newRow("playlist past 64 KiB") << m3u << 0 << BodyMode::Endless << Failure::NotAStream
                                          << u"This address gives neither a stream nor a playlist."_s;
    QTest::newRow("neither stream nor playlist") << base + u"/tunora/updates.xml"_s << 0 << normal
                                                 << Failure::NotAStream
                                                 << u"This address gives neither a stream nor a playlist."_s;
    QTest::newRow("only local files") << m_server.playlistUrl(kStation, Kind::LocalFilesOnly) << 0 << normal
                                      << Failure::NoStream << u"The playlist names no stream."_s;
    QTest::newRow("four levels of playlists") << m_server.playlistChainUrl(kStation, 4) << 0 << normal
                                              << Failure::TooDeep
                                              << u"The playlist leads through too many further playlists."_s;
    // This row and the next two fail on the address alone. The text -dumpstream has no scheme at
    // all, so QUrl takes it as a relative path, and it fails in the same way as file: and mms:.
    QTest::newRow("local file") << u"file:///etc/passwd"_s << 0 << normal << Failure::NotFetchable
                                << u"Only http and https addresses are opened."_s;
    QTest::newRow("mms") << u"mms://127.0.0.1/live"_s << 0 << normal << Failure::NotFetchable
                         << u"Only http and https addresses are opened."_s;
    QTest::newRow("option-like") << u"-dumpstream"_s << 0 << normal << Failure::NotFetchable
                                 << u"Only http and https addresses are opened."_s;
}

void TestAddressResolver::failuresAreToldApart()
{
    QFETCH(QString, address);
    QFETCH(int, forcedStatus);
    QFETCH(BodyMode, bodyMode);
    QFETCH(Failure, failure);
    QFETCH(QString, text);
    if (forcedStatus > 0)
        m_server.setStatusForNext(forcedStatus);
    m_server.setBodyMode(bodyMode);
    // The server's list of requests grows over all the tests, so only what comes after this mark
    // belongs to this row. For an address that must not be fetched the rest may be empty, and the
    // loop below then has nothing to check.
    const qsizetype earlier = m_server.requests().size();

    const auto resolver = resolve(address);
    QVERIFY(resolver);
    QCOMPARE(resolver->failure(), failure);
    QVERIFY(resolver->addresses().isEmpty());
    QVERIFY(!resolver->errorString().isEmpty());
    if (!text.isEmpty())
        QCOMPARE(resolver->errorString(), text);
    // Only the sample service's own addresses were ever asked for.
    for (const QString &request : m_server.requests().mid(earlier))
        QVERIFY2(request.startsWith(u"/listen/"_s) || request.startsWith(u"/tunora/"_s), qPrintable(request));
    QTRY_COMPARE(m_server.openConnections(), 0);
}

void TestAddressResolver::silentServerTimesOut()
{
    // The playlist's request is accepted but left without an answer, so the 300 ms stall time ends
    // it. That heldRequests() drops to 0 afterwards shows the resolver closed the connection
    // rather than leaving it to wait.
    m_server.holdRequests(u"station.m3u"_s);
    const auto resolver = resolve(m_server.playlistUrl(kStation, Kind::M3u), 300);
    QVERIFY(resolver);
    QCOMPARE(resolver->failure(), Failure::NoAnswer);
    QCOMPARE(resolver->errorString(), u"The server did not answer in time."_s);
    QTRY_COMPARE(m_server.heldRequests(), 0);
}

// The loopback server is made anew in each run of the test, so its address is not known while the
// rows are built. LOOP and SAMPLE are therefore filled in later, and expected lines without a
// title leave out the " | " tail.
void TestAddressResolver::entriesThatFailAreSkipped_data()
{
    QTest::addColumn<QByteArray>("playlist"); // LOOP: the loopback server, SAMPLE: the sample service
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<int>("stallMs");

    const QByteArray closed = "http://127.0.0.1:" + QByteArray::number(LoopbackHttpServer::closedPort()) + "/live\n";
    // The first two entries fail in different ways, with no connection and with a web page.
    // Neither shows in the result, as one good entry makes the failure None.
    QTest::newRow("dead server, web page, then a stream")
        << "#EXTM3U\n" + closed + "LOOP/page.html\nSAMPLE/stream/1234\n" << QStringList{u"SAMPLE/stream/1234"_s}
        << Failure::None << 10000;
    // A first mirror that never answers costs its stall time, no more.
    QTest::newRow("hung server, then a stream")
        << QByteArray("#EXTM3U\nLOOP/hung\nSAMPLE/stream/1234\n") << QStringList{u"SAMPLE/stream/1234"_s}
        << Failure::None << 1000;
    // Following the first entry would fetch the same list again without end. It is passed over,
    // and the second entry, itself a playlist, leads on to the stream.
    QTest::newRow("the playlist's own address, then a stream")
        << QByteArray("LOOP/list.m3u\nSAMPLE/listen/1234/station.m3u\n") << QStringList{u"SAMPLE/stream/1234"_s}
        << Failure::None << 10000;
    // The web page comes before the closed port, so WebPage is reported and not the NoAnswer of
    // the last entry.
    QTest::newRow("every entry fails: the first failure is told")
        << "LOOP/page.html\n" + closed << QStringList() << Failure::WebPage << 10000;
    // An HLS address has no title when it is the starting point, as the rows further up show. Here
    // the #EXTINF line of the outer list supplies one.
    QTest::newRow("HLS named by a playlist keeps the playlist's title")
        << QByteArray("#EXTM3U\n#EXTINF:-1,Live HLS\nSAMPLE/listen/1234/master.m3u8\n")
        << QStringList{u"SAMPLE/listen/1234/master.m3u8 [hls] | Live HLS"_s} << Failure::None << 10000;
}

void TestAddressResolver::entriesThatFailAreSkipped()
{
    QFETCH(QByteArray, playlist);
    QFETCH(QStringList, expected);
    QFETCH(Failure, failure);
    QFETCH(int, stallMs);
    LoopbackHttpServer loop;
    QVERIFY(loop.listen());
    const QByteArray sample = m_server.baseUrl().toUtf8();
    loop.setReply(u"/list.m3u"_s, 200, playlist.replace("LOOP", loop.baseUrl().toUtf8()).replace("SAMPLE", sample));
    loop.setReply(u"/page.html"_s, 200, "<!DOCTYPE html>\n<html><body>Radio</body></html>\n");
    LoopbackHttpServer::Reply hung;
    hung.neverAnswer = true;
    loop.setReply(u"/hung"_s, hung);

    const auto resolver = resolve(loop.baseUrl() + u"/list.m3u"_s, stallMs);
    QVERIFY(resolver);
    QCOMPARE(resolver->failure(), failure);
    QStringList found;
    // Cuts the three characters " | " from lines without a title, so "SAMPLE/stream/1234 | "
    // compares equal to the short form in the rows. A line with a title is left whole.
    for (const QString &line : describe(resolver->addresses()))
        found.append(line.endsWith(u" | "_s) ? line.chopped(3) : line);
    for (QString &line : expected)
        line.replace(u"SAMPLE"_s, m_server.baseUrl());
    QCOMPARE(found, expected);
    // Each address was asked for once; one that never answered is let go.
    QCOMPARE(loop.requests().count(u"/list.m3u"_s), 1);
    QTRY_COMPARE(loop.heldRequests(u"/hung"_s), 0);
    QTRY_COMPARE(m_server.openStreams(), 0);
}

void TestAddressResolver::deletingMidWayEndsTheConnection_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("held");
    QTest::newRow("waiting for the playlist") << m_server.playlistUrl(kStation, Kind::Pls) << u"station.pls"_s;
    // The playlist and its first entry are answered and the relay's request hangs, so the resolver
    // is deleted with one address already found. The row above stops it one step earlier, before
    // it has read anything.
    QTest::newRow("waiting for the second stream") << m_server.playlistUrl(kStation, Kind::Pls) << u"relay=2"_s;
}

void TestAddressResolver::deletingMidWayEndsTheConnection()
{
    QFETCH(QString, address);
    QFETCH(QString, held);
    m_server.holdRequests(held);
    auto resolver = std::make_unique<AddressResolver>(QUrl(address));
    bool finished = false;
    connect(resolver.get(), &AddressResolver::finished, this, [&] { finished = true; });
    resolver->start();
    QTRY_COMPARE(m_server.heldRequests(), 1);
    // In the second row this waits until the first stream, already recognised, has been let go, so
    // that the held request is the one left when the resolver is deleted.
    QTRY_COMPARE(m_server.openStreams(), 0);
    resolver.reset();
    QTRY_COMPARE(m_server.heldRequests(), 0);
    QTRY_COMPARE(m_server.openConnections(), 0);
    // Gives a finished() still in the queue its chance to arrive. Deleting the resolver must end
    // the work without that signal.
    QCoreApplication::processEvents();
    QVERIFY(!finished);
}

// A playlist of ten mirrors costs the connections it needs: the playlist
// and the first stream; each findNext() one more. A mirror that never
// answers, after the first, delays nothing.
void TestAddressResolver::firstOnlyFetchesNoMoreThanItNeeds()
{
    LoopbackHttpServer loop;
    QVERIFY(loop.listen());
    LoopbackHttpServer::Reply hung;
    hung.neverAnswer = true;
    loop.setReply(u"/hung"_s, hung);
    // Nine stations and the /hung entry make ten mirrors. /hung is placed second, right behind the
    // one that answers, so a resolver that reads ahead would be seen asking for it.
    const QList<Catalogue::Station> stations = m_server.catalogue().stations().mid(0, 9);
    QByteArray playlist = "#EXTM3U\n" + m_server.streamUrls(stations.at(0).id).constFirst().toUtf8() + '\n'
        + loop.baseUrl().toUtf8() + "/hung\n";
    for (qsizetype i = 1; i < stations.size(); ++i)
        playlist += m_server.streamUrls(stations.at(i).id).constFirst().toUtf8() + '\n';
    QCOMPARE(playlist.count('\n'), 11); // the header and ten mirrors
    loop.setReply(u"/list.m3u"_s, 200, playlist);
    const qsizetype before = m_server.requests().size();

    const auto resolver = resolve(loop.baseUrl() + u"/list.m3u"_s, 10000, true);
    QVERIFY(resolver);
    QCOMPARE(resolver->addresses().size(), 1);
    QCOMPARE(resolver->addresses().constFirst().url.toString(), m_server.streamUrls(stations.at(0).id).constFirst());
    // The loopback server was asked for the list alone and the sample server for one stream. The
    // other nine mirrors were not contacted, and hasMore() says that they are still to be tried.
    QCOMPARE(loop.requests(), QStringList{u"/list.m3u"_s});
    QCOMPARE(m_server.requests().mid(before).size(), 1);
    QVERIFY(resolver->hasMore());

    // The first one failed to play: the next is looked for, past the hung one.
    QSignalSpy finished(resolver.get(), &AddressResolver::finished);
    LoopbackHttpServer::Reply gone;
    gone.status = 404;
    // From here on /hung answers 404, so the search gets past it without waiting for the 10 second
    // stall time and goes on to the third mirror.
    loop.setReply(u"/hung"_s, gone);
    resolver->findNext();
    QVERIFY(finished.wait(30000));
    QCOMPARE(resolver->addresses().size(), 2);
    // Both counts run from the start of the test: the list is not fetched a second time, /hung is
    // tried once, and the sample server has now been asked for two streams, one for each address
    // found.
    QCOMPARE(loop.requests(), (QStringList{u"/list.m3u"_s, u"/hung"_s}));
    QCOMPARE(m_server.requests().mid(before).size(), 2);
}

// Long timeshift windows make HLS playlists far larger than any other
// playlist; recognised from their first lines, they get a limit of their own.
void TestAddressResolver::longHlsPlaylistIsRead()
{
    QByteArray playlist = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:6\n#EXT-X-MEDIA-SEQUENCE:1\n";
    // Segments are added until the text reaches 102400 bytes, well past the 64 KiB at which other
    // playlists are refused.
    for (int n = 1; playlist.size() < 100 * 1024; ++n)
        playlist += "#EXTINF:6.000,\nsegment-" + QByteArray::number(n) + ".ts\n";
    LoopbackHttpServer loop;
    QVERIFY(loop.listen());
    loop.setReply(u"/live.m3u8"_s, 200, playlist);
    auto resolver = resolve(loop.baseUrl() + u"/live.m3u8"_s);
    QVERIFY(resolver);
    QCOMPARE(describe(resolver->addresses()), QStringList{loop.baseUrl() + u"/live.m3u8 [hls] | "_s});

    // Any other text that long is still refused.
    loop.setReply(u"/long.m3u"_s, 200, "#EXTM3U\n" + playlist.mid(8).replace("#EXT-X-", "#EXT-Y-"));
    // The text is the same as before but for its tags: mid(8) drops the old "#EXTM3U" line with
    // its line feed, and #EXT-Y- takes the place of #EXT-X- at equal length. What decides between
    // the two results is thus the HLS tags, not the size or the .m3u name.
    resolver = resolve(loop.baseUrl() + u"/long.m3u"_s);
    QVERIFY(resolver);
    QCOMPARE(resolver->failure(), Failure::NotAStream);
}

// A playlist whose bytes come one by one, each before any stall time, ends
// at the deadline of the whole answer.
void TestAddressResolver::trickledPlaylistEndsAtTheDeadline()
{
    m_server.setBodyRate(20);
    StreamLimits limits;
    // Longer than the 1000 ms stall time passed below, which resolve() puts into the same limits.
    // Bytes keep arriving within the stall time, so this deadline is the one that ends the answer,
    // with the same failure and message as a silent server.
    limits.probeDeadlineMs = 1500;
    const auto resolver = resolve(m_server.playlistUrl(kStation, Kind::Pls), 1000, false, limits);
    QVERIFY(resolver);
    QCOMPARE(resolver->failure(), Failure::NoAnswer);
    QCOMPARE(resolver->errorString(), u"The server did not answer in time."_s);
}

void TestAddressResolver::oggCodecFromTheFirstPage_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("ogg");
    QTest::addColumn<OggCodec>("codec");
    using Codec = SampleDirectoryServer::OggCodec;
    // Codec is the sample server's own enum and picks what it sends; the plain OggCodec is what
    // the resolver reports. They are separate types, so each row names both.
    QTest::newRow("Opus, audio/ogg") << m_server.oggUrl(kStation, Codec::Opus) << true << OggCodec::Opus;
    QTest::newRow("Vorbis, application/ogg") << m_server.oggUrl(kStation, Codec::Vorbis) << true << OggCodec::Vorbis;
    // For a stream that is not Ogg the codec stays Unknown, so the flag and the codec are checked
    // together.
    QTest::newRow("MP3") << m_server.streamUrls(kStation).constFirst() << false << OggCodec::Unknown;
}

// An Ogg stream is read up to its first page, which says the codec; the
// connection ends there as for any other stream.
void TestAddressResolver::oggCodecFromTheFirstPage()
{
    QFETCH(QString, address);
    QFETCH(bool, ogg);
    QFETCH(OggCodec, codec);
    const auto resolver = resolve(address);
    QVERIFY(resolver);
    QCOMPARE(resolver->addresses().size(), 1);
    const StreamAddress &found = resolver->addresses().constFirst();
    QCOMPARE(found.url, QUrl(address));
    QCOMPARE(found.ogg, ogg);
    QCOMPARE(found.oggCodec, codec);
    QTRY_COMPARE(m_server.openStreams(), 0);
}

// The resolver needs an event loop but no window system, so QCoreApplication is enough. The moc
// file is included because the class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestAddressResolver)
#include "tst_addressresolver.moc"
