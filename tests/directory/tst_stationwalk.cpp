/*
 * Checks the two readers of a result page: StationWalk::walk, which turns the lines of the page
 * into directory entries, and PageCount::read, which finds how many pages there are. The walk rows
 * start from one well-formed block of lines and change, drop or repeat single lines, so each row
 * shows one rule of the format. A last walk test goes the other way and reads back pages generated
 * from known stations. Both readers get plain text here, so no server is involved.
 */
#include "PageCount.h"
#include "ResultPageText.h"
#include "StationWalk.h"

#include <QTest>

#include <climits>

using namespace Qt::StringLiterals;

namespace {

// The page holds links without a host; this is put in front of them to form urlPlaylist.
const QString kBase = u"http://dir.test"_s;

DirectoryEntry makeEntry(int rank, const QString &link, const QString &description,
                         const QString &song, const QString &usage, int bitrate)
{
    DirectoryEntry e;
    e.rank = rank;
    e.urlPlaylist = kBase + link;
    e.streamDescription = description;
    e.currentSong = song;
    e.streamUsage = usage;
    e.bitrate = bitrate;
    return e;
}

// Position matters: link, filler, description, song, filler, usage, filler, bit rate. The rows
// below address these lines by index, so a line added here shifts them all.
const QStringList kSpecBlock = {
    u"<a href=/sbin/shoutcast-playlist.pls?id=42 target=x>"_s, u"x"_s,
    u"<b>[Jazz] CLUSTER Smooth Radio</b>"_s, u"<i>Now Playing: Song A</i>"_s, u"y"_s,
    u"<td>12/50</td>"_s, u"z"_s, u"<td>128</td>"_s};

QString joined(const QStringList &lines)
{
    return lines.join(u'\n');
}

} // namespace

class TestStationWalk : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void walk_data();
    void walk();
    void generatedPagesWalkBackToTheirStations();
    void pageCount_data();
    void pageCount();
};

void TestStationWalk::walk_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<DirectoryEntry>>("expected");

    const DirectoryEntry smooth = makeEntry(1, u"/sbin/shoutcast-playlist.pls?id=42"_s,
                                            u"Smooth Radio"_s, u"Song A"_s, u"12/50"_s, 128);
    DirectoryEntry noSong = smooth;
    noSong.currentSong.clear();

    QTest::newRow("block with a song") << joined(kSpecBlock) << QList<DirectoryEntry>{smooth};

    // A block without a song is seven lines long, not eight. With the filler line left in, the
    // usage would be looked for one line too early.
    QStringList withoutSong = kSpecBlock;
    withoutSong[3] = u"<i></i>"_s;
    withoutSong.removeAt(4); // the line 'y' goes with the song
    QTest::newRow("block without a song") << joined(withoutSong) << QList<DirectoryEntry>{noSong};

    QStringList noBracket = kSpecBlock;
    // Without a bracketed genre the text after CLUSTER is the description. Entities stay escaped
    // in it: &amp; is not turned into &.
    noBracket[2] = u"<b>CLUSTER Plain &amp; Simple</b>"_s;
    DirectoryEntry plain = smooth;
    plain.streamDescription = u"Plain &amp; Simple"_s;
    QTest::newRow("description without bracket") << joined(noBracket) << QList<DirectoryEntry>{plain};

    QStringList noDigits = kSpecBlock;
    // A rate that cannot be read gives 0 and does not cost the station its entry.
    noDigits[7] = u"<td>n/a</td>"_s;
    DirectoryEntry zero = smooth;
    zero.bitrate = 0;
    QTest::newRow("bit rate without digits") << joined(noDigits) << QList<DirectoryEntry>{zero};

    QStringList crlf;
    // With Windows line ends each line still carries a carriage return after the split at line
    // feeds; it must not end up in any field.
    for (const QString &line : kSpecBlock)
        crlf.append(line + u'\r');
    QTest::newRow("carriage returns") << joined(crlf) << QList<DirectoryEntry>{smooth};

    // The rank is the position among the stations found, counted from 1, not a number read from
    // the page. Lines before and between the blocks do not count.
    DirectoryEntry second = noSong;
    second.rank = 2;
    QTest::newRow("two blocks ranked in text order")
        << joined(QStringList{u"<html>"_s} + kSpecBlock + QStringList{u"junk"_s} + withoutSong)
        << QList<DirectoryEntry>{smooth, second};

    QStringList linkInsideBlock = kSpecBlock;
    linkInsideBlock[1] = u"/sbin/shoutcast-playlist.pls?id=7"_s; // passed over, not a station
    QTest::newRow("link on a line the block consumes") << joined(linkInsideBlock)
                                                       << QList<DirectoryEntry>{smooth};

    // The address ends at the closing quote, so nothing of the link text gets into urlPlaylist. In
    // the standard block it ends at the blank before target.
    QTest::newRow("link stops at upper case and blank")
        << joined(QStringList{u"<a href=\"/sbin/shoutcast-playlist.pls?rn=5&file=a.pls\">Tune in</a>"_s}
                  + kSpecBlock.mid(1))
        << QList<DirectoryEntry>{makeEntry(1, u"/sbin/shoutcast-playlist.pls?rn=5&file=a.pls"_s,
                                           u"Smooth Radio"_s, u"Song A"_s, u"12/50"_s, 128)};

    // A block cut off by the end of the text is dropped; the ones before stay.
    QTest::newRow("cut after the link") << joined(kSpecBlock + kSpecBlock.mid(0, 1))
                                        << QList<DirectoryEntry>{smooth};
    // Three lines: link, filler and description are there, but nothing tells yet whether a song
    // follows.
    QTest::newRow("cut before the song line") << joined(kSpecBlock + kSpecBlock.mid(0, 3))
                                              << QList<DirectoryEntry>{smooth};
    // Seven of eight lines, so only the bit rate is missing, and still no partial entry may come
    // out.
    QTest::newRow("cut before the bit rate") << joined(kSpecBlock + kSpecBlock.mid(0, 7))
                                             << QList<DirectoryEntry>{smooth};
    // The short form has seven lines, so six again stop just before the bit rate.
    QTest::newRow("cut without a song") << joined(kSpecBlock + withoutSong.mid(0, 6))
                                        << QList<DirectoryEntry>{smooth};
    // The final line feed is not needed to end a block, and it must not add anything either.
    QTest::newRow("complete block at the very end") << joined(kSpecBlock) + u'\n'
                                                    << QList<DirectoryEntry>{smooth};

    QTest::newRow("no station") << u"<html>\nno links here\n</html>"_s << QList<DirectoryEntry>{};
    QTest::newRow("empty text") << QString() << QList<DirectoryEntry>{};
}

void TestStationWalk::walk()
{
    QFETCH(QString, text);
    QFETCH(QList<DirectoryEntry>, expected);
    const QList<DirectoryEntry> got = StationWalk::walk(text, kBase);
    // QCOMPARE leaves the function on a mismatch, so the loop runs only with equal sizes and at(i)
    // stays in range for both lists.
    QCOMPARE(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i)
        QCOMPARE(got.at(i), expected.at(i));
}

void TestStationWalk::generatedPagesWalkBackToTheirStations()
{
    // Gathers what could upset the walk in one station: letters beyond ASCII, escaped angle
    // brackets, quotes, a tag inside the song and the word CLUSTER before the name.
    ResultPageText::Station special;
    special.id = 9;
    special.genre = u"Rock"_s;
    special.name = u"CLUSTER Caf\u00e9 \u00d6sterreich &lt;live&gt; &amp; more"_s;
    special.song = u"M\u00f6tley - \"Kickstart\" 'n' <b>roll</b>"_s;
    special.usage = u"3/10"_s;
    special.bitrate = 320;
    // The special station goes last, after the 25 plain ones, so expected.last() below is its
    // entry.
    const auto stations = ResultPageText::stations(u"Jazz"_s, 100, 25) + QList{special};
    const QString text = ResultPageText::page(stations, 1, 1);
    QList<DirectoryEntry> expected = ResultPageText::entries(stations, kBase);
    // The walk cleans tags out of the song.
    expected.last().currentSong = u"M\u00f6tley - \"Kickstart\" 'n' roll"_s;
    // CLUSTER is dropped, while the escaped &lt;live&gt; is text, not a tag, and stays as written.
    expected.last().streamDescription = u"Caf\u00e9 \u00d6sterreich &lt;live&gt; &amp; more"_s;
    const QList<DirectoryEntry> got = StationWalk::walk(text, kBase);
    QCOMPARE(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i)
        QCOMPARE(got.at(i), expected.at(i));
}

void TestStationWalk::pageCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    QTest::newRow("two digits") << u"<td>Page 1 of 12 &nbsp;| <a>next</a></td>"_s << 12;
    QTest::newRow("one digit, more after") << u"Page 1 of 5 &nbsp;|"_s << 5;
    QTest::newRow("three digits read whole") << u"<td>Page 1 of 123 &nbsp;| next</td>"_s << 123;
    QTest::newRow("five digits") << u"Page 1 of 40000</td>"_s << 40000;
    QTest::newRow("one digit ending the line") << u"x\nPage 1 of 5\ny"_s << 5;
    // The carriage return ends the number just as a blank or a tag does.
    QTest::newRow("carriage return") << u"Page 1 of 7\r\n"_s << 7;
    QTest::newRow("single page") << u"Page 1 of 1 &nbsp;|"_s << 1;
    QTest::newRow("entity before the number") << u"Page &nbsp;1 of 12 x"_s << 12;
    QTest::newRow("first matching line wins") << u"a\nPage 1 of 3 |\nPage 1 of 9 |"_s << 3;
    // The count is the number after the first ' of ', so the result is 3 and not the 250 later on
    // the line.
    QTest::newRow("greedy to the last ' of '") << u"Page 1 of 3 (20 of 250 shown)"_s << 3;
    // 0 means that no count was found, and the same value stands for a count that is cut off or
    // not a number.
    QTest::newRow("no count") << u"<html>\nno pages\n</html>"_s << 0;
    QTest::newRow("nothing after ' of '") << u"Page 1 of "_s << 0;
    QTest::newRow("not a number") << u"Page 1 of many"_s << 0;
    // A number too large for an int stops at INT_MAX and does not wrap round to a small or
    // negative one.
    QTest::newRow("saturates") << u"Page 1 of 99999999999999 |"_s << INT_MAX;
    QTest::newRow("empty") << QString() << 0;
}

void TestStationWalk::pageCount()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(PageCount::read(text), expected);
}

QTEST_GUILESS_MAIN(TestStationWalk)
#include "tst_stationwalk.moc"
