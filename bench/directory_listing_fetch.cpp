// A 20-page listing from the sample directory with 100 ms added to every
// response, beside a single page with the same latency, and beside the same
// 20 pages fetched through one access manager alone (six connections).
#include "Catalogue.h"
#include "DownloadFile.h"
#include "DownloadFileDelegate.h"
#include "SampleDirectoryServer.h"
#include "Settings.h"
#include "ShoutParser.h"
#include "ShoutParserDelegate.h"
#include "ShoutParserHost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>
#include <cstdio>

namespace {

// Serves a parser both as host and as delegate. Success and failure both quit the loop, which is
// what lets fetch() wait for an asynchronous listing as if it were a plain call.
class Client : public ShoutParserHost, public ShoutParserDelegate
{
public:
    QString currentGenre;
    QEventLoop loop;
    qsizetype stations = 0;
    bool failed = false;
    QString genre() const override { return currentGenre; }
    void setProgressFieldTitle(const QString &) override {}
    void shoutParserDidFinish(ShoutParser *parser) override
    {
        // A parser without a listing counts as zero stations.
        stations = parser->directorySortedByListeners().value_or(QList<DirectoryEntry>()).size();
        loop.quit();
    }
    void shoutParserDidFail(ShoutParser *, const QString &) override
    {
        // Kept because the loop ends the same way in both cases; fetch() reads it afterwards to
        // tell them apart.
        failed = true;
        loop.quit();
    }
};

// Counts the downloads of one round and ends its loop when all have reported.
class Pages : public DownloadFileDelegate
{
public:
    QEventLoop loop;
    // Downloads of the current round that have not reported yet.
    int waiting = 0;
    bool failed = false;
    void downloadFileDidFinish(DownloadFile *) override { done(); }
    void downloadFileDidFailWithError(DownloadFile *, const QString &) override
    {
        failed = true;
        done();
    }
    // A failed download counts down too, otherwise one error would leave the loop running.
    void done()
    {
        if (--waiting == 0)
            loop.quit();
    }
    // Blocks until every address has reported. The list must not be empty: with nothing to count
    // down, nothing would quit the loop.
    void fetch(const QStringList &addresses)
    {
        // Set in full before the first download starts, so that an early report cannot bring the
        // count to zero while others are still to be created.
        waiting = int(addresses.size());
        for (const QString &address : addresses)
            (new DownloadFile(QUrl(address)))->setDelegate(this); // the first manager only
        loop.exec();
    }
};

// Rounds up to whole pages of 100: 1900 stations make 19 pages, 1901 to 2000 make 20, and none
// make 0.
int pagesOf(qsizetype n)
{
    return int((n + 99) / 100);
}

// Milliseconds from the request to the parsed listing; -1 on failure.
double fetch(bool search, const QString &what, qsizetype *stations)
{
    // Declared before the parser that points to it, so it is destroyed after the parser.
    Client client;
    client.currentGenre = search ? QString() : what;
    ShoutParser parser(&client);
    parser.setDelegate(&client);
    QElapsedTimer timer;
    timer.start();
    if (search)
        parser.searchFor(what);
    else
        parser.gatherDirectoryForGenre(what);
    // The clock runs until a delegate call quits this loop, so it covers requests, waiting and
    // parsing.
    client.loop.exec();
    *stations = client.stations;
    return client.failed ? -1 : double(timer.nsecsElapsed()) / 1e6;
}

// Milliseconds for the listing's first page, then every further page at
// once, all through one access manager; -1 on failure.
double fetchThroughOneManager(const QString &base, bool search, const QString &what, int pages)
{
    // Encoded so that a blank or an ampersand in the name cannot break up the query; the result is
    // plain ASCII, so Latin-1 loses nothing.
    const QString query = QString::fromLatin1(QUrl::toPercentEncoding(what));
    const QString key = search ? QStringLiteral("s") : QStringLiteral("sgenre");
    const QString first = base + QStringLiteral("/directory/index.phtml?%1=%2&numresult=100").arg(key, query);
    QStringList further;
    // startat counts stations, not pages: page 2 starts at 100 and page 20 at 1900.
    for (int page = 2; page <= pages; ++page)
        further.append(base + QStringLiteral("/directory/index.phtml?%1=%2&startat=%3&numresult=100")
                                  .arg(key, query).arg(100 * (page - 1)));
    // One object for both rounds, so a failure in the first is still known at the end.
    Pages round;
    QElapsedTimer timer;
    timer.start();
    round.fetch({first});
    // Starts only once the first page is in. For 20 pages these are 19 requests, which six
    // connections serve in at least four turns; with 100 ms per response the whole run takes about
    // 500 ms or more.
    round.fetch(further);
    return round.failed ? -1 : double(timer.nsecsElapsed()) / 1e6;
}

// The station count is that of the last round. A failed round yields -1, which is below any real
// time and so becomes the result.
double best(int rounds, bool search, const QString &what, qsizetype *stations)
{
    double result = 1e300;
    for (int i = 0; i < rounds; ++i)
        result = std::min(result, fetch(search, what, stations));
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    SampleDirectoryServer server;
    if (!server.listen()) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }
    // The parsers are given no address here, so the base URL is set before the first fetch, and
    // only after listen() has succeeded.
    Settings::setDirectoryBaseURL(server.baseUrl());
    const Catalogue &catalogue = server.catalogue();

    // A listing of 20 pages: a genre when one has exactly that many, else a search.
    bool search = false;
    // The first match is kept; the name stays empty until one is found, which is what the searches
    // below test.
    QString twenty;
    for (const Catalogue::Genre &root : catalogue.rootGenres()) {
        for (const QString &name : QStringList{root.name.trimmed()} + root.subGenres) {
            if (twenty.isEmpty() && pagesOf(catalogue.listing(name).size()) == 20)
                twenty = name;
        }
    }
    if (twenty.isEmpty()) {
        // Tries the pairs aa, ab and so on up to zz; both loop conditions stop at the first text
        // with exactly 20 pages.
        const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
        for (qsizetype i = 0; i < letters.size() && twenty.isEmpty(); ++i) {
            for (qsizetype j = 0; j < letters.size() && twenty.isEmpty(); ++j) {
                const QString text = QString(letters.at(i)) + letters.at(j);
                if (pagesOf(catalogue.search(text).size()) == 20) {
                    twenty = text;
                    search = true;
                }
            }
        }
    }
    QString single;
    for (const Catalogue::Genre &root : catalogue.rootGenres()) {
        const qsizetype n = catalogue.listing(root.name).size();
        // At least 50 stations, so that the page compared against is half full or more.
        if (single.isEmpty() && n >= 50 && pagesOf(n) == 1)
            single = root.name.trimmed();
    }
    if (twenty.isEmpty() || single.isEmpty()) {
        std::fprintf(stderr, "no 20-page or single-page listing in the catalogue\n");
        return 1;
    }

    // The server's own work on the pages, without added latency.
    qsizetype bareStations = 0;
    // Must run before setLatency(), which slows every later response.
    const double bare = best(3, search, twenty, &bareStations);
    server.setLatency(100);
    qsizetype manyStations = 0;
    qsizetype oneStations = 0;
    const double one = best(5, false, single, &oneStations);
    const double many = best(5, search, twenty, &manyStations);
    double oneManager = 1e300;
    // The page count is fixed at 20 because the listing was chosen to have exactly that many.
    for (int i = 0; i < 5; ++i)
        oneManager = std::min(oneManager, fetchThroughOneManager(server.baseUrl(), search, twenty, 20));
    std::printf("sample directory, no added latency, best of 3\n");
    std::printf("  20 pages   (%s '%s'):                          %8.1f ms\n", search ? "search" : "genre",
                qPrintable(twenty), bare);
    std::printf("sample directory, 100 ms added to every response, best of 5\n");
    std::printf("  one page   (genre '%s', %lld stations):        %8.1f ms\n", qPrintable(single),
                static_cast<long long>(oneStations), one);
    std::printf("  20 pages   (%s '%s', %lld stations):     %8.1f ms\n", search ? "search" : "genre",
                qPrintable(twenty), static_cast<long long>(manyStations), many);
    std::printf("  20 pages through one access manager (anchor):       %8.1f ms\n", oneManager);
    // Both ratios share the one-page time as their base: 110 ms for one page and 165 ms for twenty
    // would print 1.50.
    std::printf("  ratio 20 pages / one page:                          %8.2f x\n", many / one);
    std::printf("  ratio one manager / one page:                       %8.2f x\n", oneManager / one);
    return 0;
}
