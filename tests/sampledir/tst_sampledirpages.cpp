/*
 * Requests pages, playlists and the update feed from a SampleDirectoryServer on the loopback
 * address and compares them with the Catalogue behind it. The page checks go line by line, since
 * position and order of the lines count as much as their text. One server lives through the whole
 * run; init() resets what a test has changed on it and drops the probes of the test before. A
 * request goes through get(), which waits for the answer and keeps the probe, so a test can hold
 * several answers at once. The log test runs a server of its own, because the shared one has
 * already answered other requests.
 */
#include "Catalogue.h"
#include "DirectoryPages.h"
#include "HttpProbe.h"
#include "SampleDirectoryServer.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

// Lets the enum pass through QVariant, as addColumn() and QFETCH need for the shape column.
Q_DECLARE_METATYPE(SampleDirectoryServer::PlaylistShape)

namespace {

// The link pattern of the program's station walk.
const QRegularExpression stationLink(u"/sbin/shoutcast-playlist.pls([a-z0-9_.-?+/~=&#;,]+)"_s);

// Works on a copy because remove() changes the string it is called on. Tags go and entities stay:
// an option line for "R&amp;B" keeps its "&amp;" if the text has one. Blanks are kept as well, and
// callers trim where they want to.
QString stripTags(const QString &line)
{
    static const QRegularExpression tag(u"<[^>]*>"_s);
    return QString(line).remove(tag);
}

// Writes a number with a comma before each group of three digits, as the front page does. n must
// not be negative, since a minus sign would be counted as a digit.
QString withThousands(qint64 n)
{
    QString digits = QString::number(n);
    // Goes from right to left, so an insertion never shifts a place still to be visited. 1234567
    // has 7 digits: i = 4 gives "1234,567", i = 1 gives "1,234,567". With three digits or fewer i
    // starts at 0 or below and nothing is inserted.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return digits;
}

// Keeps order and duplicates, so comparing two such lists also compares the sorting of the
// stations.
QList<int> ids(const QList<Catalogue::Station> &list)
{
    QList<int> out;
    for (const auto &s : list)
        out.append(s.id);
    return out;
}

} // namespace

// The members are destroyed in reverse order, so the probes go before the server they talk to.
class TestSampleDirectoryPages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void frontPageHasTheThreeBlocks();
    void resultPagesFollowTheLineLayout_data();
    void resultPagesFollowTheLineLayout();
    void playlistShapes_data();
    void playlistShapes();
    void updateFeedAndHomePage();
    void unknownThingsAreNotFound_data();
    void unknownThingsAreNotFound();
    void logsEveryRequest();

private:
    // The returned probe belongs to m_probes and is valid until the next init().
    HttpProbe *get(const QByteArray &target, const QByteArrayList &headers = {});

    std::unique_ptr<SampleDirectoryServer> m_server;
    // Holding the probes by pointer keeps their addresses fixed while the vector grows, so a probe
    // from an earlier get() outlives later calls in the same test.
    std::vector<std::unique_ptr<HttpProbe>> m_probes;
};

void TestSampleDirectoryPages::initTestCase()
{
    m_server = std::make_unique<SampleDirectoryServer>();
    QVERIFY(m_server->listen());
    QVERIFY(m_server->port() != 0);
    // The address carries the port actually in use and names the host by number, so no name lookup
    // is involved.
    QCOMPARE(m_server->baseUrl(), u"http://127.0.0.1:"_s + QString::number(m_server->port()));
}

// QTest calls this before each test function and again before each data row.
void TestSampleDirectoryPages::init()
{
    // Tests set the playlist shape, the latest version and the feed's body and never put them
    // back, so the reset is done here.
    m_server->resetKnobs();
    m_probes.clear();
}

HttpProbe *TestSampleDirectoryPages::get(const QByteArray &target, const QByteArrayList &headers)
{
    m_probes.push_back(std::make_unique<HttpProbe>(m_server->port(), target, headers));
    HttpProbe *probe = m_probes.back().get();
    // QTRY_VERIFY leaves its function with a plain "return;", which would not compile in one that
    // returns a pointer; hence the lambda. On a timeout the failure is recorded, but get() still
    // returns the unfinished probe and the caller runs on into its own checks.
    [&] { QTRY_VERIFY(probe->isFinished()); }();
    return probe;
}

void TestSampleDirectoryPages::frontPageHasTheThreeBlocks()
{
    const Catalogue &c = m_server->catalogue();
    // Both addresses have to give the same front page, so all checks run for each of them.
    for (const QByteArray target : {"/", "/index.html"}) {
        HttpProbe *page = get(target);
        QCOMPARE(page->status(), 200);
        QVERIFY(page->header("content-type").startsWith("text/html"));
        // Splitting at the line feed leaves a carriage return at the end of its line, where the
        // exact comparisons below would fail on it.
        const QStringList lines = QString::fromUtf8(page->body()).split(u'\n');

        // Quick genres: after the marker line, one placeholder line, then
        // one title a line up to "</select>".
        qsizetype i = 0;
        // The index is never set back to 0: the genre tree is looked for after the quick genres,
        // so the order of the two blocks is tested along the way.
        while (i < lines.size() && !lines.at(i).contains("<option value=\"TopTen\" selected>Quick Genre"_L1))
            ++i;
        QVERIFY(i < lines.size());
        QStringList quick;
        for (i += 2; i < lines.size() && lines.at(i).trimmed() != "</select>"_L1; ++i)
            quick.append(stripTags(lines.at(i)).trimmed());
        // Tells the two ways out of the loop apart: it must have met "</select>" and not the end
        // of the page.
        QVERIFY(i < lines.size());
        QStringList expectedQuick;
        // Titles from the page are trimmed, so the catalogue's names have to be trimmed too before
        // the lists are compared.
        for (const QString &q : c.quickGenres())
            expectedQuick.append(q.trimmed());
        QCOMPARE(quick, expectedQuick);
        QCOMPARE(quick.first(), u"TopTen"_s);

        // Genre tree: plain root lines, sub-genre lines starting "- ".
        static const QRegularExpression genreStart(u"<SELECT name=\"sgenre\"(.+)"_s);
        while (i < lines.size() && !genreStart.match(lines.at(i)).hasMatch())
            ++i;
        QVERIFY(i < lines.size());
        QList<Catalogue::Genre> tree;
        for (i += 2; i < lines.size() && lines.at(i).trimmed() != "</SELECT><br>"_L1; ++i) {
            // Not trimmed, unlike the quick genres: a leading blank belongs to the name compared
            // below, and "- " counts as a sub-genre's mark only at the very start.
            const QString text = stripTags(lines.at(i));
            if (text.startsWith("- "_L1)) {
                // A sub-genre is added to the root last seen, so a root has to come first.
                QVERIFY(!tree.isEmpty());
                // Drops the two characters of the mark: "- Swing" becomes "Swing".
                tree.last().subGenres.append(text.mid(2));
            } else {
                tree.append({text, {}});
            }
        }
        QVERIFY(i < lines.size());
        // Equal sizes are settled first because the loop uses one index for both lists.
        QCOMPARE(tree.size(), c.rootGenres().size());
        for (qsizetype g = 0; g < tree.size(); ++g) {
            QCOMPARE(tree.at(g).name, c.rootGenres().at(g).name);
            QCOMPARE(tree.at(g).subGenres, c.rootGenres().at(g).subGenres);
        }
        // Two lines in full, since stripTags() hides the value attribute from the checks above.
        // The first has a blank before its text but none in the value; the second escapes the
        // ampersand in the value but not in the text.
        QVERIFY(lines.contains("<OPTION VALUE=\"Reggae/Island\"> Reggae/Island"_L1));
        QVERIFY(lines.contains("<OPTION VALUE=\"R&amp;B/Soul\">R&B/Soul"_L1));

        // The numbers are computed from the catalogue and the whole line is compared, so a total
        // of 12345 must read "12,345".
        const QString audience = u"<td><b>Listeners - "_s + withThousands(c.totalListeners()) + u"<br>Servers - "_s
            + withThousands(c.stationCount()) + u"</b></td>"_s;
        QVERIFY2(lines.contains(audience), qPrintable(audience));
    }
}

void TestSampleDirectoryPages::resultPagesFollowTheLineLayout_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QList<int>>("expected"); // station ids on the page, in order
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("pages");

    // The expected ids come from the built-in catalogue while the pages come from the server's, so
    // both have to hold the same stations in the same order.
    const Catalogue &c = Catalogue::builtIn();
    const QList<Catalogue::Station> top40 = c.listing(u"Top 40"_s);
    const QList<Catalogue::Station> rock = c.listing(u"Rock"_s);
    const QList<Catalogue::Station> jazz = c.listing(u"Jazz"_s);
    const QList<Catalogue::Station> cafe = c.search(u"café"_s);
    // Divides rounding up: 101 stations at 100 a page give (101 + 99) / 100 = 2. An empty list
    // would give 0, although its page says "of 1", so the rows for unknown or missing results
    // write the number by hand.
    const auto pagesOf = [](const QList<Catalogue::Station> &l, int per) { return int((l.size() + per - 1) / per); };

    QTest::newRow("first page, mapped query name") << QByteArray("sgenre=Top%2040&numresult=100")
                                                   << ids(top40.mid(0, 100)) << 1 << pagesOf(top40, 100);
    // startat counts stations from 0, not pages: 200 / 100 + 1 makes this page 3.
    QTest::newRow("further page") << QByteArray("sgenre=Top%2040&startat=200&numresult=100")
                                  << ids(top40.mid(200, 100)) << 3 << pagesOf(top40, 100);
    // The literal 27 ties the catalogue to between 2601 and 2700 Rock stations; changing their
    // number beyond that breaks this row.
    QTest::newRow("last page of the longest genre") << QByteArray("sgenre=Rock&startat=2600&numresult=100")
                                                    << ids(rock.mid(2600, 100)) << 27 << 27;
    QTest::newRow("ten a page") << QByteArray("sgenre=Jazz&numresult=10&startat=30") << ids(jazz.mid(30, 10)) << 4
                                << pagesOf(jazz, 10);
    QTest::newRow("TopTen") << QByteArray("sgenre=TopTen&numresult=10") << ids(c.listing(u"TopTen"_s)) << 1 << 1;
    QTest::newRow("display name") << QByteArray("sgenre=Hip-Hop/Rap&numresult=100")
                                  << ids(c.listing(u"Hip-Hop/Rap"_s).mid(0, 100)) << 1 << 2;
    // A bare "&" would end the parameter after "R", so it has to arrive as %26 and be decoded
    // after the query is split.
    QTest::newRow("percent-encoded ampersand") << QByteArray("sgenre=R%26B/Soul&numresult=100")
                                               << ids(c.listing(u"R&B/Soul"_s).mid(0, 100)) << 1 << 2;
    QTest::newRow("search") << QByteArray("s=caf%C3%A9&numresult=100") << ids(cafe.mid(0, 100)) << 1
                            << pagesOf(cafe, 100);
    // %C3%89 is the capital É and %C3%A9 in the row above the small one. Both rows expect slices
    // of the same list, so case has to be ignored beyond ASCII too.
    QTest::newRow("search, other case, further page") << QByteArray("s=CAF%C3%89&startat=100&numresult=100")
                                                      << ids(cafe.mid(100, 100)) << 2 << pagesOf(cafe, 100);
    QTest::newRow("search with a blank") << QByteArray("s=kilobit%20kiss&numresult=100")
                                         << ids(c.search(u"kilobit kiss"_s).mid(0, 100)) << 1
                                         << pagesOf(c.search(u"kilobit kiss"_s), 100);
    // A genre nobody knows gives an ordinary page without stations, status 200 and "1 of 1", not a
    // 404.
    QTest::newRow("unknown genre") << QByteArray("sgenre=Polka&numresult=100") << QList<int>() << 1 << 1;
    // The page number is not limited to the page count: 500 / 100 + 1 gives "Page 6 of 1" with no
    // stations.
    QTest::newRow("past the end") << QByteArray("sgenre=Misc&startat=500&numresult=100") << QList<int>() << 6 << 1;
}

void TestSampleDirectoryPages::resultPagesFollowTheLineLayout()
{
    QFETCH(QByteArray, query);
    QFETCH(QList<int>, expected);
    QFETCH(int, page);
    QFETCH(int, pages);
    const Catalogue &c = m_server->catalogue();

    HttpProbe *probe = get("/directory/index.phtml?" + query);
    QCOMPARE(probe->status(), 200);
    const QStringList lines = QString::fromUtf8(probe->body()).split(u'\n');

    // Exactly one page-count line, before any station, with no other " of ".
    static const QRegularExpression count(u"Page (\\d+) of (\\d+) "_s);
    qsizetype countLine = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The search covers the whole page, so these five characters must not turn up in a
        // station's lines either.
        if (lines.at(i).contains("Page "_L1)) {
            QCOMPARE(countLine, -1);
            countLine = i;
        }
    }
    QVERIFY(countLine >= 0);
    const QRegularExpressionMatch m = count.match(lines.at(countLine));
    QVERIFY2(m.hasMatch(), qPrintable(lines.at(countLine)));
    QCOMPARE(m.captured(1).toInt(), page);
    QCOMPARE(m.captured(2).toInt(), pages);
    QCOMPARE(lines.at(countLine).count(" of "_L1), 1);

    // The first group is the genre and the second the name. Neither may hold "]" or an angle
    // bracket, so text that reaches the page unescaped fails to match.
    static const QRegularExpression descLine(u"^<b>\\[([^\\]<>]*)\\] <a href=\"[^\"]*\" target=\"_blank\">([^\\]<>]*)</a></b>$"_s);
    QList<int> found;
    for (qsizetype i = countLine + 1; i < lines.size(); ++i) {
        // The pattern's character set has no quotation mark, so the capture stops at the end of
        // the href: "?rn=1042&file=filename.pls" for station 1042.
        const QRegularExpressionMatch link = stationLink.match(lines.at(i));
        if (!link.hasMatch())
            continue;
        static const QRegularExpression idPattern(u"^\\?rn=(\\d+)&file=filename\\.pls$"_s);
        const QRegularExpressionMatch id = idPattern.match(link.captured(1));
        QVERIFY2(id.hasMatch(), qPrintable(lines.at(i)));
        const Catalogue::Station *s = c.station(id.captured(1).toInt());
        QVERIFY(s);
        found.append(s->id);

        // From here one station's block is checked as a fixed run of lines: link, description
        // cell, genre and name, song, usage, spacer, bitrate. That makes seven lines, or eight
        // with a song, which adds a line for the closing cell.
        QCOMPARE(lines.at(i), u"<tr><td class=\"play\"><a href=\"/sbin/shoutcast-playlist.pls?rn="_s
                     + QString::number(s->id) + u"&file=filename.pls\">Tune in</a></td>"_s);
        // value() gives an empty string past the end, so a page cut off within a station fails a
        // comparison instead of tripping the list's range check.
        QCOMPARE(lines.value(i + 1), u"<td class=\"desc\">"_s);
        const QRegularExpressionMatch desc = descLine.match(lines.value(i + 2));
        QVERIFY2(desc.hasMatch(), qPrintable(lines.value(i + 2)));
        QCOMPARE(desc.captured(1), DirectoryPages::escapeHtml(s->genre.trimmed()));
        QCOMPARE(desc.captured(2), DirectoryPages::escapeHtml(s->name));
        qsizetype next = i + 3;
        // Without a song the font element is empty and no closing cell line follows it, so the
        // usage line moves up by one.
        if (s->song.isEmpty()) {
            QCOMPARE(lines.value(next++), u"<font class=\"song\"></font>"_s);
        } else {
            QCOMPARE(lines.value(next++), u"<font class=\"song\">Now Playing: "_s + DirectoryPages::escapeHtml(s->song)
                         + u"</font>"_s);
            QCOMPARE(lines.value(next++), u"</td>"_s);
        }
        QCOMPARE(lines.value(next++), u"<td class=\"usage\">"_s + s->usage() + u"</td>"_s);
        QCOMPARE(lines.value(next++), u"<td class=\"spacer\"></td>"_s);
        // A bitrate of 0 leaves the cell empty; it is not printed as "0".
        QCOMPARE(lines.value(next++), u"<td class=\"bitrate\">"_s
                     + (s->bitrate ? QString::number(s->bitrate) : QString()) + u"</td></tr>"_s);
        // next is already one past the block, and the loop's own ++i moves on to it.
        i = next - 1;
    }
    // One comparison covers missing, surplus, repeated and misplaced stations.
    QCOMPARE(found, expected);
}

void TestSampleDirectoryPages::playlistShapes_data()
{
    using Shape = SampleDirectoryServer::PlaylistShape;
    QTest::addColumn<Shape>("shape");
    QTest::addColumn<int>("lineCount"); // pieces between line feeds; -1: not checked
    QTest::addColumn<bool>("crlf");

    // The normal playlist has two entries of three lines, two lines before them and the version
    // after: 9 line feeds, so 10 pieces, the last one empty.
    QTest::newRow("normal") << Shape::Normal << 10 << false;
    QTest::newRow("no line feed") << Shape::NoLineFeed << 1 << false;
    QTest::newRow("two lines") << Shape::TwoLines << 2 << false;
    QTest::newRow("three lines") << Shape::ThreeLines << 3 << false;
    QTest::newRow("four lines") << Shape::FourLines << 4 << false;
    QTest::newRow("CR LF") << Shape::Crlf << 10 << true;
    QTest::newRow("HTML error page") << Shape::HtmlError << -1 << false;
    // The same count with 10000 entries: 3 * 10000 + 3 line feeds, plus one.
    QTest::newRow("many entries") << Shape::ManyEntries << 30004 << false;
    QTest::newRow("huge line") << Shape::HugeOneLine << 1 << false;
    QTest::newRow("binary") << Shape::Binary << -1 << false;
}

void TestSampleDirectoryPages::playlistShapes()
{
    using Shape = SampleDirectoryServer::PlaylistShape;
    QFETCH(Shape, shape);
    QFETCH(int, lineCount);
    QFETCH(bool, crlf);

    const Catalogue::Station &s = m_server->catalogue().stations().at(7);
    // The shape has to be set before the request, as it decides the body the server answers with.
    m_server->setPlaylistShape(shape);
    const QByteArray target = QUrl(m_server->playlistUrl(s.id)).toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    QCOMPARE(target, "/sbin/shoutcast-playlist.pls?rn=" + QByteArray::number(s.id) + "&file=filename.pls");
    HttpProbe *probe = get(target);
    QCOMPARE(probe->status(), 200);
    const QByteArray body = probe->body();
    QCOMPARE(probe->header("content-length").toLongLong(), body.size());
    if (lineCount >= 0)
        QCOMPARE(body.count('\n') + 1, lineCount);
    // Left out for binary data, whose bytes may hold a CR LF by chance.
    if (shape != Shape::Binary)
        QCOMPARE(body.contains("\r\n"), crlf);

    const QStringList streams = m_server->streamUrls(s.id);
    QCOMPARE(streams.size(), 2);
    QCOMPARE(streams.at(0), m_server->baseUrl() + u"/stream/"_s + QString::number(s.id));
    if (shape == Shape::Normal) {
        // Both titles share this end: each reads "(#1 - usage) name" with its own entry number.
        const QString title = u") "_s + s.name;
        const QString expected = u"[playlist]\nnumberofentries=2\nFile1="_s + streams.at(0) + u"\nTitle1=(#1 - "_s
            + s.usage() + title + u"\nLength1=-1\nFile2="_s + streams.at(1) + u"\nTitle2=(#2 - "_s + s.usage() + title
            + u"\nLength2=-1\nVersion=2\n"_s;
        QCOMPARE(QString::fromUtf8(body), expected);
    }
    if (shape == Shape::HtmlError)
        QVERIFY(body.startsWith("<html>"));
    // At least 10485760 bytes; together with the count of 1 above this means a single line without
    // any line feed.
    if (shape == Shape::HugeOneLine)
        QVERIFY(body.size() >= 10 * 1024 * 1024);
    if (shape == Shape::ManyEntries)
        QVERIFY(body.startsWith("[playlist]\nnumberofentries=10000\n"));
    if (shape == Shape::Binary) {
        QVERIFY(body.size() > 1000);
        // body is held separately from the probe, so a second request can be compared with the
        // first.
        QCOMPARE(get(target)->body(), body); // the same bytes every time
    }
}

void TestSampleDirectoryPages::updateFeedAndHomePage()
{
    // The blanks allowed between the two elements include line breaks, so the feed's layout is
    // free while the order of key and value is not.
    static const QRegularExpression latest(u"<key>latest</key>\\s*<string>([^<]*)</string>"_s);
    HttpProbe *feed = get("/tunora/updates.xml");
    QCOMPARE(feed->status(), 200);
    QVERIFY(feed->body().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist"));
    // "1.0.0" is what the feed says after init() and before a version is set.
    QCOMPARE(latest.match(QString::fromUtf8(feed->body())).captured(1), u"1.0.0"_s);

    m_server->setLatestVersion(u"2.5.1"_s);
    // The new version has to show in the very next answer, so the feed is fetched again and not
    // read from the first probe.
    QCOMPARE(latest.match(QString::fromUtf8(get("/tunora/updates.xml")->body())).captured(1), u"2.5.1"_s);

    // Replaces the whole feed, so a client can be given something that is no property list at all.
    m_server->setFeedBody("not a property list");
    QCOMPARE(get("/tunora/updates.xml")->body(), QByteArray("not a property list"));

    HttpProbe *home = get("/tunora/");
    QCOMPARE(home->status(), 200);
    QVERIFY(home->header("content-type").startsWith("text/html"));
    QVERIFY(home->body().contains("<h1>Tunora</h1>"));
}

void TestSampleDirectoryPages::unknownThingsAreNotFound_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("path") << QByteArray("/nothing/here");
    // The path and query have the usual form, but no station has the id 1; the next row has no
    // query at all.
    QTest::newRow("playlist of no station") << QByteArray("/sbin/shoutcast-playlist.pls?rn=1&file=filename.pls");
    QTest::newRow("playlist without a station") << QByteArray("/sbin/shoutcast-playlist.pls");
    QTest::newRow("stream of no station") << QByteArray("/stream/1");
    QTest::newRow("stream id not a number") << QByteArray("/stream/abc");
}

void TestSampleDirectoryPages::unknownThingsAreNotFound()
{
    QFETCH(QByteArray, target);
    HttpProbe *probe = get(target);
    // 24 is the exact length of the status line with its CR LF, so the reason phrase and line end
    // are compared too.
    QCOMPARE(probe->received().left(24), QByteArray("HTTP/1.0 404 Not Found\r\n"));
    QVERIFY(probe->body().contains("404 Not Found"));
}

void TestSampleDirectoryPages::logsEveryRequest()
{
    // A fresh server starts with an empty log; the shared one already holds the requests of the
    // tests before.
    SampleDirectoryServer server;
    QVERIFY(server.listen());
    QSignalSpy spy(&server, &SampleDirectoryServer::requested);
    const QList<QByteArray> targets = {"/", "/directory/index.phtml?sgenre=Top%2040&numresult=100", "/tunora/"};
    for (const QByteArray &t : targets) {
        // Each request finishes before the next one starts, otherwise the order in the log would
        // not be certain.
        HttpProbe probe(server.port(), t);
        QTRY_VERIFY(probe.isFinished());
    }
    // Targets are logged as they were sent: "%20" stays encoded and the query is included.
    const QStringList expected = {u"/"_s, u"/directory/index.phtml?sgenre=Top%2040&numresult=100"_s, u"/tunora/"_s};
    QCOMPARE(server.requests(), expected);
    QTRY_COMPARE(spy.size(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(spy.at(i).at(0).toString(), expected.at(i));
}

QTEST_GUILESS_MAIN(TestSampleDirectoryPages)
#include "tst_sampledirpages.moc"
