/*
 * Runs the string helpers of NSStringEx against tables of input and expected text. The helpers
 * that take one string and return one share a single table, whose first column is a pointer to the
 * function to call, so a new case is one more row. The yes-or-no checks, the genre names and the
 * number reading have slots of their own, since their signatures or tables differ.
 */
#include "NSStringEx.h"

#include <QTest>

using namespace Qt::StringLiterals;

using namespace NSStringEx;

class TestNSStringEx : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void transforms_data();
    void transforms();
    void flags_data();
    void flags();
    void validGenreTable();
    void intValueReading_data();
    void intValueReading();
};

using Transform = QString (*)(const QString &);
// QTest carries table cells as QVariant, so the function pointer type has to be known to the
// meta-type system before it can be a column.
Q_DECLARE_METATYPE(Transform)

void TestNSStringEx::transforms_data()
{
    QTest::addColumn<Transform>("op");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    // Input and result are read as UTF-8, so the byte escapes in the rows below stand for real
    // characters: \xc3\xa9 is é.
    auto row = [](const char *name, Transform op, const char *in, const char *out) {
        QTest::newRow(name) << op << QString::fromUtf8(in) << QString::fromUtf8(out);
    };
    row("currentSong", trimCurrentSong, "Now Playing: Song", "Song");
    // Everything up to and including the first prefix goes, even text before it; a second prefix
    // stays as part of the title.
    row("currentSong first only", trimCurrentSong, "x Now Playing: a Now Playing: b", "a Now Playing: b");
    row("currentSong case", trimCurrentSong, "Now playing: Song", "Now playing: Song");
    // The tags have to go first: only then does the text read "Now Playing: Song", with the prefix
    // in one piece.
    row("html tags then prefix", trimHTML, "<b>Now Playing:</b> Song", "Song");
    row("html stray >", trimHTML, "a > b", "a");
    // A tag that is never closed takes the rest of the text with it, and the blank before it is
    // trimmed.
    row("html unclosed <", trimHTML, "ab <i x", "ab");
    row("html first nbsp only", trimHTML, "<a>x&nbsp;y&nbsp;z</a>", "xy&nbsp;z");
    row("html only tags", trimHTML, "<td><b></b></td>", "");
    row("html trims", trimHTML, "  <b> Jazz </b>\r", "Jazz");
    row("html non-ascii", trimHTML, "<b>Caf\xc3\xa9 &amp; Bar</b>", "Caf\xc3\xa9 &amp; Bar");
    row("cluster", trimCluster, "CLUSTER Radio X", "Radio X");
    row("cluster middle", trimCluster, "Radio CLUSTER X", "Radio X");
    row("cluster case", trimCluster, "cluster Radio X", "cluster Radio X");
    // The cut is made after the first closing bracket, so the later one stays, and so does the
    // blank that follows the cut.
    row("brackets", trimBrackets, "<b>[Jazz] Smooth]", " Smooth]");
    row("brackets none", trimBrackets, "Smooth", "Smooth");
    row("quotes first only", trimQuotes, "a\"b\"c", "ab\"c");
    row("nbsp", trimNBSP, "Page&nbsp;1", "Page1");
    row("listeners", trimListeners, "Listeners - 1234", "1234");
    row("servers", trimServers, "Servers - 56", "56");
    row("subgenre", trimSubGenre, "- Acoustic Blues", "Acoustic Blues");
    row("subgenre middle", trimSubGenre, "Rock - Classic", "Classic");
    row("subgenre none", trimSubGenre, "Blues", "Blues");
    row("escape spaces", escapeSpaceInURL, "a b  c", "a%20b%20%20c");
    row("escape empty", escapeSpaceInURL, "", "");
    row("tune url", trimTuneURL, "File1=http://10.0.0.5:80/x?a=b", "http://10.0.0.5:80/x?a=b");
    row("tune url none", trimTuneURL, "no equals", "no equals");
    row("hyper to icy", hyperToIcy, "http://10.0.0.5:80", "icy://10.0.0.5:80");
    row("hyper to icy none", hyperToIcy, "nocolon", "nocolon");
    // A bare host and port gets a closing slash, while the next row, which already has a path,
    // gets none.
    row("icy to hyper host port", icyToHyper, "icy://10.0.0.5:80", "http://10.0.0.5:80/");
    row("icy to hyper path", icyToHyper, "icy://10.0.0.5:80/live", "http://10.0.0.5:80/live");
    row("icy to hyper trailing slash", icyToHyper, "icy://10.0.0.5:80/", "http://10.0.0.5:80//");
    row("icy to hyper plain", icyToHyper, "plain", "plain");
    // The last three bytes are U+2003, an em space: trimming covers Unicode blanks too, but leaves
    // the one between the letters.
    row("whitespace", trimWhitespace, "\t a b \r\n\xe2\x80\x83", "a b");
}

void TestNSStringEx::transforms()
{
    QFETCH(Transform, op);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(op(input), expected);
}

void TestNSStringEx::flags_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("t");
    QTest::addColumn<bool>("contains");
    QTest::addColumn<bool>("root");
    QTest::newRow("sub-genre") << u"- Blues"_s << u""_s << true << false;
    QTest::newRow("root") << u"Blues"_s << u"blu"_s << true << true;
    // A sub-genre is marked by a dash and a blank together. The dash alone leaves the name a root
    // genre, as does the lone dash in the next row.
    QTest::newRow("dash no blank") << u"-Blues"_s << u"x"_s << false << true;
    QTest::newRow("short") << u"-"_s << u""_s << true << true;
    QTest::newRow("empty both") << u""_s << u""_s << true << true;
    QTest::newRow("case-insensitive") << u"Classic rock"_s << u"ROCK"_s << true << true;
}

void TestNSStringEx::flags()
{
    QFETCH(QString, s);
    QFETCH(QString, t);
    QFETCH(bool, contains);
    QFETCH(bool, root);
    QCOMPARE(containsString(s, t), contains);
    QCOMPARE(isRootGenre(s), root);
}

void TestNSStringEx::validGenreTable()
{
    QCOMPARE(validGenre(u"Hip-Hop/Rap"_s), u"Hip%20Hop"_s);
    QCOMPARE(validGenre(u"Top 40"_s), u"Top%2040"_s);
    QCOMPARE(validGenre(u"R&B/Soul"_s), u"R%26B/Soul"_s);
    // The lookup takes the name exactly as given: with the leading blank it becomes Reggae,
    // without it the name passes through unchanged below.
    QCOMPARE(validGenre(u" Reggae/Island"_s), u"Reggae"_s);
    QCOMPARE(validGenre(u"The '80s"_s), u"80s"_s);
    QCOMPARE(validGenre(u"Film/Show"_s), u"Film"_s);
    QCOMPARE(validGenre(u"Reggae/Island"_s), u"Reggae/Island"_s);
    QCOMPARE(validGenre(u"dance/house"_s), u"dance/house"_s);
    QCOMPARE(validGenre(u"Jazz"_s), u"Jazz"_s);
}

void TestNSStringEx::intValueReading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << u"128"_s << 128;
    // Leading blanks are skipped and reading stops at the first character that is no digit, so 12
    // remains.
    QTest::newRow("leading blank") << u" 12x"_s << 12;
    QTest::newRow("sign") << u"-5"_s << -5;
    QTest::newRow("none") << u"abc"_s << 0;
    QTest::newRow("empty") << u""_s << 0;
    // A number too large for int stops at INT_MAX and does not wrap round.
    QTest::newRow("huge") << u"99999999999999"_s << INT_MAX;
}

void TestNSStringEx::intValueReading()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(intValue(text), value);
}

QTEST_APPLESS_MAIN(TestNSStringEx)
#include "tst_nsstringex.moc"
