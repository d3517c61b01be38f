/*
 * Runs ShoutParser against a loopback HTTP server and checks both what it asks for and what it
 * reports. A test registers pages under exact addresses, sets the client's genre, starts a request
 * and lets the event loop run until the client's lists change. It then compares the requests the
 * server logged, the progress texts and the stations delivered. One server serves the whole run
 * and its request log keeps growing, so tests note the count beforehand and look only at what
 * follows. Genre names differ between tests so that a reply left over from one does not answer
 * another.
 */
#include "LoopbackHttpServer.h"
#include "ResultPageText.h"
#include "Settings.h"
#include "ShoutParser.h"
#include "ShoutParserDelegate.h"
#include "ShoutParserHost.h"

#include <QRegularExpression>
#include <QUrlQuery>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The controller's side: the current genre, the progress texts, the reports.
class Client : public ShoutParserHost, public ShoutParserDelegate
{
public:
    // Returned by genre(). Most tests set it to the genre they request; the retry test sets a
    // different one on purpose.
    QString currentGenre;
    QStringList progress;
    // Optional hook, run from inside the parser's progress call, so a test can start a new request
    // while the parser is still handling a page.
    std::function<void()> onProgress;
    QList<QList<DirectoryEntry>> finished;
    QStringList failures;

    QString genre() const override { return currentGenre; }
    void setProgressFieldTitle(const QString &title) override
    {
        // Recorded before the hook runs, so a request started by the hook already finds this text
        // counted.
        progress.append(title);
        // Calling an empty std::function throws, and most tests leave the hook unset.
        if (onProgress)
            onProgress();
    }
    void shoutParserDidFinish(ShoutParser *parser) override
    {
        // Stores the listing as it is at the moment of the report, so a later request on the same
        // parser cannot alter what the test compares. A listing must exist by now, because value()
        // is taken without a check.
        finished.append(parser->directorySortedByListeners().value());
    }
    void shoutParserDidFail(ShoutParser *, const QString &reason) override { failures.append(reason); }
};

// First-page address of a genre listing. The genre goes in as given, so it must need no escaping;
// only TopTen asks for 10 results instead of 100.
QString genrePath(const QString &genre, int count = 100)
{
    return u"/directory/index.phtml?sgenre=%1&numresult=%2"_s.arg(genre).arg(count);
}

QString furtherPath(const QString &key, const QString &value, int startat)
{
    // Key and value are filled in by one call, so a percent sign in the value is not taken for a
    // place marker. The later arg(startat) replaces the lowest marker left: with smooth%20jazz
    // that is %3, not %20.
    return u"/directory/index.phtml?%1=%2&startat=%3&numresult=100"_s.arg(key, value).arg(startat);
}

// The first page comes first; the further pages travel over several
// connections at once, so the server may read them in any order: sorted here.
QStringList furtherInPageOrder(QStringList requests)
{
    // Compares the offsets as numbers; as text, 1000 would sort before 200. An address without
    // startat counts as 0.
    const auto startat = [](const QString &path) {
        return QUrlQuery(QUrl(path).query()).queryItemValue(u"startat"_s).toInt();
    };
    // begin() + 1 needs at least one element.
    if (!requests.isEmpty()) {
        // The first request stays where it is, so a further page asked for too early still shows
        // up as a mismatch.
        std::stable_sort(requests.begin() + 1, requests.end(),
                         [&](const QString &a, const QString &b) { return startat(a) < startat(b); });
    }
    return requests;
}

// A reply whose transfer breaks off. Tests that use it must announce one "downloadFileDidFail"
// warning for each failed transfer.
LoopbackHttpServer::Reply brokenReply()
{
    LoopbackHttpServer::Reply reply;
    reply.body = QByteArray(400, 'x');
    reply.closeBeforeBody = true; // the transfer itself fails
    return reply;
}

} // namespace

class TestShoutParser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void topTenIsOnePageOfTen();
    void multiPageListing_data();
    void multiPageListing();
    void singlePageListing_data();
    void singlePageListing();
    void searchKeepsItsOwnAddressForFurtherPages();
    void queryTextReachesTheServerWhole_data();
    void queryTextReachesTheServerWhole();
    void failureIsRetriedOnceAfterThreeSeconds_data();
    void failureIsRetriedOnceAfterThreeSeconds();
    void secondFailureTellsTheDelegate();
    void newRequestFromProgressSupersedesTheListing();
    void newRequestCallsOffAPendingRetry();
    void sortedViews();
    void parserGoneWhilePagesAreOnTheirWay();

private:
    // Serves a listing of `pages` pages with `perPage` stations each under
    // the given first-page and further-page addresses; returns its stations.
    QList<ResultPageText::Station> serveListing(const QString &firstPath,
                                                const std::function<QString(int)> &furtherPathOf,
                                                const QString &prefix, int pages, int perPage,
                                                int firstId = 1);

    // Shared by all tests: replies stay registered and the log is not reset between them. A reply
    // set again for the same address replaces the earlier one.
    LoopbackHttpServer m_server;
};

void TestShoutParser::initTestCase()
{
    // Cleared so that the run depends on the address set in init() and not on the caller's
    // environment.
    qunsetenv("TUNORA_DIRECTORY_URL");
    // If listening fails here, Qt Test runs none of the test functions.
    QVERIFY(m_server.listen());
}

void TestShoutParser::init()
{
    // Runs before each test function and each data row. The base URL is known only once the server
    // listens, which initTestCase() has seen to.
    Settings::setDirectoryBaseURL(m_server.baseUrl());
}

QList<ResultPageText::Station> TestShoutParser::serveListing(const QString &firstPath,
                                                             const std::function<QString(int)> &furtherPathOf,
                                                             const QString &prefix, int pages,
                                                             int perPage, int firstId)
{
    // Collected in page order, which is the order the tests expect from the parser however the
    // pages arrive.
    QList<ResultPageText::Station> all;
    for (int page = 1; page <= pages; ++page) {
        // Ids run on from page to page: with firstId 1 and 2 stations per page, page 3 holds ids 5
        // and 6.
        const auto stations = ResultPageText::stations(prefix, firstId + (page - 1) * perPage, perPage);
        all += stations;
        // The offset steps by 100 whatever perPage is, since it follows the numresult asked for:
        // page 3 is at startat=200 even with 2 stations per page. With a single page furtherPathOf
        // is not called, so callers may pass an empty function.
        const QString path = page == 1 ? firstPath : furtherPathOf(100 * (page - 1));
        m_server.setReply(path, 200, ResultPageText::page(stations, page, pages).toUtf8());
    }
    return all;
}

void TestShoutParser::topTenIsOnePageOfTen()
{
    // Needed for its stations; the reply it registers is replaced by the next one, which claims 5
    // pages.
    const auto stations = serveListing(genrePath(u"TopTen"_s, 10), {}, u"Top"_s, 1, 10);
    // The page announces more pages; TopTen still ends with its first.
    m_server.setReply(genrePath(u"TopTen"_s, 10), 200, ResultPageText::page(stations, 1, 5).toUtf8());
    Client client;
    client.currentGenre = u"TopTen"_s;
    ShoutParser parser(&client);
    parser.setDelegate(&client);
    // Before the first request there is no listing at all, as opposed to an empty one.
    QVERIFY(!parser.directorySortedByListeners());
    const int before = m_server.requestCount();
    parser.gatherDirectoryForGenre(u"TopTen"_s);
    QTRY_COMPARE(client.finished.size(), 1);
    // Comparing the whole list also proves that no second page was asked for, despite the 5
    // announced.
    QCOMPARE(m_server.requests().mid(before), QStringList{genrePath(u"TopTen"_s, 10)});
    QVERIFY(client.progress.isEmpty());
    QCOMPARE(client.finished.first(), ResultPageText::entries(stations, m_server.baseUrl()));
}

void TestShoutParser::multiPageListing_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("perPage");
    QTest::newRow("5 pages") << 5 << 100;
    // A count of three digits: a parser that took only its first digit or two would stop after 1
    // or 12 pages. Two stations per page keep the row quick.
    QTest::newRow("123 pages, count read whole") << 123 << 2;
}

void TestShoutParser::multiPageListing()
{
    QFETCH(int, pages);
    QFETCH(int, perPage);
    // The page count in the name gives each row its own addresses: Jazz5 and Jazz123.
    const QString genre = u"Jazz%1"_s.arg(pages);
    const auto stations = serveListing(genrePath(genre),
                                       [&](int startat) { return furtherPath(u"sgenre"_s, genre, startat); },
                                       genre, pages, perPage);
    Client client;
    client.currentGenre = genre;
    ShoutParser parser(&client);
    parser.setDelegate(&client);
    const int before = m_server.requestCount();
    parser.gatherDirectoryForGenre(genre);
    // Runs the event loop until the report arrives or the default timeout ends the test; the
    // server answers from this same loop.
    QTRY_COMPARE(client.finished.size(), 1);

    QStringList expectedRequests{genrePath(genre)};
    QStringList expectedProgress;
    for (int page = 2; page <= pages; ++page) {
        expectedRequests.append(furtherPath(u"sgenre"_s, genre, 100 * (page - 1)));
        // One text for each further page, the first number being one above the page's: 5 pages
        // give (3/5) up to (6/5).
        expectedProgress.append(u"Downloading (%1/%2) ..."_s.arg(page + 1).arg(pages));
    }
    QCOMPARE(furtherInPageOrder(m_server.requests().mid(before)), expectedRequests);
    // Not sorted, unlike the requests. The further pages may arrive in any order, so the number
    // has to count arrivals rather than name the page that came.
    QCOMPARE(client.progress, expectedProgress);
    QCOMPARE(client.finished.first(), ResultPageText::entries(stations, m_server.baseUrl()));
    // Both counters are back at 0 once a listing has been reported.
    QCOMPARE(parser.pagesDownloaded(), 0);
    QCOMPARE(parser.numberOfPages(), 0);
}

void TestShoutParser::singlePageListing_data()
{
    QTest::addColumn<int>("announced"); // 0: no page-count line
    QTest::newRow("no count line") << 0;
    QTest::newRow("one page") << 1;
}

void TestShoutParser::singlePageListing()
{
    QFETCH(int, announced);
    const auto stations = ResultPageText::stations(u"Blues"_s, 1, 7);
    // With announced at 0 the page carries no count line, and the parser must take it for the only
    // page instead of waiting for others.
    m_server.setReply(genrePath(u"Blues"_s), 200, ResultPageText::page(stations, 1, announced).toUtf8());
    Client client;
    client.currentGenre = u"Blues"_s;
    ShoutParser parser(&client);
    parser.setDelegate(&client);
    const int before = m_server.requestCount();
    parser.gatherDirectoryForGenre(u"Blues"_s);
    QTRY_COMPARE(client.finished.size(), 1);
    QCOMPARE(m_server.requestCount() - before, 1);
    // Progress is told for further pages only, so a listing of one page gives none.
    QVERIFY(client.progress.isEmpty());
    QCOMPARE(client.finished.first(), ResultPageText::entries(stations, m_server.baseUrl()));
}

void TestShoutParser::searchKeepsItsOwnAddressForFurtherPages()
{
    // The form in which the text must appear in the address; the parser itself is handed the plain
    // text with a blank.
    const QString escaped = u"smooth%20jazz"_s;
    const auto stations = serveListing(u"/directory/index.phtml?s=%1&numresult=100"_s.arg(escaped),
                                       [&](int startat) { return furtherPath(u"s"_s, escaped, startat); },
                                       u"Smooth"_s, 3, 4);
    Client client;
    client.currentGenre = u"Rock"_s; // a search leaves the current genre alone
    ShoutParser parser(&client);
    parser.setDelegate(&client);
    const int before = m_server.requestCount();
    parser.searchFor(u"smooth jazz"_s);
    QTRY_COMPARE(client.finished.size(), 1);
    // Further pages must repeat the s key. If they fell back to sgenre, they would fetch pages of
    // another listing.
    QCOMPARE(furtherInPageOrder(m_server.requests().mid(before)),
             (QStringList{u"/directory/index.phtml?s=smooth%20jazz&numresult=100"_s,
                          furtherPath(u"s"_s, escaped, 100), furtherPath(u"s"_s, escaped, 200)}));
    QCOMPARE(client.finished.first(), ResultPageText::entries(stations, m_server.baseUrl()));
}

void TestShoutParser::queryTextReachesTheServerWhole_data()
{
    QTest::addColumn<bool>("search");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decoded"); // what the server reads
    // Search text is plain, so the server must read back exactly what was typed. Unescaped, the &
    // in "x&sgenre=Rock" would start a second parameter, # would begin a fragment and cut the
    // query, and % would look like an escape.
    for (const QString &text : {u"R&B"_s, u"a#b"_s, u"50%"_s, u"c++"_s, u"caf\u00e9"_s,
                                u"x&sgenre=Rock"_s, u"two words"_s})
        QTest::newRow(qPrintable(u"search " + text)) << true << text << text;
    // Genres come escaped by the genre table, or as the page names them.
    QTest::newRow("genre from the table") << false << u"R%26B/Soul"_s << u"R&B/Soul"_s;
    QTest::newRow("genre with a blank") << false << u"Top%2040"_s << u"Top 40"_s;
    // Not escaped beforehand, so here & must be escaped on the way, while the %26 and %20 of the
    // rows above must not be escaped a second time.
    QTest::newRow("genre the table does not know") << false << u"Contemporary R&B"_s
                                                   << u"Contemporary R&B"_s;
}

void TestShoutParser::queryTextReachesTheServerWhole()
{
    QFETCH(bool, search);
    QFETCH(QString, text);
    QFETCH(QString, decoded);
    Client client;
    client.currentGenre = search ? QString() : text;
    ShoutParser parser(&client);
    parser.setDelegate(&client);
    // Also the index of the first request this test causes.
    const qsizetype before = m_server.requests().size();
    if (search)
        parser.searchFor(text);
    else
        parser.gatherDirectoryForGenre(text);
    // These addresses get no reply of their own here, and only the address asked for matters, so
    // either report ends the wait.
    QTRY_COMPARE(client.finished.size() + client.failures.size(), 1);
    const QString target = m_server.requests().at(before);
    const QUrlQuery query(QUrl(target).query());
    // Decoded fully, because QUrlQuery otherwise leaves some characters in their escaped form.
    QCOMPARE(query.queryItemValue(search ? u"s"_s : u"sgenre"_s, QUrl::FullyDecoded), decoded);
    QCOMPARE(query.queryItemValue(u"numresult"_s), u"100"_s);
    // Catches search text that slipped out of its own parameter and became a genre.
    QVERIFY(!query.hasQueryItem(u"sgenre"_s) || !search);
}

void TestShoutParser::failureIsRetriedOnceAfterThreeSeconds_data()
{
    QTest::addColumn<bool>("search");
    QTest::addColumn<int>("failingPage");
    QTest::newRow("genre, first page") << false << 1;
    QTest::newRow("genre, a further page restarts the listing") << false << 3;
    QTest::newRow("search is retried as the search") << true << 1;
}

void TestShoutParser::failureIsRetriedOnceAfterThreeSeconds()
{
    QFETCH(bool, search);
    QFETCH(int, failingPage);
    // Distinct for each row, so the good reply one row leaves behind does not stand in for the
    // next row's failure.
    const QString value = search ? u"retry%20me"_s : u"Retry%1"_s.arg(failingPage);
    const QString key = search ? u"s"_s : u"sgenre"_s;
    const QString first = u"/directory/index.phtml?%1=%2&numresult=100"_s.arg(key, value);
    const auto further = [&](int startat) { return furtherPath(key, value, startat); };
    const auto stations = serveListing(first, further, u"Retry"_s, 3, 2);
    // For failingPage 3 this is the address with startat=200.
    const QString failing = failingPage == 1 ? first : further(100 * (failingPage - 1));
    // The page as serveListing() had it: at 2 stations per page, page 3 is stations.mid(4, 2).
    const QByteArray goodBody = ResultPageText::page(stations.mid(2 * (failingPage - 1), 2), failingPage, 3).toUtf8();
    // Must follow serveListing(), which registered a good reply for this address.
    m_server.setReply(failing, brokenReply());

    Client client;
    // Differs from what is requested, so a retry that went by the host's current genre would ask
    // for the wrong listing.
    client.currentGenre = u"Other"_s;
    ShoutParser parser(&client);
    parser.setDelegate(&client);
    // Has to be set before the warning is printed. It covers one message, and the test fails if
    // that message does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^downloadFileDidFail: .+"_s));
    if (search)
        parser.searchFor(u"retry me"_s);
    else
        parser.gatherDirectoryForGenre(value);
    // The failure is seen through the pending retry; the delegate has been told nothing yet, as
    // the checks below confirm.
    QTRY_VERIFY(parser.isRetryPending());
    QVERIFY(!parser.shouldRetryOnError());
    QVERIFY(client.finished.isEmpty());
    QVERIFY(client.failures.isEmpty());
    // The number of requests so far is also the index of the next one, which will be the retry's
    // first.
    const int failedAt = m_server.requestCount();
    // Mended while the retry is still waiting, so the second attempt succeeds.
    m_server.setReply(failing, 200, goodBody);

    // The three seconds before the retry would use up most of the default five, hence the longer
    // limit.
    QTRY_COMPARE_WITH_TIMEOUT(client.finished.size(), 1, 10000);
    QVERIFY(client.failures.isEmpty());
    // The retry starts the same listing over, from its first page.
    QCOMPARE(m_server.requests().at(failedAt), first);
    QCOMPARE(client.finished.first(), ResultPageText::entries(stations, m_server.baseUrl()));
    // A listing that succeeds restores the right to one retry for the next request.
    QVERIFY(parser.shouldRetryOnError());
}

void TestShoutParser::secondFailureTellsTheDelegate()
{
    const QString path = genrePath(u"Down"_s);
    m_server.setReply(path, brokenReply());
    Client client;
    client.currentGenre = u"Down"_s;
    ShoutParser parser(&client);
    parser.setDelegate(&client);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^downloadFileDidFail: .+"_s));
    // Set twice because both the first attempt and its retry print the warning.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^downloadFileDidFail: .+"_s));
    const int before = m_server.requestCount();
    parser.gatherDirectoryForGenre(u"Down"_s);
    QTRY_COMPARE_WITH_TIMEOUT(client.failures.size(), 1, 10000);
    // Only the start is fixed; the rest is the reason given for the failed transfer.
    QVERIFY(client.failures.first().startsWith(u"The directory could not be reached: "_s));
    // Exactly two requests for the same address: the retry is not itself retried.
    QCOMPARE(m_server.requests().mid(before), (QStringList{path, path}));
    QVERIFY(client.finished.isEmpty());
    QVERIFY(!parser.isRetryPending());
}

void TestShoutParser::newRequestFromProgressSupersedesTheListing()
{
    serveListing(genrePath(u"Old"_s), [](int startat) { return furtherPath(u"sgenre"_s, u"Old"_s, startat); },
                 u"Old"_s, 3, 5);
    // Ids starting at 500 and 900 set these stations apart from the old listing's 1 to 15, so
    // stray entries would show in the comparison.
    const auto fresh = serveListing(genrePath(u"Fresh"_s), {}, u"Fresh"_s, 1, 4, 500);
    const auto later = serveListing(genrePath(u"Later"_s), {}, u"Later"_s, 1, 2, 900);
    Client client;
    client.currentGenre = u"Old"_s;
    ShoutParser parser(&client);
    parser.setDelegate(&client);
    // The user picks another genre while the old listing's pages arrive.
    client.onProgress = [&] {
        // Cleared first so that the switch happens once only.
        client.onProgress = nullptr;
        client.currentGenre = u"Fresh"_s;
        parser.gatherDirectoryForGenre(u"Fresh"_s);
    };
    parser.gatherDirectoryForGenre(u"Old"_s);
    QTRY_COMPARE(client.finished.size(), 1);
    QCOMPARE(client.finished.first(), ResultPageText::entries(fresh, m_server.baseUrl()));
    // The one text came from the old listing's page that triggered the switch. Its other page must
    // add none, and Fresh has a single page.
    QCOMPARE(client.progress.size(), 1);

    // Whatever of the old listing still arrives is dropped.
    client.currentGenre = u"Later"_s;
    parser.gatherDirectoryForGenre(u"Later"_s);
    // The extra round keeps the event loop running, which gives late answers for Old time to
    // arrive and be noticed.
    QTRY_COMPARE(client.finished.size(), 2);
    QCOMPARE(client.finished.last(), ResultPageText::entries(later, m_server.baseUrl()));
    QCOMPARE(client.progress.size(), 1);
}

void TestShoutParser::newRequestCallsOffAPendingRetry()
{
    m_server.setReply(genrePath(u"Broken"_s), brokenReply());
    const auto fine = serveListing(genrePath(u"Fine"_s), {}, u"Fine"_s, 1, 3);
    Client client;
    ShoutParser parser(&client);
    parser.setDelegate(&client);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^downloadFileDidFail: .+"_s));
    client.currentGenre = u"Broken"_s;
    parser.gatherDirectoryForGenre(u"Broken"_s);
    // The first attempt has failed and the timer is running; the next request must arrive in this
    // gap.
    QTRY_VERIFY(parser.isRetryPending());
    client.currentGenre = u"Fine"_s;
    parser.gatherDirectoryForGenre(u"Fine"_s);
    // Checked without returning to the event loop: the call itself drops the retry, before any
    // answer comes.
    QVERIFY(!parser.isRetryPending());
    QTRY_COMPARE(client.finished.size(), 1);
    QCOMPARE(client.finished.first(), ResultPageText::entries(fine, m_server.baseUrl()));
}

void TestShoutParser::sortedViews()
{
    QList<ResultPageText::Station> stations(4);
    // Two names differ only in case, and one carries a CLUSTER prefix that must be gone from the
    // description.
    const QStringList names{u"Blues Hour"_s, u"ambient waves"_s, u"CLUSTER Zebra FM"_s, u"blues hour"_s};
    const QList<int> rates{128, 64, 320, 128};
    for (int i = 0; i < 4; ++i) {
        stations[i].id = i + 1;
        stations[i].genre = u"Mixed"_s;
        stations[i].name = names.at(i);
        // All stations share the same usage, so listener numbers give no reason to move them and
        // the page's order is expected.
        stations[i].usage = u"1/2"_s;
        stations[i].bitrate = rates.at(i);
    }
    m_server.setReply(genrePath(u"Mixed"_s), 200, ResultPageText::page(stations, 1, 0).toUtf8());
    Client client;
    client.currentGenre = u"Mixed"_s;
    ShoutParser parser(&client);
    parser.setDelegate(&client);
    QVERIFY(!parser.directorySortedByBitrate());
    QVERIFY(!parser.directorySortedByDescription());
    parser.gatherDirectoryForGenre(u"Mixed"_s);
    QTRY_COMPARE(client.finished.size(), 1);

    const auto descriptions = [](const QList<DirectoryEntry> &list) {
        QStringList out;
        for (const DirectoryEntry &e : list)
            out.append(e.streamDescription);
        return out;
    };
    const auto byListeners = parser.directorySortedByListeners().value();
    QCOMPARE(descriptions(byListeners),
             (QStringList{u"Blues Hour"_s, u"ambient waves"_s, u"Zebra FM"_s, u"blues hour"_s}));
    const auto byBitrate = parser.directorySortedByBitrate().value();
    QCOMPARE(byBitrate.first().bitrate, 320);
    // Two stations have 128, and only the rates are checked, so their order among themselves is
    // left open.
    QCOMPARE(byBitrate.at(1).bitrate, 128);
    QCOMPARE(byBitrate.at(2).bitrate, 128);
    QCOMPARE(byBitrate.last().bitrate, 64);
    const auto byDescription = descriptions(parser.directorySortedByDescription().value());
    // Case must not count: by character code "Blues Hour" would come before "ambient waves".
    QCOMPARE(byDescription.first(), u"ambient waves"_s);
    // Compared in lower case because either of the two equal names may come first.
    QCOMPARE(byDescription.at(1).toLower(), u"blues hour"_s);
    QCOMPARE(byDescription.at(2).toLower(), u"blues hour"_s);
    QCOMPARE(byDescription.last(), u"Zebra FM"_s);
}

void TestShoutParser::parserGoneWhilePagesAreOnTheirWay()
{
    const auto serveGone = [this] {
        serveListing(genrePath(u"Gone"_s), [](int startat) { return furtherPath(u"sgenre"_s, u"Gone"_s, startat); },
                     u"Gone"_s, 4, 3);
    };
    // Registers the pages and, just below, has the first replaced by a reply that is held back.
    // The further pages stay available, so a wrong request for them would be answered and logged.
    serveGone();
    const auto after = serveListing(genrePath(u"After"_s), {}, u"After"_s, 1, 2);
    LoopbackHttpServer::Reply held;
    held.neverAnswer = true;
    m_server.setReply(genrePath(u"Gone"_s), held);
    // Declared outside the block, since the client has to outlive the parser that holds pointers
    // to it.
    Client client;
    client.currentGenre = u"Gone"_s;
    {
        ShoutParser parser(&client);
        parser.setDelegate(&client);
        parser.gatherDirectoryForGenre(u"Gone"_s);
        // (The network layer may send it again on a new connection.)
        QTRY_COMPARE(m_server.heldRequests(genrePath(u"Gone"_s)), 1);
    }
    // Its first page now arrives whole, for nobody, and asks for no more.
    serveGone();
    // Created before the release so that the signal cannot be missed.
    QSignalSpy sent(&m_server, &LoopbackHttpServer::releasedAnswerSent);
    QCOMPARE(m_server.releaseHeld(genrePath(u"Gone"_s)), 1);
    QVERIFY(sent.wait(20000));
    // A second parser on the same client keeps the event loop turning, so anything the late page
    // sets off can still surface.
    ShoutParser next(&client);
    next.setDelegate(&client);
    client.currentGenre = u"After"_s;
    next.gatherDirectoryForGenre(u"After"_s);
    QTRY_VERIFY(!client.finished.isEmpty());
    // One report only, from the second parser; a report for Gone would make two.
    QCOMPARE(client.finished.size(), 1);
    QCOMPARE(client.finished.first(), ResultPageText::entries(after, m_server.baseUrl()));
    // startat=100 is the second page, the first thing a parser still alive would have asked for.
    QVERIFY(!m_server.requests().contains(furtherPath(u"sgenre"_s, u"Gone"_s, 100)));
}

// Qt Test with a core application only: sockets and timers need its event loop, but nothing here
// needs a window.
QTEST_GUILESS_MAIN(TestShoutParser)
#include "tst_shoutparser.moc"
