/*
 * Checks how the directory's front page is parsed, and the object that fetches it and holds the
 * result. The data-driven tests pass small hand-written pages, split by FrontPageParse::lines(),
 * straight to the parsing functions. The others drive an InterfaceParser, either with text given
 * to setBaseURLContents() before buildInterface(), or through generateInterface() and a loopback
 * HTTP server. CallbackDelegate records what the parser reports. The test functions share the
 * server, the dialogs and the base URL setting, so a test that changes one has to leave it usable
 * for the next.
 */
#include "FrontPageParse.h"
#include "InterfaceParser.h"
#include "InterfaceParserDelegate.h"
#include "LoopbackHttpServer.h"
#include "ScriptedDialogs.h"
#include "Settings.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

// Lets a QList of GenreNode travel as a test data column; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(GenreNode)

namespace {

// Two lines of page text, the second left open, so what a row adds has to begin with a newline.
const QString kQuickStart = u"<select name=\"quickgenre\">\n<option value=\"TopTen\" selected>Quick Genre"_s;
const QString kGenreStart = u"<SELECT name=\"sgenre\" class=\"choose\">"_s;

// Gives an empty string when the file can't be opened, so a missing fixture shows up as a failed
// comparison in the test that uses it.
QString fixture(const char *name)
{
    QFile file(QStringLiteral(TUNORA_DIRECTORY_FIXTURES "/") + QLatin1StringView(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Records the parser's calls. The count goes up before onFinish runs and the parser is not used
// after it, so onFinish may destroy the parser.
class CallbackDelegate : public InterfaceParserDelegate
{
public:
    std::function<void(InterfaceParser *)> onFinish;
    int finished = 0;
    QStringList failures;
    void interfaceParserDidFinish(InterfaceParser *parser) override
    {
        ++finished;
        if (onFinish)
            onFinish(parser);
    }
    void interfaceParserDidFail(InterfaceParser *, const QString &reason) override
    {
        failures.append(reason);
    }
};

} // namespace

class TestFrontPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void quickGenres_data();
    void quickGenres();
    void allGenres_data();
    void allGenres();
    void sortedIgnoresCaseAndKeepsSubGenreOrder();
    void audience_data();
    void audience();
    void missingListenersLineKeepsFigures();
    void fetchedPageReachesTheDelegate();
    void delegateMayDestroyTheParserInTheCallback();
    void failedFetchIsReportedWithItsReason();
    void parserGoneBeforeThePageArrives();

private:
    LoopbackHttpServer m_server;
    ScriptedDialogs m_dialogs;
};

void TestFrontPage::initTestCase()
{
    // Cleared so that the address used does not hang on the environment the test is started from.
    qunsetenv("TUNORA_DIRECTORY_URL");
    m_dialogs.installAsCurrent();
    QVERIFY(m_server.listen());
    Settings::setDirectoryBaseURL(m_server.baseUrl());
}

void TestFrontPage::quickGenres_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("expected");

    // The dashed option is the line after the start, which is skipped. Tags are stripped from the
    // others, and the paragraph after the closing tag is not reached.
    QTest::newRow("block") << kQuickStart + u"\n<option value=\"\">----\n<option>TopTen</option>\n"
                                            "<option value=\"Top 40\">Top 40</option>\n</select>\n<p>after</p>"_s
                           << QStringList{u"TopTen"_s, u"Top 40"_s};
    // x fills the skipped line. The end marker is recognised once blanks and the carriage return
    // are trimmed, so B stays out.
    QTest::newRow("end marker with blanks and CR") << kQuickStart + u"\nx\n<b>A</b>\r\n  </select> \r\nB"_s
                                                   << QStringList{u"A"_s};
    QTest::newRow("line after start never examined") << kQuickStart + u"\n</select>\nA\n</select>"_s
                                                     << QStringList{u"A"_s};
    // The upper-case tag is taken as one more title line; stripped of the tag nothing is left,
    // hence the empty string between A and B.
    QTest::newRow("upper-case end does not end it") << kQuickStart + u"\nx\nA\n</SELECT>\nB\n</select>"_s
                                                    << QStringList{u"A"_s, QString(), u"B"_s};
    QTest::newRow("tags-only line is an empty title") << kQuickStart + u"\nx\n<hr>\n</select>"_s
                                                      << QStringList{QString()};
    QTest::newRow("no end runs to the end") << kQuickStart + u"\nx\nA\nB"_s << QStringList{u"A"_s, u"B"_s};
    QTest::newRow("no start marker") << u"<option>A</option>\n</select>"_s << QStringList{};
    QTest::newRow("start marker on the last line") << kQuickStart << QStringList{};
    QTest::newRow("lower-case marker differs") << u"<option value=\"topten\" selected>quick genre\nx\nA"_s
                                               << QStringList{};
}

void TestFrontPage::quickGenres()
{
    QFETCH(QString, page);
    QFETCH(QStringList, expected);
    QCOMPARE(FrontPageParse::quickGenres(FrontPageParse::lines(page)), expected);
}

void TestFrontPage::allGenres_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QList<GenreNode>>("expected");

    // Holds the start marker and the skipped line after it, so the text a row adds is read from
    // its first line.
    const QString head = kGenreStart + u"\n<OPTION VALUE=\"\" SELECTED>-- Choose a genre --\n"_s;
    // A leading dash and blank puts a line under the root before it and is cut off: "- Acid Jazz"
    // becomes a sub-genre of Jazz. Rock stands after the end marker.
    QTest::newRow("roots and subs")
        << head + u"<OPTION>Jazz\n<OPTION>- Acid Jazz\n<b>Blues</b>\n</SELECT><br>\nRock"_s
        << QList<GenreNode>{{u"Jazz"_s, {u"Acid Jazz"_s}}, {u"Blues"_s, {}}};
    QTest::newRow("sub before any root is dropped")
        << head + u"- Orphan\nJazz\n- Bebop\n</SELECT><br>"_s
        << QList<GenreNode>{{u"Jazz"_s, {u"Bebop"_s}}};
    // A sub-genre goes to each root seen so far that has the current root's name. A arrives when
    // there is one Jazz, B when there are two, so the first ends with A and B, the second with B
    // alone.
    QTest::newRow("repeated root: both get later subs")
        << head + u"Jazz\n- A\nBlues\nJazz\n- B\n</SELECT><br>"_s
        << QList<GenreNode>{{u"Jazz"_s, {u"A"_s, u"B"_s}}, {u"Blues"_s, {}}, {u"Jazz"_s, {u"B"_s}}};
    QTest::newRow("line after start never examined")
        << kGenreStart + u"\n</SELECT><br>\nJazz\n</SELECT><br>"_s << QList<GenreNode>{{u"Jazz"_s, {}}};
    QTest::newRow("lower-case end does not end it")
        << head + u"Jazz\n</select>\n</SELECT><br>"_s
        << QList<GenreNode>{{u"Jazz"_s, {}}, {QString(), {}}};
    // The whole trimmed line has to equal the marker. With x behind it the line cleans to a root
    // named x; the indented one with a carriage return ends the list.
    QTest::newRow("end marker with more on the line does not end it")
        << head + u"Jazz\n</SELECT><br> x\n  </SELECT><br>\r"_s
        << QList<GenreNode>{{u"Jazz"_s, {}}, {u"x"_s, {}}};
    // The cleaned text of "- " is "-", too short to mark a sub-genre.
    QTest::newRow("short names") << head + u"-\nA\n- \n\n</SELECT><br>"_s
                                 << QList<GenreNode>{{u"-"_s, {}}, {u"A"_s, {}}, {u"-"_s, {}}, {QString(), {}}};
    QTest::newRow("sub-genre keeps only what follows '- '")
        << head + u"Rock\n- Rock - Classic\n</SELECT><br>"_s
        << QList<GenreNode>{{u"Rock"_s, {u"Rock - Classic"_s}}};
    QTest::newRow("no end runs to the end") << head + u"Jazz\n- A"_s
                                            << QList<GenreNode>{{u"Jazz"_s, {u"A"_s}}};
    QTest::newRow("no start marker") << u"Jazz\n- A\n</SELECT><br>"_s << QList<GenreNode>{};
}

void TestFrontPage::allGenres()
{
    QFETCH(QString, page);
    QFETCH(QList<GenreNode>, expected);
    QCOMPARE(FrontPageParse::allGenres(FrontPageParse::lines(page)), expected);
}

void TestFrontPage::sortedIgnoresCaseAndKeepsSubGenreOrder()
{
    InterfaceParser parser;
    // The x fills the skipped line. ambient has to come before Jazz although capitals have the
    // lower character codes; blues and Blues, equal without case, stand in page order.
    parser.setBaseURLContents(kGenreStart + u"\nx\nJazz\n- Zydeco\n- Acid\nblues\nambient\nBlues\n</SELECT><br>"_s);
    parser.buildInterface();
    const QList<GenreNode> expected{{u"ambient"_s, {}}, {u"blues"_s, {}}, {u"Blues"_s, {}},
                                    {u"Jazz"_s, {u"Zydeco"_s, u"Acid"_s}}};
    QCOMPARE(parser.allGenres(), expected);
    QCOMPARE(parser.allGenres(), expected); // sorts anew, the stored order is untouched
}

void TestFrontPage::audience_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("listeners");
    QTest::addColumn<QString>("servers");

    // The figures stay text, thousands separators included; only the tags and the carriage return
    // around them go.
    QTest::newRow("both") << u"<td><b>Listeners - 123,456<br>Servers - 7,890</b></td>\r"_s << true
                          << u"123,456"_s << u"7,890"_s;
    QTest::newRow("no <br>") << u"<b>Listeners - 5</b>"_s << true << u"5"_s << QString();
    QTest::newRow("third piece ignored") << u"<b>Listeners - 1<br>Servers - 2<br>Other - 3"_s << true
                                         << u"1"_s << u"2"_s;
    QTest::newRow("first line wins") << u"<b>Listeners - 1<br>Servers - 2\n<b>Listeners - 9<br>Servers - 9"_s
                                     << true << u"1"_s << u"2"_s;
    // The word without a figure gives no result at all, not a result with empty strings.
    QTest::newRow("nothing after the word") << u"<b>Listeners"_s << false << QString() << QString();
    QTest::newRow("none") << u"<b>Servers - 1</b>"_s << false << QString() << QString();
}

void TestFrontPage::audience()
{
    QFETCH(QString, page);
    QFETCH(bool, found);
    QFETCH(QString, listeners);
    QFETCH(QString, servers);
    const auto got = FrontPageParse::audience(FrontPageParse::lines(page));
    QCOMPARE(got.has_value(), found);
    // In rows that expect nothing, the two text columns are not looked at.
    if (got) {
        QCOMPARE(got->listeners, listeners);
        QCOMPARE(got->servers, servers);
    }
}

void TestFrontPage::missingListenersLineKeepsFigures()
{
    InterfaceParser parser;
    CallbackDelegate delegate;
    parser.setDelegate(&delegate);
    parser.setBaseURLContents(u"<html>nothing</html>"_s);
    parser.buildInterface();
    // The delegate is told that the page is finished even when nothing was found in it.
    QCOMPARE(delegate.finished, 1);
    QVERIFY(parser.listeners().isEmpty());
    QVERIFY(parser.servers().isEmpty());
    QVERIFY(parser.quickGenres().isEmpty());
    QVERIFY(parser.allGenres().isEmpty());

    // A page without the line must not wipe what an earlier one gave: 10 and 2 are still there
    // after the third build.
    parser.setBaseURLContents(u"<b>Listeners - 10<br>Servers - 2</b>"_s);
    parser.buildInterface();
    parser.setBaseURLContents(u"<html>nothing</html>"_s);
    parser.buildInterface();
    QCOMPARE(parser.listeners(), u"10"_s);
    QCOMPARE(parser.servers(), u"2"_s);
}

void TestFrontPage::fetchedPageReachesTheDelegate()
{
    m_server.setReply(u"/"_s, 200, fixture("front.html").toUtf8());
    InterfaceParser parser;
    CallbackDelegate delegate;
    parser.setDelegate(&delegate);
    parser.generateInterface();
    QCOMPARE(delegate.finished, 0); // never from inside the call
    // The answer needs the event loop, which QTRY_COMPARE keeps turning until the count is right
    // or its time is up.
    QTRY_COMPARE(delegate.finished, 1);
    QCOMPARE(m_server.requests().last(), u"/"_s);
    QCOMPARE(parser.quickGenres(),
             (QStringList{u"TopTen"_s, u"Top 40"_s, u"Hip-Hop/Rap"_s, u"R&B/Soul"_s, u"Dance/House"_s}));
    const QList<GenreNode> expected{{u"ambient"_s, {u"Chillout"_s}}, {u"Blues"_s, {}},
                                    {u"Jazz"_s, {u"Acid Jazz"_s, u"Smooth Jazz"_s}},
                                    {u"Reggae/Island"_s, {u"Dub"_s}}};
    QCOMPARE(parser.allGenres(), expected);
    QCOMPARE(parser.listeners(), u"123,456"_s);
    QCOMPARE(parser.servers(), u"7,890"_s);
    QVERIFY(m_dialogs.shown().isEmpty());
}

void TestFrontPage::delegateMayDestroyTheParserInTheCallback()
{
    m_server.setReply(u"/"_s, 200, fixture("front.html").toUtf8());
    auto parser = std::make_unique<InterfaceParser>();
    CallbackDelegate delegate;
    QStringList copied;
    // The list is copied first, since p dangles after the reset. The parser is destroyed while its
    // own call to the delegate is still running, so it must not touch its members after that call.
    delegate.onFinish = [&](InterfaceParser *p) {
        copied = p->quickGenres();
        parser.reset();
    };
    parser->setDelegate(&delegate);
    parser->generateInterface();
    QTRY_COMPARE(delegate.finished, 1);
    QVERIFY(!parser);
    QCOMPARE(copied.size(), 5);
}

void TestFrontPage::failedFetchIsReportedWithItsReason()
{
    Settings::setDirectoryBaseURL(u"http://127.0.0.1:%1"_s.arg(LoopbackHttpServer::closedPort()));
    m_dialogs.clear();
    InterfaceParser parser;
    CallbackDelegate delegate;
    parser.setDelegate(&delegate);
    parser.generateInterface();
    QTRY_COMPARE(delegate.failures.size(), 1);
    QVERIFY(!delegate.failures.first().isEmpty());
    QCOMPARE(parser.failureReason(), delegate.failures.first());
    QCOMPARE(delegate.finished, 0);
    QVERIFY(m_dialogs.shown().isEmpty()); // what a failure means is the delegate's call
    // The setting outlives this test, and parserGoneBeforeThePageArrives(), which runs next,
    // fetches from m_server again.
    Settings::setDirectoryBaseURL(m_server.baseUrl());
}

void TestFrontPage::parserGoneBeforeThePageArrives()
{
    LoopbackHttpServer::Reply held;
    held.neverAnswer = true;
    m_server.setReply(u"/"_s, held);
    // Declared outside the inner scope, so a call that came after the parser's end would still be
    // counted.
    CallbackDelegate delegate;
    // Earlier tests asked for the same path, so only requests after this count are looked at.
    const int before = m_server.requestCount();
    {
        InterfaceParser parser;
        parser.setDelegate(&delegate);
        parser.generateInterface();
        QTRY_VERIFY(m_server.requests().mid(before).contains(u"/"_s));
        // (The network layer may send it again on a new connection.)
        QTRY_COMPARE(m_server.heldRequests(u"/"_s), 1);
    }
    // The page now arrives whole, for nobody.
    m_server.setReply(u"/"_s, 200, fixture("front.html").toUtf8());
    // Set up before the release, so the signal cannot slip by.
    QSignalSpy sent(&m_server, &LoopbackHttpServer::releasedAnswerSent);
    QCOMPARE(m_server.releaseHeld(u"/"_s), 1);
    QVERIFY(sent.wait(20000));
    // A page asked for after it has been sent is read after it.
    InterfaceParser second;
    // The second fetch is a barrier: once its page has been handled, a report from the released
    // answer would have come too, which gives the zero below its meaning.
    CallbackDelegate secondDelegate;
    second.setDelegate(&secondDelegate);
    second.generateInterface();
    QTRY_COMPARE(secondDelegate.finished, 1);
    QCOMPARE(delegate.finished, 0);
    QVERIFY(delegate.failures.isEmpty());
}

// Runs on a QCoreApplication, so no display is needed. The moc include below is there because the
// Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestFrontPage)
#include "tst_frontpage.moc"
