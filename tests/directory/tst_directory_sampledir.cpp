/*
 * Loads the front page, genre listings and a search through InterfaceParser and ShoutParser from a
 * sample directory server running in the test's own process. The server's Catalogue is the
 * reference: tests take the expected stations from it, and compareListing() matches them with the
 * listing that Client received. Parsers and server need the event loop to make progress, so
 * results are awaited with the QTRY macros. One server serves all tests, and init() resets its
 * knobs before each.
 */
#include "Catalogue.h"
#include "DirectoryPages.h"
#include "InterfaceParser.h"
#include "InterfaceParserDelegate.h"
#include "NSStringEx.h"
#include "Network.h"
#include "SampleDirectoryServer.h"
#include "Settings.h"
#include "ShoutParser.h"
#include "ShoutParserDelegate.h"
#include "ShoutParserHost.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Takes all three roles the parsers call back into and only records, so a test can check how often
// a callback came and with what.
class Client : public ShoutParserHost, public ShoutParserDelegate, public InterfaceParserDelegate
{
public:
    // Handed to the parser through genre(). The genre tests set it to the same value they pass to
    // gatherDirectoryForGenre(), and before that call.
    QString currentGenre;
    QStringList progress;
    // One listing for each finish callback, so the size also counts the callbacks.
    QList<QList<DirectoryEntry>> finished;
    QStringList failures;
    int frontPages = 0;

    QString genre() const override { return currentGenre; }
    void setProgressFieldTitle(const QString &title) override { progress.append(title); }
    void shoutParserDidFinish(ShoutParser *parser) override
    {
        finished.append(parser->directorySortedByListeners().value());
    }
    void shoutParserDidFail(ShoutParser *, const QString &reason) override { failures.append(reason); }
    void interfaceParserDidFinish(InterfaceParser *) override { ++frontPages; }
};

// Rounds up: 100 stations make 1 page, 101 make 2, and an empty listing makes 0.
int pagesOf(qsizetype stations)
{
    return int((stations + 99) / 100);
}

// Reads the number after rn= in the playlist link. A link without one gives 0, which then fails
// the comparison with any station whose id is not 0.
int stationId(const DirectoryEntry &e)
{
    static const QRegularExpression rn(u"[?&]rn=([0-9]+)"_s);
    return rn.match(e.urlPlaylist).captured(1).toInt();
}

// Compares a parsed listing with the catalogue's stations, in order.
void compareListing(const QList<DirectoryEntry> &got, const QList<Catalogue::Station> &expected)
{
    // The sizes come first so that at(i) is valid for both lists below. A failed QCOMPARE leaves
    // only this function, but the running test is still marked as failed.
    QCOMPARE(got.size(), expected.size());
    QSet<int> seen;
    for (qsizetype i = 0; i < got.size(); ++i) {
        const DirectoryEntry &e = got.at(i);
        const Catalogue::Station &s = expected.at(i);
        QCOMPARE(e.rank, int(i) + 1);
        QCOMPARE(stationId(e), s.id);
        QCOMPARE(e.streamUsage, s.usage());
        QCOMPARE(e.bitrate, s.bitrate);
        // The catalogue holds the plain name, the entry what was read from a page. The expected
        // text therefore goes the same way: escaped, then through trimCluster() and trimHTML().
        // The song is only escaped.
        QCOMPARE(e.streamDescription,
                 NSStringEx::trimHTML(NSStringEx::trimCluster(DirectoryPages::escapeHtml(s.name))));
        QCOMPARE(e.currentSong, DirectoryPages::escapeHtml(s.song));
        seen.insert(s.id);
    }
    // A set drops repeats, so equal sizes mean that no station is listed twice.
    QCOMPARE(seen.size(), got.size());
}

} // namespace

class TestDirectorySampleDir : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void frontPageGivesTheCatalogue();
    void shuffledPagesGiveRanksInListenerOrder();
    void secondGenreWhileTheFirstArrivesShowsOnlyTheSecond();
    void multiPageSearch();
    void topTen();
    void failures_data();
    void failures();

private:
    // A genre whose listing runs over `pages` pages (the nearest above when none does).
    QString genreWithPages(int pages) const;
    void shufflePageLatencies(int pages, int stepMs);
    // Fails each held request until over() holds: dropped unanswered, or
    // answered with a body cut short.
    void failHeldUntil(bool cutShort, const std::function<bool()> &over);

    SampleDirectoryServer m_server;
};

void TestDirectorySampleDir::initTestCase()
{
    // Keeps a value from the surrounding shell out of the test, which sets its own base URL below.
    qunsetenv("TUNORA_DIRECTORY_URL");
    QVERIFY(m_server.listen());
    Settings::setDirectoryBaseURL(m_server.baseUrl());
}

void TestDirectorySampleDir::init()
{
    // Without this, latencies, held requests or a body mode set by one test would reach into the
    // next.
    m_server.resetKnobs();
}

// An exact match ends the search at once. Otherwise the smallest number above the wish wins: asked
// for 12, with genres of 3, 15 and 13 pages, it returns the one with 13. On a tie the first one
// met stays, and if no genre reaches the number the result is empty.
QString TestDirectorySampleDir::genreWithPages(int pages) const
{
    const Catalogue &catalogue = m_server.catalogue();
    QString best;
    int bestPages = 0;
    for (const Catalogue::Genre &root : catalogue.rootGenres()) {
        for (const QString &name : QStringList{root.name.trimmed()} + root.subGenres) {
            const int n = pagesOf(catalogue.listing(name).size());
            if (n == pages)
                return name;
            // bestPages is 0 until a first candidate has been noted.
            if (n > pages && (bestPages == 0 || n < bestPages)) {
                best = name;
                bestPages = n;
            }
        }
    }
    return best;
}

// A page is addressed by its station offset, 100 for page 2; page 1 is left alone. With 12 pages
// and steps of 25 ms, page 2 waits (14 % 12) * 25 = 50 ms, page 7 waits (49 % 12) * 25 = 25 ms and
// page 12 not at all. The delays all differ unless the number of pages is a multiple of 7.
void TestDirectorySampleDir::shufflePageLatencies(int pages, int stepMs)
{
    // A fixed permutation, so later pages often arrive before earlier ones.
    for (int page = 2; page <= pages; ++page)
        m_server.setPageLatency(100 * (page - 1), ((page * 7) % pages) * stepMs);
}

void TestDirectorySampleDir::frontPageGivesTheCatalogue()
{
    Client client;
    InterfaceParser parser;
    parser.setDelegate(&client);
    parser.generateInterface();
    QTRY_COMPARE(client.frontPages, 1);
    const Catalogue &catalogue = m_server.catalogue();
    QStringList quick;
    for (const QString &title : catalogue.quickGenres())
        quick.append(title.trimmed());
    QCOMPARE(parser.quickGenres(), quick);
    QList<GenreNode> expected;
    for (const Catalogue::Genre &root : catalogue.rootGenres())
        expected.append({root.name.trimmed(), root.subGenres});
    // The root genres are expected in order without regard to case. The stable sort leaves equal
    // names in catalogue order, and the subgenres are not sorted at all.
    std::stable_sort(expected.begin(), expected.end(), [](const GenreNode &a, const GenreNode &b) {
        return QString::compare(a.genre, b.genre, Qt::CaseInsensitive) < 0;
    });
    QCOMPARE(parser.allGenres().size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(parser.allGenres().at(i).genre, expected.at(i).genre);
        QCOMPARE(parser.allGenres().at(i).genreArray, expected.at(i).genreArray);
    }
    // English grouping is expected whatever the machine's locale is, so 1234 has to read "1,234".
    QCOMPARE(parser.servers(), QLocale(QLocale::English).toString(catalogue.stationCount()));
    QCOMPARE(parser.listeners(), QLocale(QLocale::English).toString(catalogue.totalListeners()));
}

void TestDirectorySampleDir::shuffledPagesGiveRanksInListenerOrder()
{
    const QString genre = genreWithPages(12);
    QVERIFY(!genre.isEmpty());
    const QList<Catalogue::Station> expected = m_server.catalogue().listing(genre);
    const int pages = pagesOf(expected.size());
    QVERIFY(pages >= 10);
    shufflePageLatencies(pages, 25);

    Client client;
    client.currentGenre = NSStringEx::validGenre(genre);
    ShoutParser parser(&client);
    parser.setDelegate(&client);
    parser.gatherDirectoryForGenre(client.currentGenre);
    QTRY_COMPARE_WITH_TIMEOUT(client.finished.size(), 1, 20000);
    // The first page brings no progress text, each further page brings one.
    QCOMPARE(client.progress.size(), pages - 1);
    QCOMPARE(client.progress.last(), u"Downloading (%1/%2) ..."_s.arg(pages + 1).arg(pages));
    compareListing(client.finished.first(), expected);
}

void TestDirectorySampleDir::secondGenreWhileTheFirstArrivesShowsOnlyTheSecond()
{
    const QString first = genreWithPages(12);
    const QList<Catalogue::Station> firstStations = m_server.catalogue().listing(first);
    const int firstPages = pagesOf(firstStations.size());
    QString second;
    // Wants a root genre of 2 to 4 pages that is neither the first genre nor its parent. The loop
    // goes on after a match, so the last fitting one is taken. At least 2 pages are needed, or
    // there would be no progress texts to count at the end.
    for (const Catalogue::Genre &root : m_server.catalogue().rootGenres()) {
        const int n = pagesOf(m_server.catalogue().listing(root.name).size());
        if (root.name.trimmed() != first && !root.subGenres.contains(first) && n >= 2 && n <= 4)
            second = root.name.trimmed();
    }
    QVERIFY(!second.isEmpty());
    const QList<Catalogue::Station> secondStations = m_server.catalogue().listing(second);

    // Counts the first listing's further pages as they reach the client.
    const QString firstQuery = NSStringEx::validGenre(first);
    // Fits the further pages only, as the request for a first page has no startat after the genre.
    const QString firstFurther = u"sgenre="_s + firstQuery + u"&startat="_s;
    int firstFurtherAnswered = 0;
    QObject scope; // ends the connection with the test function, however it ends
    // A request may go out through any manager of the pool, so the counter is connected to each of
    // them. The lambda refers to local variables and must not stay connected after the function.
    for (int slot = 0; slot < Network::kManagerPoolSize; ++slot) {
        QObject::connect(&Network::pooledManager(slot), &QNetworkAccessManager::finished, &scope,
                         [&](QNetworkReply *reply) {
            if (reply->url().toString().contains(firstFurther))
                ++firstFurtherAnswered;
        });
    }

    // The first listing's further pages wait at the server until the
    // second listing has been asked for.
    m_server.holdRequests(firstFurther);
    Client client;
    ShoutParser parser(&client);
    parser.setDelegate(&client);
    client.currentGenre = firstQuery;
    parser.gatherDirectoryForGenre(firstQuery);
    // Once its first page is in, the first listing asks for the others.
    QTRY_VERIFY_WITH_TIMEOUT(m_server.heldRequests() > 0, 10000);
    QCOMPARE(firstFurtherAnswered, 0); // the first listing is still arriving
    // The same parser gets the second request while the first listing is incomplete. From here on,
    // answers to the first one are out of date.
    client.currentGenre = NSStringEx::validGenre(second);
    parser.gatherDirectoryForGenre(client.currentGenre);
    // Holding stops before the release, so that no request arriving afterwards gets stuck.
    m_server.stopHolding();
    m_server.releaseHeld();

    QTRY_COMPARE_WITH_TIMEOUT(client.finished.size(), 1, 20000);
    compareListing(client.finished.first(), secondStations);
    // Every page of the first listing arrives, and none of it is shown.
    QTRY_COMPARE_WITH_TIMEOUT(firstFurtherAnswered, firstPages - 1, 20000);
    // Asked again now that the late pages are in: they must not have led to a second finish.
    QCOMPARE(client.finished.size(), 1);
    // The slash matters: "/2) ..." does not occur in a 12-page listing's "/12) ...", while "2)
    // ..." would.
    const QString secondPages = u"/%1) ..."_s.arg(pagesOf(secondStations.size()));
    QCOMPARE(client.progress.filter(secondPages).size(), pagesOf(secondStations.size()) - 1);
}

void TestDirectorySampleDir::multiPageSearch()
{
    // Some word that many station names share.
    QString text;
    // The words are tried in order, and the first with at least 3 pages, that is 201 hits or more,
    // is taken.
    for (const QString &candidate : {u"radio"_s, u"fm"_s, u"the"_s, u"a"_s}) {
        if (pagesOf(m_server.catalogue().search(candidate).size()) >= 3) {
            text = candidate;
            break;
        }
    }
    QVERIFY(!text.isEmpty());
    Client client;
    ShoutParser parser(&client);
    parser.setDelegate(&client);
    parser.searchFor(text);
    QTRY_COMPARE_WITH_TIMEOUT(client.finished.size(), 1, 20000);
    compareListing(client.finished.first(), m_server.catalogue().search(text));
    // The request for the second page has to carry the search text along with the offset.
    QVERIFY(m_server.requests().contains(u"/directory/index.phtml?s=%1&startat=100&numresult=100"_s.arg(text)));
}

void TestDirectorySampleDir::topTen()
{
    Client client;
    client.currentGenre = u"TopTen"_s;
    ShoutParser parser(&client);
    parser.setDelegate(&client);
    parser.gatherDirectoryForGenre(u"TopTen"_s);
    QTRY_COMPARE(client.finished.size(), 1);
    compareListing(client.finished.first(), m_server.catalogue().listing(u"TopTen"_s));
    // A single page brings the whole list, and progress texts come only with further pages.
    QVERIFY(client.progress.isEmpty());
}

// Each round waits for a held request, sets how it will end and lets it go. over() is asked again
// after the wait, because the wait also ends when the failure has been noticed and nothing is
// held. A failed check leaves only this function, which is why the caller looks at
// currentTestFailed() afterwards.
void TestDirectorySampleDir::failHeldUntil(bool cutShort, const std::function<bool()> &over)
{
    while (!over()) {
        QTRY_VERIFY_WITH_TIMEOUT(m_server.heldRequests() > 0 || over(), 20000);
        if (over())
            return;
        // The kind of failure is set before the release, since the release is what lets the answer
        // go out.
        if (cutShort)
            m_server.setBodyMode(SampleDirectoryServer::BodyMode::Truncated);
        else
            m_server.dropNext(1);
        // Exactly one request may be waiting here, the one for the listing's first page.
        QCOMPARE(m_server.releaseHeld(), 1);
    }
}

void TestDirectorySampleDir::failures_data()
{
    QTest::addColumn<bool>("cutShort"); // else: the request is read, then the connection closed unanswered
    QTest::addColumn<bool>("recovers");
    QTest::newRow("dropped: told after the retry") << false << false;
    QTest::newRow("cut short: told after the retry") << true << false;
    QTest::newRow("dropped, then back: the retry brings the listing") << false << true;
}

void TestDirectorySampleDir::failures()
{
    QFETCH(bool, cutShort);
    QFETCH(bool, recovers);
    const QString genre = u"Blues"_s;
    // The listing's first page waits at the server whenever it is asked
    // for, so the test decides how each attempt ends, also when the network
    // layer re-sends a failed request by itself, as it may.
    m_server.holdRequests(u"/directory/index.phtml?sgenre=Blues&numresult=100"_s);
    // An expected message that never comes fails the test, so these lines also count the failed
    // attempts: one when the retry recovers, two when it does not. They have to stand before the
    // attempts start.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^downloadFileDidFail: .+"_s));
    if (!recovers)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^downloadFileDidFail: .+"_s));

    Client client;
    client.currentGenre = genre;
    ShoutParser parser(&client);
    parser.setDelegate(&client);
    parser.gatherDirectoryForGenre(genre);
    // The first attempt fails: one retry is due after a delay, nobody is told yet.
    failHeldUntil(cutShort, [&] { return !parser.shouldRetryOnError(); });
    if (QTest::currentTestFailed())
        return;
    QVERIFY(parser.isRetryPending());
    QVERIFY(client.failures.isEmpty());
    if (recovers) {
        // Reset while the retry is still pending, so that it meets a server that answers normally.
        m_server.resetKnobs(); // back, and no longer holding
        QTRY_COMPARE_WITH_TIMEOUT(client.finished.size(), 1, 20000);
        QVERIFY(client.failures.isEmpty());
        compareListing(client.finished.first(), m_server.catalogue().listing(genre));
        return;
    }
    // The retry comes, and until it has failed too nobody is told.
    QTRY_VERIFY_WITH_TIMEOUT(m_server.heldRequests() > 0, 20000);
    // A retry that has been sent no longer counts as pending, even though its answer is still held
    // back.
    QVERIFY(!parser.isRetryPending());
    QVERIFY(client.failures.isEmpty());
    failHeldUntil(cutShort, [&] { return !client.failures.isEmpty(); });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(client.failures.size(), 1);
    QVERIFY(client.failures.first().startsWith(u"The directory could not be reached: "_s));
    QVERIFY(client.finished.isEmpty());
    QVERIFY(!parser.isRetryPending()); // no third attempt
}

QTEST_GUILESS_MAIN(TestDirectorySampleDir)
#include "tst_directory_sampledir.moc"
