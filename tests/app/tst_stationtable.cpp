/*
 * Checks how a station list is filtered, ordered and shown, using small in-memory lists and no
 * network. A fixed list of six stations feeds the tests, and results are reduced to lists of
 * ranks, so one comparison covers both which stations remain and their order. Filtering is run
 * through StationFilter and again through ListedStations, and both must give the same ranks. The
 * table and genre models are driven through the ordinary item model calls with Qt's model tester
 * attached. Most cases are data rows fetched by the test function of the same name. Tests that
 * need different stations edit a copy, so the shared list stays the same for all of them.
 */
#include "GenreTreeModel.h"
#include "HtmlText.h"
#include "ListedStations.h"
#include "StationFilter.h"
#include "StationOrder.h"
#include "StationTableModel.h"

#include <QAbstractItemModelTester>
#include <QTest>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

// Builds a station from the fields the tests vary. The rank goes into the address too, so stations
// of different rank have different addresses.
DirectoryEntry entry(int rank, const QString &description, const QString &song, int bitrate)
{
    DirectoryEntry e;
    e.rank = rank;
    e.urlPlaylist = u"http://127.0.0.1/sbin/shoutcast-playlist.pls?rn=%1"_s.arg(rank);
    e.streamDescription = description;
    e.currentSong = song;
    // The same listeners for every station, so an order by listeners is all ties until a test sets
    // other figures.
    e.streamUsage = u"10/100"_s;
    e.bitrate = bitrate;
    return e;
}

// Reads the rows by position, so the ranks come out in the order the rows present, which need not
// be that of the underlying list.
QList<int> ranks(const StationRows &rows)
{
    QList<int> r;
    for (qsizetype row = 0; row < rows.size(); ++row)
        r.append(rows.at(row).rank);
    return r;
}

QList<int> ranks(const QList<DirectoryEntry> &entries)
{
    QList<int> r;
    for (const DirectoryEntry &e : entries)
        r.append(e.rank);
    return r;
}

// Ranks run from 1 in list order, so kStations.at(2) is rank 3. The bit rates sit on both sides of
// each quality bound (128 and 127, 64 and 63), 0 stands for an unknown rate, and "jazz" occurs in
// the name of station 1 but in the song of station 5. Changing an entry changes expected results
// in several tests.
const QList<DirectoryEntry> kStations = {
    entry(1, u"Smooth Jazz FM"_s, u"Miles - So What"_s, 128),
    entry(2, u"Rock Radio"_s, u"Classic ROCK anthem"_s, 127),
    entry(3, u"Talk"_s, u""_s, 64),
    entry(4, u"Lo-fi"_s, u"beats"_s, 63),
    entry(5, u"Unknown rate"_s, u"jazz standards"_s, 0),
    entry(6, u"Hi-fi"_s, u"Caf\u00e9 del Mar"_s, 320),
};

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data is called first to
// fill the table for the test it is named after.
class TestStationTable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void filters_data();
    void filters();
    void filtersFoldEveryScript_data();
    void filtersFoldEveryScript();
    void listedStationsFollowTheFiltersAndTheList();
    void cellsByColumnIdentifier();
    void headerOrder_data();
    void headerOrder();
    void genreTree();
    void entitiesAreDecodedForDisplay_data();
    void entitiesAreDecodedForDisplay();
};

void TestStationTable::filters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("all") << QString() << 0 << QList<int>{1, 2, 3, 4, 5, 6};
    // An unknown bit rate (station 5) passes every quality.
    QTest::newRow("high keeps 128 drops 127") << QString() << 1 << QList<int>{1, 5, 6};
    QTest::newRow("medium keeps 64..127") << QString() << 2 << QList<int>{2, 3, 5};
    QTest::newRow("low keeps 63 and 0") << QString() << 3 << QList<int>{4, 5};
    // A tag outside 0 to 3 matches nothing, not even station 5 with its unknown rate.
    QTest::newRow("other tag empties") << QString() << 4 << QList<int>{};
    QTest::newRow("negative tag empties") << QString() << -1 << QList<int>{};
    QTest::newRow("text any rate, case-insensitive, song too") << u"JAZZ"_s << 0 << QList<int>{1, 5};
    // Both conditions must hold: "jazz" leaves 1 and 5, and tag 3 then drops 1 for its 128.
    QTest::newRow("text and rate") << u"jazz"_s << 3 << QList<int>{5};
    QTest::newRow("song only match") << u"rock anthem"_s << 0 << QList<int>{2};
    QTest::newRow("non-ascii") << u"CAF\u00c9"_s << 0 << QList<int>{6};
    QTest::newRow("accents do not matter") << u"cafe del"_s << 0 << QList<int>{6};
    QTest::newRow("accents in the text do not matter") << u"j\u00e0zz"_s << 0 << QList<int>{1, 5};
    QTest::newRow("no match") << u"polka"_s << 0 << QList<int>{};
    // Station 1 is "Smooth Jazz FM" with the song "Miles - So What". Name and song simply joined
    // by a space would wrongly match here.
    QTest::newRow("not across name and song") << u"fm miles"_s << 0 << QList<int>{};
    // Station 1's song ends in "What" and station 2's name begins with "Rock", so an index that
    // ran stations together without a break would find this text.
    QTest::newRow("not across stations") << u"whatrock"_s << 0 << QList<int>{};
}

void TestStationTable::filters()
{
    QFETCH(QString, text);
    QFETCH(int, tag);
    QFETCH(QList<int>, expected);
    QCOMPARE(ranks(StationFilter::apply(kStations, text, tag)), expected);
    // The directory's table filters through its list's index: the same rows.
    ListedStations listed;
    listed.setStations(kStations);
    // An empty column name leaves the list's own order, so the expected ranks serve for both ways
    // of filtering.
    QCOMPARE(ranks(listed.rows(text, tag, QString(), Qt::AscendingOrder)), expected);
}

// Latin names fold letter by letter, the others through the full Unicode
// folding: both give what the full folding of the whole name gives.
void TestStationTable::filtersFoldEveryScript_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("listed");
    QTest::newRow("sharp s") << u"Stra\u00dfe Radio"_s << u"STRA\u00dfE"_s << true;
    // The name holds a plain e followed by a combining acute, the text a single precomposed
    // letter. They must meet although their lengths differ.
    QTest::newRow("an accent of its own") << u"Cafe\u0301 Noir"_s << u"caf\u00e9 n"_s << true;
    QTest::newRow("Latin Extended") << u"\u0141\u00f3d\u017a Rock"_s << u"\u0142ODZ"_s << true;
    // The stroke of U+0141 is part of the letter, with no Unicode decomposition into L and a mark,
    // so dropping accents does not turn it into l.
    QTest::newRow("a stroke is no accent") << u"\u0141\u00f3d\u017a Rock"_s << u"lodz"_s << false;
    QTest::newRow("tilde and acute") << u"\u00d1and\u00fa FM"_s << u"nandu"_s << true;
    QTest::newRow("Cyrillic") << u"\u0420\u0430\u0434\u0438\u043e \u0420\u043e\u043a"_s << u"\u0420\u041e\u041a"_s << true;
    QTest::newRow("Latin and Greek") << u"Jazz \u0391\u03b8\u03ae\u03bd\u03b1"_s << u"\u03b1\u03b8\u03b7\u03bd\u03b1"_s << true;
    QTest::newRow("Hangul, whose syllables fold to letters") << u"\uc7ac\uc988 FM"_s << u"\uc7ac\uc988"_s << true;
    // The first character takes two UTF-16 units in a QString. Folding must keep the pair whole
    // and still fold the letters after it.
    QTest::newRow("beyond the Basic Multilingual Plane") << u"\U0001D4D9azz"_s << u"\U0001D4D9AZZ"_s << true;
    QTest::newRow("no match across scripts") << u"\u0420\u0430\u0434\u0438\u043e"_s << u"radio"_s << false;
}

void TestStationTable::filtersFoldEveryScript()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(bool, listed);
    // The same name serves once as a description and once as a song, so both fields are put
    // through the folding.
    const QList<DirectoryEntry> stations = {entry(1, name, QString(), 128), entry(2, u"Other"_s, name, 128)};
    const QList<int> expected = listed ? QList<int>{1, 2} : QList<int>{};
    QCOMPARE(ranks(StationFilter::apply(stations, text, 0)), expected);
    ListedStations table;
    table.setStations(stations);
    QCOMPARE(ranks(table.rows(text, 0, QString(), Qt::AscendingOrder)), expected);
}

// One list filtered keystroke by keystroke, its order changed, then replaced.
void TestStationTable::listedStationsFollowTheFiltersAndTheList()
{
    ListedStations listed;
    listed.setStations(kStations);
    // The calls share one object on purpose: whatever it keeps from one call must not spoil the
    // next. The text grows from "j" to "ja", a quality is added, then both are cleared and all six
    // stations must return.
    QCOMPARE(ranks(listed.rows(u"j"_s, 0, QString(), Qt::AscendingOrder)), (QList<int>{1, 5}));
    QCOMPARE(ranks(listed.rows(u"ja"_s, 0, u"description"_s, Qt::DescendingOrder)), (QList<int>{5, 1}));
    QCOMPARE(ranks(listed.rows(u"ja"_s, 3, u"description"_s, Qt::DescendingOrder)), (QList<int>{5}));
    QCOMPARE(ranks(listed.rows(QString(), 0, u"bitrate"_s, Qt::AscendingOrder)), (QList<int>{5, 4, 3, 2, 1, 6}));

    // A copy of stations 4 to 6, so the edit below leaves the shared list alone.
    QList<DirectoryEntry> other = kStations.mid(3);
    other[0].streamDescription = u"Jazz Lo-fi"_s;
    listed.setStations(other);
    // The text "ja" was also asked of the old list. Now station 4 matches by its new name and
    // station 1 is gone; by bit rate 5 (0) comes before 4 (63).
    QCOMPARE(ranks(listed.rows(u"ja"_s, 0, u"bitrate"_s, Qt::AscendingOrder)), (QList<int>{5, 4}));
}

void TestStationTable::cellsByColumnIdentifier()
{
    StationTableModel model;
    // Attached before the entries are set, so it also checks the signals and indexes around each
    // change of contents and reports a broken model rule as a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setEntries(kStations);
    QCOMPARE(model.rowCount(), 6);
    QCOMPARE(model.headerData(0, Qt::Horizontal, StationTableModel::ColumnIdentifierRole).toString(), u"description"_s);
    QCOMPARE(model.headerData(1, Qt::Horizontal, StationTableModel::ColumnIdentifierRole).toString(), u"listeners"_s);
    QCOMPARE(model.headerData(2, Qt::Horizontal, StationTableModel::ColumnIdentifierRole).toString(), u"bitrate"_s);
    QCOMPARE(model.data(model.index(0, 0), Qt::DisplayRole).toString(), u"Smooth Jazz FM\nMiles - So What"_s);
    // Without a song or details the line break stays, so the cell still has two lines.
    QCOMPARE(model.data(model.index(2, 0), Qt::DisplayRole).toString(), u"Talk\n"_s);
    DirectoryEntry noSong = kStations.at(2);
    noSong.details = u"jazz, smooth \u00b7 Germany \u00b7 MP3"_s;
    // With no song, the station's details take the second line.
    QCOMPARE(StationTableModel::cellText(noSong, u"description"_s), u"Talk\njazz, smooth \u00b7 Germany \u00b7 MP3"_s);
    QCOMPARE(model.data(model.index(0, 1), Qt::DisplayRole).toString(), u"10/100"_s);
    QCOMPARE(model.data(model.index(4, 2), Qt::DisplayRole).toString(), QString()); // unknown: nothing
    // The text of the cell is "0" for an unknown rate, while the model above displays nothing for
    // the same station.
    QCOMPARE(StationTableModel::cellText(kStations.at(4), u"bitrate"_s), u"0"_s);
    QCOMPARE(model.data(model.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
    QCOMPARE(model.data(model.index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
    QCOMPARE(model.data(model.index(0, 0), Qt::FontRole).value<QFont>().pointSize(), 11);
    // An unknown column gives a null string, not merely an empty one; isNull tells the two apart.
    QVERIFY(StationTableModel::cellText(kStations.first(), u"other"_s).isNull());
    model.setEntries({});
    QCOMPARE(model.rowCount(), 0);
}

void TestStationTable::headerOrder_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QList<int>>("expected");
    const int up = Qt::AscendingOrder;
    const int down = Qt::DescendingOrder;
    QTest::newRow("name, as shown") << u"description"_s << up << QList<int>{3, 6, 4, 2, 1, 5};
    QTest::newRow("name, reversed") << u"description"_s << down << QList<int>{5, 1, 2, 4, 6, 3};
    // Counts compare as numbers: 1200, 300, 20. As text, "300" would come first. Stations 4, 5 and
    // 6 tie at 10 and keep their list order even when descending.
    QTest::newRow("listeners, most first") << u"listeners"_s << down << QList<int>{2, 1, 3, 4, 5, 6};
    QTest::newRow("bit rate") << u"bitrate"_s << up << QList<int>{5, 4, 3, 2, 1, 6};
    QTest::newRow("no column: the directory's order") << QString() << up << QList<int>{1, 2, 3, 4, 5, 6};
}

void TestStationTable::headerOrder()
{
    QFETCH(QString, column);
    QFETCH(int, order);
    QFETCH(QList<int>, expected);
    QList<DirectoryEntry> stations = kStations;
    stations[1].streamUsage = u"1200/2000"_s; // more listeners, and more digits
    stations[0].streamUsage = u"300/500"_s;
    stations[2].streamUsage = u"20/100"_s;
    // By plain character codes a small l sorts after the capital U of "Unknown rate"; the expected
    // order has station 4 before Rock Radio.
    stations[3].streamDescription = u"lo-Fi"_s; // letter case does not matter
    stations[2].streamDescription = u"&#201;cho &amp; Talk"_s; // sorted as shown: "Écho & Talk"
    // The sort yields positions into the list instead of a sorted list; StationRows reads the
    // stations through them.
    QCOMPARE(ranks(StationRows(stations, StationOrder::positions(stations, column, Qt::SortOrder(order)))), expected);
}

void TestStationTable::genreTree()
{
    GenreTreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);
    model.setGenres({{u"Blues"_s, {}}, {u"Jazz"_s, {u"Acid Jazz"_s, u"Bebop"_s}}});
    const QModelIndex blues = model.index(0, 0);
    const QModelIndex jazz = model.index(1, 0);
    QVERIFY(!model.hasChildren(blues)); // no arrow without sub-genres
    QVERIFY(model.hasChildren(jazz));
    QCOMPARE(model.rowCount(blues), 0);
    QCOMPARE(model.rowCount(jazz), 2);
    const QModelIndex bebop = model.index(1, 0, jazz);
    QCOMPARE(model.data(bebop, Qt::DisplayRole).toString(), u"Bebop"_s);
    // Index equality compares row, column, internal id and model, so parent() must rebuild exactly
    // the index that index() gave for Jazz.
    QCOMPARE(model.parent(bebop), jazz);
    QVERIFY(!model.hasChildren(bebop));
    QCOMPARE(model.genreText(jazz), u"Jazz"_s);
    QCOMPARE(model.genreText(bebop), u"Bebop"_s);
}

void TestStationTable::entitiesAreDecodedForDisplay_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("shown");
    QTest::newRow("named") << u"Tom &amp; Jerry &lt;live&gt; &quot;x&quot;"_s << u"Tom & Jerry <live> \"x\""_s;
    // 128512 is 0x1F600, beyond 16 bits, so the decoder must write it as the surrogate pair D83D
    // DE00.
    QTest::newRow("numeric") << u"&#233;t&#xE9; &#128512;"_s << u"\u00e9t\u00e9 \U0001F600"_s;
    // What cannot be decoded stays as written: an unknown name, an ampersand without an entity,
    // and D800, which is half a surrogate pair and no character.
    QTest::newRow("unknown and bare") << u"AT&T &bogus; &#xD800; a & b &"_s << u"AT&T &bogus; &#xD800; a & b &"_s;
    // Decoding is a single pass: the "&amp;" it produces is not decoded again.
    QTest::newRow("double escaped once") << u"&amp;amp;"_s << u"&amp;"_s;
    QTest::newRow("markup stays text") << u"&lt;img src=x&gt; &lt;b&gt;bold&lt;/b&gt;"_s
                                       << u"<img src=x> <b>bold</b>"_s;
}

void TestStationTable::entitiesAreDecodedForDisplay()
{
    QFETCH(QString, raw);
    QFETCH(QString, shown);
    QCOMPARE(HtmlText::decodeEntities(raw), shown);
    StationTableModel model;
    model.setEntries({entry(1, raw, u"song"_s, 1)});
    QCOMPARE(model.data(model.index(0, 0), Qt::DisplayRole).toString(), shown + u"\nsong"_s);
    // The tool tip shows the text itself, whatever markup it holds.
    QTextDocument toolTip;
    // Parsing the tool tip as HTML and reading back its plain text shows what a user would see.
    // Unescaped, the "<b>" of the markup row would vanish as a tag, and a bare line break would
    // collapse into a space.
    toolTip.setHtml(model.data(model.index(0, 0), Qt::ToolTipRole).toString());
    QCOMPARE(toolTip.toPlainText(), shown + u"\nsong"_s);
}

// Supplies main() with the application object that fonts and text documents need. The include
// after it is required because the Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(TestStationTable)
#include "tst_stationtable.moc"
