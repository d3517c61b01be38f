// The Radio Browser source against the sample service's Radio
// Browser-compatible API: the front page, genre lists with paging, a tag
// holding "/", a search, the click and the fresh address it gives (or the
// listed one when it fails), and fail-over between servers.
#include "CappedFetch.h"
#include "Catalogue.h"
#include "LoopbackHttpServer.h"
#include "RadioBrowserCatalogue.h"
#include "RadioBrowserClick.h"
#include "RadioBrowserClickRequest.h"
#include "Station.h"
#include "StationDelegate.h"
#include "RadioBrowserServers.h"
#include "RadioBrowserSource.h"
#include "SampleDirectoryServer.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using Fault = SampleDirectoryServer::RadioBrowserFault;

namespace {

// Requests of this server for station lists, tags or figures.
int apiRequests(const SampleDirectoryServer &server)
{
    // Only paths under /json/ count, so the barrier fetch that settle() sends to /tunora/ never
    // changes this figure.
    int n = 0;
    for (const QString &r : server.requests())
        n += r.startsWith(u"/json/"_s);
    return n;
}

// Null means the server could not listen. QVERIFY returns without a value and so cannot be used in
// a helper that has a result; each test checks the pointer itself before using it.
std::unique_ptr<SampleDirectoryServer> startServer()
{
    auto server = std::make_unique<SampleDirectoryServer>();
    if (!server->listen())
        return nullptr;
    return server;
}

// A base address where nothing listens: connections to it are refused.
QString closedAddress()
{
    return u"http://127.0.0.1:"_s + QString::number(LoopbackHttpServer::closedPort());
}

// Returns once the server has closed all but `open` connections and a fetch
// through the same gateway, asked after them, has come back. A small answer
// sent before has then been read here too; a large one, read in pieces, may
// still be on its way.
bool settle(const SampleDirectoryServer &server, int open = 0)
{
    // This wait has to come before the fetch below, which opens a connection of its own and would
    // be counted too.
    if (!QTest::qWaitFor([&] { return server.openConnections() <= open; }, 20000))
        return false;
    CappedFetch fetch(QUrl(server.baseUrl() + u"/tunora/"_s), CappedFetch::kPageBytes);
    QSignalSpy done(&fetch, &CappedFetch::finished);
    fetch.start();
    return done.wait(20000);
}

// Holds the source under test, tied to a given list of servers. Its helpers create the spy before
// they ask, and QSignalSpy::wait() sees only signals that arrive while it waits, so an answer
// emitted from inside the call would make them return false.
struct Source
{
    explicit Source(const QStringList &servers)
    {
        // The list is in the environment only while the constructor runs, so it has to be read
        // there. Unsetting it afterwards keeps it from the next source made in this process. The
        // addresses are joined by commas and so must not contain one.
        qputenv(RadioBrowserServers::kEnvironment, servers.join(u',').toUtf8());
        source = std::make_unique<RadioBrowserSource>();
        qunsetenv(RadioBrowserServers::kEnvironment);
        // Milliseconds, and short beside the 20 and 30 second waits here, so that a silent server
        // is given up and the next one tried before the test itself runs out of time.
        source->setRequestTimeout(1500);
    }
    // Watches for success alone: when the front page fails, this returns false only after the full
    // 20 seconds.
    bool frontPage()
    {
        QSignalSpy ready(source.get(), &DirectorySource::frontPageReady);
        source->loadFrontPage();
        return ready.wait(20000);
    }
    // Takes the request as a callback so that the spy exists before it is made. The wait is longer
    // than for the front page because one list may take several pages, asked one after another.
    bool list(const std::function<void()> &ask)
    {
        QSignalSpy ready(source.get(), &DirectorySource::listReady);
        ask();
        return ready.wait(30000);
    }
    // A pointer, because the source may only be built once the environment has been set in the
    // constructor body.
    std::unique_ptr<RadioBrowserSource> source;
};

// The listing the sample service must give, as the source should show it.
void compareListing(const QList<DirectoryEntry> &got, const QList<Catalogue::Station> &expected, const QString &base)
{
    // A failed check returns from this helper only: the test is marked as failed, but the caller
    // goes on with its next line. Sizes are compared first so that expected.at(i) below stays in
    // range.
    QCOMPARE(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        const DirectoryEntry &e = got.at(i);
        const Catalogue::Station &s = expected.at(i);
        const QString uuid = RadioBrowserCatalogue::uuid(s.id);
        // Ranks count from 1 over the whole list, so they must run on across page borders: the
        // first station of the second page of 1,000 has rank 1001.
        QCOMPARE(e.rank, int(i) + 1);
        QCOMPARE(e.stationId, uuid);
        QCOMPARE(e.streamDescription, s.name);
        QCOMPARE(e.streamUsage, QString::number(s.listeners));
        QCOMPARE(e.bitrate, s.bitrate);
        // Some stations may have no resolved address; for those the plain one has to be listed
        // instead.
        const QString resolved = RadioBrowserCatalogue::urlResolved(base, s.id);
        QCOMPARE(e.urlPlaylist, resolved.isEmpty() ? RadioBrowserCatalogue::url(base, s.id) : resolved);
        QCOMPARE(e.hls, RadioBrowserCatalogue::isHls(s.id));
        // The click address must lie on the server that gave the list, which is why callers pass
        // that server's base address, after a fail-over too.
        QCOMPARE(e.clickUrl, base + u"/json/url/"_s + uuid);
        QCOMPARE(e.directory, u"radio-browser"_s);
        QCOMPARE(e.addressKind, DirectoryEntry::AddressKind::Resolvable);
        QVERIFY2(e.details.startsWith(RadioBrowserCatalogue::tagOf(s.genre)), qPrintable(e.details));
        QVERIFY(e.currentSong.isEmpty());
    }
}

// Equal keys are ordered by ascending id, so the expected order does not depend on the order of
// the input. With ids 7, 3 and 9 and keys 50, 50 and 80 the result is 9, 3, 7. The list is taken
// by value, so the caller's copy keeps its order.
QList<Catalogue::Station> largestFirst(QList<Catalogue::Station> stations, const std::function<qint64(const Catalogue::Station &)> &key)
{
    std::stable_sort(stations.begin(), stations.end(), [&](const auto &a, const auto &b) {
        return key(a) != key(b) ? key(a) > key(b) : a.id < b.id;
    });
    return stations;
}

} // namespace

// Each test starts its own servers and source, so request logs, click counts and faults never
// carry over from one to the next. What they share is the default locale set in initTestCase(). A
// slot ending in _data fills the rows for the test of the same name.
class TestRadioBrowserSource : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void frontPage();
    void frontPageAsksTagsAndFiguresAtOnce();
    void firstListBesideTheFrontPage_data();
    void firstListBesideTheFrontPage();
    void firstListGivesWayToAnother();
    void genreList_data();
    void genreList();
    void directoryLists_data();
    void directoryLists();
    void search();
    void newListSupersedes();
    void click();
    void clickRequest_data();
    void clickRequest();
    void stationAsksTheClickAddressBeforePlaying();
    void failOver_data();
    void failOver();
    void allFailing();
};

void TestRadioBrowserSource::initTestCase()
{
    // The expected audience text holds "8,348" with a comma, and the click total is formatted with
    // the default locale; on a machine with other digit grouping both would differ.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestRadioBrowserSource::frontPage()
{
    auto server = startServer();
    QVERIFY(server);
    Source s({server->baseUrl()});
    QVERIFY(s.frontPage());

    const auto counts = RadioBrowserCatalogue::of(server->catalogue()).tagCounts();
    QStringList bySize = counts.keys();
    // Largest count first, equal counts by name. Without the second rule, tags of equal size at
    // the cut after 12 or 40 could fall on either side.
    std::sort(bySize.begin(), bySize.end(), [&](const QString &a, const QString &b) {
        return counts.value(a) != counts.value(b) ? counts.value(a) > counts.value(b) : a < b;
    });
    // The two lists that belong to the directory itself come first, then the 12 largest tags: 14
    // entries in all.
    QCOMPARE(s.source->quickGenres(), (QStringList{u"Most Played"_s, u"Most Voted"_s} + bySize.mid(0, 12)));

    // Roots: the 40 largest tags by name; "rock" holds its own kinds, not "rockabilly".
    const QList<GenreNode> tree = s.source->genres();
    QStringList roots;
    for (const GenreNode &node : tree)
        roots.append(node.genre);
    QStringList expectedRoots = bySize.mid(0, 40);
    // Size decides which 40 tags become roots, but they are shown by name, so the cut has to be
    // made before this second sort.
    std::sort(expectedRoots.begin(), expectedRoots.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QCOMPARE(roots, expectedRoots);
    const auto rock = std::find_if(tree.cbegin(), tree.cend(), [](const GenreNode &n) { return n.genre == u"rock"_s; });
    QVERIFY(rock != tree.cend());
    QCOMPARE(rock->genreArray, (QStringList{u"classic rock"_s, u"hard rock"_s, u"indie rock"_s, u"prog rock"_s}));

    // The station figure is a fixed one of the sample service, whereas the clicks are the sum of
    // the catalogue's listeners and follow it when it changes.
    QCOMPARE(s.source->audience(), u"Stations: 8,348 — Clicks today: "_s + QLocale().toString(server->catalogue().totalListeners()));
    QCOMPARE(s.source->audienceTitle(), u"Clicks"_s);
    QCOMPARE(s.source->displayName(), u"Radio Browser"_s);
    QVERIFY(!s.source->servesUpdates());
    // No list has been asked for yet, so there is no value at all. That differs from a list that
    // came back empty, as in search().
    QVERIFY(!s.source->stations());
    QVERIFY(server->distinctRequests().contains(u"/json/tags?order=stationcount&reverse=true&hidebroken=true&limit=400"_s));
    // The gateway asked for compressed answers and read them.
    QVERIFY(server->radioBrowserGzipAnswers() >= 2);
}

void TestRadioBrowserSource::frontPageAsksTagsAndFiguresAtOnce()
{
    auto server = startServer();
    QVERIFY(server);
    // Holding starts before the source exists, so neither request can slip through and be answered
    // early.
    server->holdRequests(u"/json/"_s);
    Source s({server->baseUrl()});
    QSignalSpy ready(s.source.get(), &DirectorySource::frontPageReady);
    s.source->loadFrontPage();
    // Both are on the wire before either is answered.
    QTRY_COMPARE(server->heldRequests(), 2);
    QCOMPARE(ready.size(), 0);
    // Ends holding for new requests only: the two already held stay so until releaseHeld(), as the
    // count of 1 below shows.
    server->stopHolding();
    server->releaseHeld(u"/json/stats"_s);
    QTRY_COMPARE(server->heldRequests(), 1);
    // The held tags request keeps its connection open, so one is allowed here; with the default of
    // 0 this would wait its full 20 seconds and fail. Once it returns, the figures have been read
    // and a front page sent too early would show in the spy.
    QVERIFY(settle(*server, 1));
    QCOMPARE(ready.size(), 0); // the figures alone are not a front page
    server->releaseHeld();
    QVERIFY(ready.wait(20000));
    QCOMPARE(ready.size(), 1);
    QCOMPARE(s.source->quickGenres().size(), 14);
    QCOMPARE(s.source->audience(), u"Stations: 8,348 — Clicks today: "_s + QLocale().toString(server->catalogue().totalListeners()));
}

// Compared as a whole with the server's log, so the order of the parameters matters as much as
// their values.
const QString kMostPlayedPage = u"/json/stations/search?hidebroken=true&order=clickcount&reverse=true&limit=500&offset=0"_s;

void TestRadioBrowserSource::firstListBesideTheFrontPage_data()
{
    // Decides whether the early list is answered before the front page or is still held when the
    // window asks for it.
    QTest::addColumn<bool>("answeredFirst");
    QTest::newRow("under way when asked") << false;
    QTest::newRow("answered before the front page") << true;
}

void TestRadioBrowserSource::firstListBesideTheFrontPage()
{
    QFETCH(bool, answeredFirst);
    auto server = startServer();
    QVERIFY(server);
    server->holdRequests(u"/json/"_s);
    Source s({server->baseUrl()});
    QSignalSpy ready(s.source.get(), &DirectorySource::frontPageReady);
    s.source->loadFrontPage();
    s.source->prefetchFirstList();
    // The tags, the figures and the first list are on the wire at once.
    QTRY_COMPARE(server->heldRequests(), 3);
    server->stopHolding();
    // The result is the number of requests let go; 1 shows that the early list was among those
    // held and was asked for just once.
    if (answeredFirst)
        QCOMPARE(server->releaseHeld(kMostPlayedPage), 1);
    server->releaseHeld(u"/json/tags"_s);
    server->releaseHeld(u"/json/stats"_s);
    QVERIFY(ready.wait(20000));

    // The window's first list takes it over: no second request.
    QSignalSpy listed(s.source.get(), &DirectorySource::listReady);
    // In the first row the request is still held and is let go by the next line. In the second its
    // answer was sent long before and the next line has nothing to release, yet listReady must
    // still come after this call.
    s.source->listGenre(RadioBrowserSource::mostPlayed());
    server->releaseHeld();
    QVERIFY(listed.wait(20000));
    const QList<Catalogue::Station> expected = largestFirst(
        server->catalogue().stations(), [](const Catalogue::Station &st) { return qint64(st.listeners); });
    const QList<DirectoryEntry> got = s.source->stations().value();
    QCOMPARE(got.size(), 500);
    QCOMPARE(got.constFirst().stationId, RadioBrowserCatalogue::uuid(expected.constFirst().id));
    // The list stops at 500, so its last entry is the one at index 499 of the whole catalogue
    // sorted by listeners.
    QCOMPARE(got.constLast().stationId, RadioBrowserCatalogue::uuid(expected.at(499).id));
    QCOMPARE(server->timesRequested(kMostPlayedPage), 1);
    QVERIFY(settle(*server));
    // Checked only after settle(), so that a second report of the same list would have had time to
    // arrive.
    QCOMPARE(listed.size(), 1);

    // Asked again later, it is fetched afresh.
    QVERIFY(s.list([&] { s.source->listGenre(RadioBrowserSource::mostPlayed()); }));
    // The early list is handed over once and not kept: one request from the prefetch, one from
    // this call.
    QCOMPARE(server->timesRequested(kMostPlayedPage), 2);
}

void TestRadioBrowserSource::firstListGivesWayToAnother()
{
    auto server = startServer();
    QVERIFY(server);
    // Catches the Most Played list alone. A genre list asks with limit=1000, which does not
    // contain this text, so the jazz list below is answered while the first is held.
    server->holdRequests(u"limit=500&"_s);
    Source s({server->baseUrl()});
    s.source->prefetchFirstList();
    QTRY_COMPARE(server->heldRequests(), 1);
    QSignalSpy listed(s.source.get(), &DirectorySource::listReady);
    s.source->listGenre(u"jazz"_s);
    QVERIFY(listed.wait(20000));
    compareListing(s.source->stations().value(), server->catalogue().listing(u"Jazz"_s), server->baseUrl());
    // The list begun early has been given up: its connection is closed, so
    // no answer can reach it. (A large answer read after a barrier fetch
    // could report after it.)
    QTRY_COMPARE(server->heldRequests(), 0);
    // Has to come before Most Played is asked for again, or that request would be held as well and
    // the list would never come.
    server->stopHolding();
    QCOMPARE(server->releaseHeld(), 0);
    QVERIFY(settle(*server));
    QCOMPARE(listed.size(), 1);
    QVERIFY(s.list([&] { s.source->listGenre(RadioBrowserSource::mostPlayed()); }));
    QCOMPARE(s.source->stations().value().size(), 500);
    // One request given up and one made just now: the abandoned prefetch must not be taken for a
    // list that is still under way.
    QCOMPARE(server->timesRequested(kMostPlayedPage), 2);
}

void TestRadioBrowserSource::genreList_data()
{
    // The genre is what the caller passes in, catalogueGenre the sample catalogue's own name for
    // it, and tagQuery the encoded text expected in the request. Its closing & makes it match the
    // whole tag, so that tag=rock& does not match a request for rockabilly.
    QTest::addColumn<QString>("genre");
    QTest::addColumn<QString>("catalogueGenre");
    QTest::addColumn<QString>("tagQuery");
    QTest::addColumn<bool>("numbersAsText");
    QTest::addColumn<bool>("repeatAcrossPages");
    QTest::addColumn<int>("pages");

    // Rock and its kinds hold 2,700 stations: pages of 1,000, 1,000 and 700.
    QTest::newRow("three pages") << u"rock"_s << u"Rock"_s << u"tag=rock&"_s << false << false << 3;
    QTest::newRow("numbers as strings") << u"rock"_s << u"Rock"_s << u"tag=rock&"_s << true << false << 3;
    QTest::newRow("a station again on the next page") << u"rock"_s << u"Rock"_s << u"tag=rock&"_s << false << true << 3;
    // The leading space is dropped, the capitals become small letters and the inner space is
    // encoded: " Classic Rock" is sent as classic%20rock.
    QTest::newRow("as the tree shows it, in another case") << u" Classic Rock"_s << u"Classic Rock"_s
                                                            << u"tag=classic%20rock&"_s << false << false << 1;
    // Left as it is, the & would end the parameter and the server would see only "r". It has to be
    // sent as %26, and the slash as %2F.
    QTest::newRow("a tag with a slash") << u"r&b/soul"_s << u"R&B/Soul"_s << u"tag=r%26b%2Fsoul&"_s << false << false << 1;
}

void TestRadioBrowserSource::genreList()
{
    QFETCH(QString, genre);
    QFETCH(QString, catalogueGenre);
    QFETCH(QString, tagQuery);
    QFETCH(bool, numbersAsText);
    QFETCH(bool, repeatAcrossPages);
    QFETCH(int, pages);

    auto server = startServer();
    QVERIFY(server);
    // Both settings change how the server answers, so they must be in place before the list is
    // asked for.
    server->setRadioBrowserNumbersAsText(numbersAsText);
    server->setRadioBrowserRepeatAcrossPages(repeatAcrossPages);
    Source s({server->baseUrl()});
    QSignalSpy progress(s.source.get(), &DirectorySource::progress);
    QVERIFY(s.list([&] { s.source->listGenre(genre); }));

    const QList<Catalogue::Station> expected = server->catalogue().listing(catalogueGenre);
    QVERIFY(!expected.isEmpty());
    // In the row with repeats, a station sent again on the next page must appear once: the size
    // and every rank have to match the catalogue, which lists it once.
    compareListing(s.source->stations().value(), expected, server->baseUrl());

    QStringList asked;
    for (const QString &r : server->distinctRequests()) {
        QVERIFY2(!r.contains(u"/json/stations/bytag"_s), qPrintable(r)); // never a tag in the path
        if (r.startsWith(u"/json/stations/search?"_s)) {
            QVERIFY2(r.contains(tagQuery + u"tagExact=true&hidebroken=true&order=clickcount&reverse=true&"_s), qPrintable(r));
            // Keeps the tail of the request from "limit=" on, which also proves that nothing
            // follows the offset.
            asked.append(r.mid(r.indexOf(u"limit="_s)));
        }
    }
    QStringList expectedPages;
    QStringList expectedProgress;
    // Three pages give the offsets 0, 1000 and 2000, while the progress text counts from 1. The
    // offset goes by page, not by stations kept, so repeats that were dropped do not shift it.
    for (int page = 0; page < pages; ++page) {
        expectedPages.append(u"limit=1000&offset="_s + QString::number(page * 1000));
        expectedProgress.append(u"Downloading (page %1) ..."_s.arg(page + 1));
    }
    // Compares the whole list in order, so a page left out, or a fourth one asked after the short
    // page of 700, fails here.
    QCOMPARE(asked, expectedPages);
    QStringList shown;
    for (const QList<QVariant> &signal : std::as_const(progress))
        shown.append(signal.constFirst().toString());
    QCOMPARE(shown, expectedProgress);
}

void TestRadioBrowserSource::directoryLists_data()
{
    QTest::addColumn<QString>("genre");
    QTest::addColumn<QString>("order");
    QTest::newRow("most played") << u"Most Played"_s << u"clickcount"_s;
    QTest::newRow("most voted") << u"Most Voted"_s << u"votes"_s;
}

void TestRadioBrowserSource::directoryLists()
{
    QFETCH(QString, genre);
    QFETCH(QString, order);
    auto server = startServer();
    QVERIFY(server);
    Source s({server->baseUrl()});
    QVERIFY(s.list([&] { s.source->listGenre(genre); }));

    // A function and a lambda have no common type, so one side is wrapped in std::function, to
    // which the other converts.
    const auto key = order == u"votes"_s ? std::function<qint64(const Catalogue::Station &)>(RadioBrowserCatalogue::votes)
                                          : [](const Catalogue::Station &st) { return qint64(st.listeners); };
    const QList<Catalogue::Station> expected = largestFirst(server->catalogue().stations(), key).mid(0, 500);
    const QList<DirectoryEntry> got = s.source->stations().value();
    QCOMPARE(got.size(), 500);
    for (qsizetype i = 0; i < got.size(); ++i)
        QCOMPARE(got.at(i).stationId, RadioBrowserCatalogue::uuid(expected.at(i).id));
    // Exactly one request, without a tag: these lists are names of the directory's own and stop at
    // 500 rather than going on to another page.
    QCOMPARE(server->distinctRequests().filter(u"/json/stations/search"_s),
             QStringList{u"/json/stations/search?hidebroken=true&order="_s + order + u"&reverse=true&limit=500&offset=0"_s});
}

void TestRadioBrowserSource::search()
{
    auto server = startServer();
    QVERIFY(server);
    Source s({server->baseUrl()});
    QVERIFY(s.list([&] { s.source->search(u"Zürich"_s); }));
    QList<Catalogue::Station> expected;
    for (const Catalogue::Station &st : server->catalogue().stations()) {
        if (st.name.contains(u"Zürich"_s))
            expected.append(st);
    }
    expected = largestFirst(expected, [](const Catalogue::Station &st) { return qint64(st.listeners); });
    // Guards against a catalogue without such names, where two empty lists would compare as equal.
    QVERIFY(expected.size() > 100);
    compareListing(s.source->stations().value(), expected, server->baseUrl());
    // The name is encoded as UTF-8, in which ü is the two bytes C3 and BC.
    QVERIFY(server->distinctRequests().contains(
        u"/json/stations/search?name=Z%C3%BCrich&hidebroken=true&order=clickcount&reverse=true&limit=1000&offset=0"_s));

    // An empty search lists nothing rather than the whole directory.
    const int before = apiRequests(*server);
    // Although nothing is sent, listReady must still come, and after search() has returned, or the
    // helper would not see it.
    QVERIFY(s.list([&] { s.source->search(u"  "_s); }));
    QCOMPARE(s.source->stations().value().size(), 0);
    QCOMPARE(apiRequests(*server), before);
}

void TestRadioBrowserSource::newListSupersedes()
{
    auto server = startServer();
    QVERIFY(server);
    server->holdRequests(u"tag=rock&"_s);
    Source s({server->baseUrl()});
    QSignalSpy ready(s.source.get(), &DirectorySource::listReady);
    QSignalSpy failed(s.source.get(), &DirectorySource::listFailed);
    s.source->listGenre(u"rock"_s);
    // Waits until the rock request has reached the server; otherwise the next call might replace a
    // list that was never asked for, and nothing would be proved.
    QTRY_COMPARE(server->heldRequests(), 1);
    s.source->listGenre(u"jazz"_s);
    QVERIFY(ready.wait(20000));
    compareListing(s.source->stations().value(), server->catalogue().listing(u"Jazz"_s), server->baseUrl());
    // The rock list has been given up: its connection is closed, so no
    // answer can reach it.
    QTRY_COMPARE(server->heldRequests(), 0);
    QCOMPARE(server->releaseHeld(), 0);
    QVERIFY(settle(*server));
    QCOMPARE(ready.size(), 1);
    // Giving up a list for a newer one is not a failure and must not be reported as one.
    QCOMPARE(failed.size(), 0);
}

void TestRadioBrowserSource::click()
{
    auto server = startServer();
    QVERIFY(server);
    Source s({server->baseUrl()});
    QVERIFY(s.list([&] { s.source->listGenre(u"jazz"_s); }));
    const DirectoryEntry entry = s.source->stations().value().constFirst();
    // Both lists are in the same order, so the first of each is the same station; the id is needed
    // to look up its stream addresses and clicks on the server.
    const int id = server->catalogue().listing(u"Jazz"_s).constFirst().id;

    // The server numbers its answers by its count of clicks, so the two rounds expect ?click=1 and
    // then ?click=2.
    for (int click = 1; click <= 2; ++click) {
        CappedFetch fetch(QUrl(entry.clickUrl), 64 * 1024);
        QSignalSpy done(&fetch, &CappedFetch::finished);
        fetch.start();
        QVERIFY(done.wait(10000));
        const auto answer = RadioBrowserClick::read(fetch.body());
        QVERIFY(answer);
        QVERIFY(answer->ok);
        // A fresh address each time.
        QCOMPARE(answer->url, server->streamUrls(id).constFirst() + u"?click="_s + QString::number(click));
        // The listed address is passed as the one to fall back on; here the fresh address must win
        // over it.
        QCOMPARE(RadioBrowserClick::addressToPlay(fetch.body(), entry.urlPlaylist), answer->url);
        QCOMPARE(server->radioBrowserClicks(id), click);
    }
}

void TestRadioBrowserSource::clickRequest_data()
{
    // The column how picks the click address the entry gets, fault picks how the server answers
    // it, and fresh says whether the new address or the listed one must come out.
    QTest::addColumn<QString>("how");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("fresh");
    QTest::newRow("answered") << u"listed"_s << Fault::None << true;
    QTest::newRow("unknown station") << u"unknown"_s << Fault::None << false;
    QTest::newRow("no click address") << u"none"_s << Fault::None << false;
    QTest::newRow("refused") << u"closed"_s << Fault::None << false;
    QTest::newRow("503") << u"listed"_s << Fault::Status503 << false;
    QTest::newRow("html with status 200") << u"listed"_s << Fault::HtmlPage << false;
    QTest::newRow("silent") << u"listed"_s << Fault::Silent << false;
}

void TestRadioBrowserSource::clickRequest()
{
    QFETCH(QString, how);
    QFETCH(Fault, fault);
    QFETCH(bool, fresh);
    auto server = startServer();
    QVERIFY(server);
    Source s({server->baseUrl()});
    QVERIFY(s.list([&] { s.source->listGenre(u"jazz"_s); }));
    // A copy that can be changed, so that the rows below can replace or clear its click address.
    DirectoryEntry entry = s.source->stations().value().constFirst();
    const int id = server->catalogue().listing(u"Jazz"_s).constFirst().id;
    if (how == u"unknown"_s)
        entry.clickUrl = server->baseUrl() + u"/json/url/00000000-0000-0000-0000-000000000000"_s;
    else if (how == u"none"_s)
        entry.clickUrl.clear();
    else if (how == u"closed"_s)
        entry.clickUrl = closedAddress() + u"/json/url/"_s + entry.stationId;
    // Set only now: a fault in force earlier would have spoilt the jazz list that supplies the
    // entry.
    server->setRadioBrowserFault(fault);

    RadioBrowserClickRequest request(entry);
    request.setTimeout(1500);
    QSignalSpy finished(&request, &RadioBrowserClickRequest::finished);
    request.start();
    QCOMPARE(finished.size(), 0); // never from inside start()
    QVERIFY(finished.wait(20000));
    // In every failing row the request still finishes, with the listed address, so a station stays
    // playable when the click does not work.
    const QString expected = fresh ? server->streamUrls(id).constFirst() + u"?click=1"_s : entry.urlPlaylist;
    QCOMPARE(finished.constFirst().constFirst().toString(), expected);
    QCOMPARE(request.address(), expected);
    QCOMPARE(request.isFresh(), fresh);
    // Only the row that was answered may raise the count; all the others must leave this station's
    // clicks at 0.
    QCOMPARE(server->radioBrowserClicks(id), fresh ? 1 : 0);
}

void TestRadioBrowserSource::stationAsksTheClickAddressBeforePlaying()
{
    auto server = startServer();
    QVERIFY(server);
    Source s({server->baseUrl()});
    QVERIFY(s.list([&] { s.source->listGenre(u"jazz"_s); }));
    const DirectoryEntry entry = s.source->stations().value().constFirst();
    const int id = server->catalogue().listing(u"Jazz"_s).constFirst().id;

    // Either outcome ends the wait, so a failed load shows at once in the checks below instead of
    // after 20 seconds. Declared before the station, it is destroyed after it, which keeps the
    // delegate pointer valid when a check returns early.
    struct Loaded : StationDelegate
    {
        void stationDidLoad(Station *) override { done = true; }
        void stationDidFailToLoad(Station *, const QString &) override { done = true; }
        bool done = false;
    } loaded;
    const std::shared_ptr<Station> station = Station::create(entry);
    station->setDelegate(&loaded);
    station->initPlaylist();
    QTRY_VERIFY_WITH_TIMEOUT(loaded.done, 20000);
    station->setDelegate(nullptr);
    // The fresh address from the click answer is what plays.
    QCOMPARE(server->radioBrowserClicks(id), 1);
    // value(0) gives an empty string when there are no streams, so that case fails as a plain
    // mismatch rather than stopping the program.
    QCOMPARE(station->streams().value(0), server->streamUrls(id).constFirst() + u"?click=1"_s);
}

void TestRadioBrowserSource::failOver_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::newRow("refused") << Fault::Refused;
    QTest::newRow("503") << Fault::Status503;
    QTest::newRow("html with status 200") << Fault::HtmlPage;
    QTest::newRow("silent") << Fault::Silent;
}

void TestRadioBrowserSource::failOver()
{
    QFETCH(Fault, fault);
    auto broken = startServer();
    auto good = startServer();
    auto spare = startServer();
    QVERIFY(broken && good && spare);
    broken->setRadioBrowserFault(fault);

    // The broken server stands first so that it is tried first, and the spare last so that any
    // request beyond the good server shows up there.
    Source s({broken->baseUrl(), good->baseUrl(), spare->baseUrl()});
    QVERIFY(s.frontPage());
    QCOMPARE(s.source->currentServer(), good->baseUrl());
    const int brokenAsked = apiRequests(*broken);
    if (fault != Fault::Refused) // a reset connection is never read
        QCOMPARE(brokenAsked, 2); // the tags and the figures, asked at once, each tried it

    // The good server serves the rest of the run: the broken one is not asked again.
    QVERIFY(s.list([&] { s.source->listGenre(u"r&b/soul"_s); }));
    compareListing(s.source->stations().value(), good->catalogue().listing(u"R&B/Soul"_s), good->baseUrl());
    QCOMPARE(apiRequests(*broken), brokenAsked);
    QCOMPARE(apiRequests(*spare), 0);
    // The tags, the figures and the single page of the R&B/Soul list.
    QCOMPARE(good->distinctRequests().filter(u"/json/"_s).size(), 3);
}

void TestRadioBrowserSource::allFailing()
{
    auto failing503 = startServer();
    auto html = startServer();
    auto silent = startServer();
    QVERIFY(failing503 && html && silent);
    failing503->setRadioBrowserFault(Fault::Status503);
    html->setRadioBrowserFault(Fault::HtmlPage);
    silent->setRadioBrowserFault(Fault::Silent);

    // One server for each way to fail: refused connection, error status, a page that is not an API
    // answer, and no answer at all.
    Source s({closedAddress(), failing503->baseUrl(), html->baseUrl(), silent->baseUrl()});
    QSignalSpy failed(s.source.get(), &DirectorySource::frontPageFailed);
    QSignalSpy ready(s.source.get(), &DirectorySource::frontPageReady);
    s.source->loadFrontPage();
    QVERIFY(failed.wait(20000));
    QCOMPARE(failed.constFirst().constFirst().toString(),
             u"Radio Browser cannot be reached: none of its servers gave a usable answer."_s);
    QCOMPARE(ready.size(), 0);
    // Every server was tried: the tags and the figures go round them side by
    // side, and the first to fail ends the other where it stands.
    for (const auto *server : {failing503.get(), html.get(), silent.get()}) {
        QVERIFY(apiRequests(*server) >= 1);
        QVERIFY(apiRequests(*server) <= 2);
    }

    // A list fails the same way.
    QSignalSpy listFailed(s.source.get(), &DirectorySource::listFailed);
    s.source->listGenre(u"jazz"_s);
    QVERIFY(listFailed.wait(20000));
    // The message speaks of the directory as a whole, so it is the same whether the front page or
    // a list was asked for.
    QCOMPARE(listFailed.constFirst().constFirst().toString(), failed.constFirst().constFirst().toString());
}

// Runs the tests under a QCoreApplication, which supplies the event loop that the waits depend on
// without needing a display.
QTEST_GUILESS_MAIN(TestRadioBrowserSource)
#include "tst_radiobrowser_source.moc"
