/*
 * Checks the station catalogue through its public calls, mostly on the shared Catalogue::builtIn()
 * and, for parsing, on catalogues made by Catalogue::fromText(). Expected results are worked out
 * here from the plain station list, by sorting or scanning it, and then compared with what
 * listing(), search() and genreNamed() return. Two small helpers carry most comparisons: one
 * checks the order of a list, the other reduces stations to their ids. The tests only read the
 * built-in catalogue, so they do not depend on one another's order.
 */
#include "Catalogue.h"

#include <QFile>
#include <QSet>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// More listeners come first, and equal counts go by rising id: 50 listeners with id 7, then 50
// with id 9, then 40 with id 1. An empty list counts as ordered.
bool inListenerOrder(const QList<Catalogue::Station> &list)
{
    return std::is_sorted(list.cbegin(), list.cend(), [](const auto &a, const auto &b) {
        return a.listeners != b.listeners ? a.listeners > b.listeners : a.id < b.id;
    });
}

// Keeps the order of the list, so comparing two results checks their sequence as well as their
// members.
QList<int> ids(const QList<Catalogue::Station> &list)
{
    QList<int> out;
    for (const auto &s : list)
        out.append(s.id);
    return out;
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first, to fill the rows that QFETCH reads.
class TestCatalogue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void buildsTheSameStationsEveryTime();
    void isLargeEnoughForLongListings();
    void answersTheProgramsGenreNames_data();
    void answersTheProgramsGenreNames();
    void listsGenresByListeners();
    void topTenIsTheTenBiggestStations();
    void searchesNamesAndSongsIgnoringCaseAndAccents_data();
    void searchesNamesAndSongsIgnoringCaseAndAccents();
    void holdsAwkwardStations();
    void givesEachStreamItsTitles();
    void rejectsBrokenText_data();
    void rejectsBrokenText();
};

// Parses the embedded text a second time and compares station by station at the same index, so
// ids, generated values and order must all come out the same on each parse.
void TestCatalogue::buildsTheSameStationsEveryTime()
{
    QFile file(u":/sampledir/catalogue.txt"_s);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString error;
    const Catalogue again = Catalogue::fromText(file.readAll(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const Catalogue &builtIn = Catalogue::builtIn();
    // Must hold before the loop, which uses the built-in count to index both lists.
    QCOMPARE(again.stationCount(), builtIn.stationCount());
    for (int i = 0; i < builtIn.stationCount(); ++i) {
        const auto &a = builtIn.stations().at(i);
        const auto &b = again.stations().at(i);
        QCOMPARE(b.id, a.id);
        QCOMPARE(b.name, a.name);
        QCOMPARE(b.genre, a.genre);
        QCOMPARE(b.song, a.song);
        QCOMPARE(b.listeners, a.listeners);
        QCOMPARE(b.maxListeners, a.maxListeners);
        QCOMPARE(b.bitrate, a.bitrate);
    }
    QCOMPARE(again.streamTitles(1234), builtIn.streamTitles(1234));
}

void TestCatalogue::isLargeEnoughForLongListings()
{
    const Catalogue &c = Catalogue::builtIn();
    QVERIFY(c.stationCount() >= 6000);
    const qsizetype rootsWithSubs = std::count_if(c.rootGenres().cbegin(), c.rootGenres().cend(),
                                                  [](const auto &g) { return !g.subGenres.isEmpty(); });
    QVERIFY(rootsWithSubs >= 20);

    // The bounds take a page as 100 stations: more than 1000 needs an eleventh page, and 1160
    // makes eleven full pages and one of 60. Each comparison adds 0 or 1 to its counter.
    int overTenPages = 0;
    int overTwentyFivePages = 0;
    for (const Catalogue::Genre &root : c.rootGenres()) {
        const qsizetype n = c.listing(root.name).size();
        overTenPages += n > 1000;
        overTwentyFivePages += n > 2500;
    }
    QVERIFY(overTenPages >= 3);
    QVERIFY(overTwentyFivePages >= 1);
    QCOMPARE(c.listing(u"Pop"_s).size(), 1160); // the 12-page listing
}

// Each row pairs a name as the catalogue shows it with the name a request carries. The two may
// differ by more than a cut: "Hip-Hop/Rap" is asked for as "Hip Hop", and "The '80s" as "80s".
void TestCatalogue::answersTheProgramsGenreNames_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("query"); // as the server sees it, percent-decoded

    QTest::newRow("Dance/House") << u"Dance/House"_s << u"Dance"_s;
    QTest::newRow("The '80s") << u"The '80s"_s << u"80s"_s;
    QTest::newRow("The '70s") << u"The '70s"_s << u"70s"_s;
    QTest::newRow("Western Swing") << u"Western Swing"_s << u"Western Swing"_s;
    QTest::newRow("New Country") << u"New Country"_s << u"New Country"_s;
    QTest::newRow("Drum and Bass") << u"Drum and Bass"_s << u"Drum and Bass"_s;
    QTest::newRow("Acid Jazz") << u"Acid Jazz"_s << u"Acid Jazz"_s;
    QTest::newRow("Hip-Hop/Rap") << u"Hip-Hop/Rap"_s << u"Hip Hop"_s;
    QTest::newRow("Old School") << u"Old School"_s << u"Old School"_s;
    QTest::newRow("New School") << u"New School"_s << u"New School"_s;
    QTest::newRow("Top 40") << u"Top 40"_s << u"Top 40"_s;
    QTest::newRow("R&B/Soul") << u"R&B/Soul"_s << u"R&B/Soul"_s;
    QTest::newRow("Spoken Word") << u"Spoken Word"_s << u"Spoken Word"_s;
    // The leading blank belongs to the shown name. The lookup in the set of shown names is exact,
    // so the row would fail without it.
    QTest::newRow("Reggae/Island") << u" Reggae/Island"_s << u"Reggae"_s;
    QTest::newRow("Middle Eastern") << u"Middle Eastern"_s << u"Middle Eastern"_s;
    QTest::newRow("Film/Show") << u"Film/Show"_s << u"Film"_s;
    QTest::newRow("unmapped root") << u"Jazz"_s << u"Jazz"_s;
    QTest::newRow("non-ASCII") << u"Français"_s << u"Français"_s;
}

void TestCatalogue::answersTheProgramsGenreNames()
{
    QFETCH(QString, display);
    QFETCH(QString, query);
    const Catalogue &c = Catalogue::builtIn();

    // Collects root and sub-genre names together, because a row does not say which of the two its
    // name is.
    QSet<QString> shown;
    for (const Catalogue::Genre &root : c.rootGenres()) {
        shown.insert(root.name);
        for (const QString &sub : root.subGenres)
            shown.insert(sub);
    }
    QVERIFY2(shown.contains(display), qPrintable(display));
    // Whatever form is asked for, the answer has to be the exact shown spelling, including a
    // leading blank and the original case.
    QCOMPARE(c.genreNamed(query), display);
    QCOMPARE(c.genreNamed(display), display);
    // The front-page parser hands the program the name without its blanks.
    QCOMPARE(c.genreNamed(display.trimmed()), display);
    QCOMPARE(c.genreNamed(display.toUpper()), display);
    // Without this, two unknown names would pass the next comparison with two empty lists.
    QVERIFY(!c.listing(query).isEmpty());
    QCOMPARE(ids(c.listing(query)), ids(c.listing(display)));
}

void TestCatalogue::listsGenresByListeners()
{
    const Catalogue &c = Catalogue::builtIn();
    for (const Catalogue::Genre &root : c.rootGenres()) {
        const QList<Catalogue::Station> all = c.listing(root.name);
        QVERIFY(inListenerOrder(all));
        // A root's listing may hold stations filed under the root itself as well as under its
        // sub-genres, so the set starts with the root's own name. A sub-genre's listing is
        // stricter and holds that one genre.
        QSet<QString> genres{root.name};
        for (const QString &sub : root.subGenres) {
            genres.insert(sub);
            const QList<Catalogue::Station> subList = c.listing(sub);
            QVERIFY(inListenerOrder(subList));
            for (const auto &s : subList)
                QCOMPARE(s.genre, sub);
        }
        for (const auto &s : all)
            QVERIFY(genres.contains(s.genre));
    }
    QVERIFY(c.listing(u"No Such Genre"_s).isEmpty());
    // "TopTen" can be listed but is not a genre, so it has no shown name.
    QVERIFY(c.genreNamed(u"TopTen"_s).isEmpty());
}

// Sorts a copy of all stations by the same rule as inListenerOrder() and takes the first ten. The
// tie-break on id matters here: without it, stations with equal counts around tenth place could
// come out either way.
void TestCatalogue::topTenIsTheTenBiggestStations()
{
    const Catalogue &c = Catalogue::builtIn();
    QList<Catalogue::Station> all = c.stations();
    std::sort(all.begin(), all.end(), [](const auto &a, const auto &b) {
        return a.listeners != b.listeners ? a.listeners > b.listeners : a.id < b.id;
    });
    QCOMPARE(ids(c.listing(u"TopTen"_s)), ids(all.mid(0, 10)));
}

void TestCatalogue::searchesNamesAndSongsIgnoringCaseAndAccents_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("finds"); // the spellings it finds in a name or song, in lower case
    QTest::newRow("non-ASCII, lower case") << u"café"_s << QStringList{u"café"_s, u"cafe"_s};
    QTest::newRow("non-ASCII, upper case") << u"CAFÉ"_s << QStringList{u"café"_s, u"cafe"_s};
    QTest::newRow("without its accent") << u"cafe"_s << QStringList{u"café"_s, u"cafe"_s};
    QTest::newRow("two accents left out, other case") << u"DEJA VU"_s << QStringList{u"déjà vu"_s, u"deja vu"_s};
    // U+0301 is a combining acute accent. With accents ignored there is nothing left to look for,
    // and the row expects no station rather than all of them.
    QTest::newRow("an accent alone") << u"\u0301"_s << QStringList{};
    QTest::newRow("ampersand") << u"&"_s << QStringList{u"&"_s};
    QTest::newRow("angle bracket") << u"<"_s << QStringList{u"<"_s};
    QTest::newRow("prefix") << u"cluster"_s << QStringList{u"cluster"_s};
    QTest::newRow("song only") << u"kilobit kiss"_s << QStringList{u"kilobit kiss"_s};
    QTest::newRow("nothing") << u"zzzz no such text"_s << QStringList{};
}

// Finds the expected stations by a plain scan for the spellings listed in the row, with no accent
// folding of its own. For "CAFÉ" it looks for "café" and "cafe" in the lower-cased name and song.
// A row without spellings expects no result.
void TestCatalogue::searchesNamesAndSongsIgnoringCaseAndAccents()
{
    QFETCH(QString, text);
    QFETCH(QStringList, finds);
    const Catalogue &c = Catalogue::builtIn();
    QList<int> expected;
    for (const auto &s : c.stations()) {
        const auto written = [&s](const QString &spelling) {
            return s.name.toLower().contains(spelling) || s.song.toLower().contains(spelling);
        };
        if (std::any_of(finds.cbegin(), finds.cend(), written))
            expected.append(s.id);
    }
    const QList<Catalogue::Station> found = c.search(text);
    QVERIFY(inListenerOrder(found));
    QList<int> got = ids(found);
    // The search answers in listener order while expected follows the catalogue, so the ids are
    // sorted first. The comparison therefore also needs stations() to run by rising id.
    std::sort(got.begin(), got.end());
    QCOMPARE(got, expected);
    QVERIFY(c.search(QString()).isEmpty());
}

// First makes sure that each kind of difficult station occurs at least once, so that tests built
// on the catalogue meet it, then checks the rules that hold for every station.
void TestCatalogue::holdsAwkwardStations()
{
    const Catalogue &c = Catalogue::builtIn();
    auto any = [&](auto predicate) { return std::any_of(c.stations().cbegin(), c.stations().cend(), predicate); };
    QVERIFY(any([](const auto &s) { return s.name.startsWith("CLUSTER "_L1); }));
    QVERIFY(any([](const auto &s) { return s.name.contains(u'&'); }));
    QVERIFY(any([](const auto &s) { return s.name.contains(u'<') && s.name.contains(u'>'); }));
    QVERIFY(any([](const auto &s) { return s.song.contains(u'&') || s.song.contains(u'<'); }));
    QVERIFY(any([](const auto &s) { return s.name.contains(u'ñ', Qt::CaseInsensitive); }));
    // toLatin1() cannot keep characters outside ISO-8859-1, so a name that changes on the way
    // there and back contains one.
    QVERIFY(any([](const auto &s) { return QString::fromLatin1(s.name.toLatin1()) != s.name; }));
    QVERIFY(any([](const auto &s) { return s.song.isEmpty(); }));
    QVERIFY(any([](const auto &s) { return s.bitrate == 0; }));
    QVERIFY(any([](const auto &s) { return s.bitrate == 320; }));
    for (const auto &s : c.stations()) {
        QVERIFY(s.listeners >= 0 && s.listeners <= s.maxListeners);
        QCOMPARE(s.usage(), QString::number(s.listeners) + u'/' + QString::number(s.maxListeners));
        QVERIFY(s.bitrate >= 0 && s.bitrate <= 320);
        // The program's station walk relies on these.
        QVERIFY(!s.name.contains(u']'));
        QVERIFY(!s.name.contains("Now Playing: "_L1) && !s.song.contains("Now Playing: "_L1));
        // A song is either absent or has something visible in it; blanks alone are not allowed.
        QVERIFY(s.song.isEmpty() || !s.song.trimmed().isEmpty());
        QCOMPARE(QString::fromLatin1(s.song.toLatin1()), s.song); // streams carry ISO-8859-1
        // Compares addresses: station() must return the very element of the list. This also rules
        // out two stations with the same id.
        QCOMPARE(c.station(s.id), &s);
    }
    QCOMPARE(c.station(1), nullptr);
}

void TestCatalogue::givesEachStreamItsTitles()
{
    const Catalogue &c = Catalogue::builtIn();
    // The first 200 stations stand in for the whole list.
    for (const auto &s : c.stations().mid(0, 200)) {
        const QStringList titles = c.streamTitles(s.id);
        QVERIFY(titles.size() >= 2);
        if (!s.song.isEmpty())
            QCOMPARE(titles.first(), s.song);
        // Neighbouring titles must differ, so that each step to the next one is a real change. A
        // title may still return later in the list.
        for (qsizetype i = 1; i < titles.size(); ++i)
            QVERIFY(titles.at(i) != titles.at(i - 1));
    }
    QVERIFY(c.streamTitles(1).isEmpty());
}

void TestCatalogue::rejectsBrokenText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("unknown keyword") << QByteArray("colour \"red\"\n");
    QTest::newRow("unterminated name") << QByteArray("root \"Rock 10\n");
    // A sub-genre needs a root before it to belong to.
    QTest::newRow("sub-genre first") << QByteArray("sub \"Indie\" 3\n");
    QTest::newRow("count missing") << QByteArray("root \"Rock\"\n");
    QTest::newRow("bracket in a name") << QByteArray("root \"Ro]ck\" 1\n");
    QTest::newRow("alias of nothing") << QByteArray("alias \"X\" \"Y\"\n");
    QTest::newRow("no words for names") << QByteArray("root \"Rock\" 5\n");
    // "Ł" and "ź" lie outside ISO-8859-1, though "ó" is inside it. The text is valid UTF-8, so
    // only the range of the title is at fault.
    QTest::newRow("song beyond ISO-8859-1") << u"title \"Łódź\"\n"_s.toUtf8();
}

void TestCatalogue::rejectsBrokenText()
{
    QFETCH(QByteArray, text);
    QString error;
    const Catalogue c = Catalogue::fromText(text, &error);
    // A failure must both set the message and leave the catalogue empty, with nothing kept from
    // lines read before the error.
    QVERIFY(!error.isEmpty());
    QCOMPARE(c.stationCount(), 0);
    QVERIFY(c.rootGenres().isEmpty());
}

// Runs the tests under QCoreApplication, so no display is needed. The moc output is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
