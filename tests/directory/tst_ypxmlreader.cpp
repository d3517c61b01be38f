/*
 * Checks how a directory of streams in XML becomes a list of stations, from the bottom up:
 * cleaning of single fields, the byte filter that runs ahead of the parser, then whole files
 * through YpXmlReader. The tests are tables of input and expected output, and small helpers build
 * the entries and the stations they should yield. Files are read in several chunk sizes and in
 * both reading modes, which must agree on stations, completeness and error. Stations read before a
 * flaw are kept, and the result is then marked incomplete.
 */
#include "YpByteFilter.h"
#include "YpFields.h"
#include "YpXmlReader.h"

#include <QTest>

using namespace Qt::StringLiterals;

// For failure messages.
char *toString(const IcecastStation &s)
{
    // Qt Test finds this overload by the argument's type and frees the returned string, so it must
    // be allocated as QTest::toString() does. The bar between genre words tells "hard rock" as one
    // word from "hard" and "rock".
    return QTest::toString(QStringList{s.name, s.listenUrl, s.serverType, QString::number(s.bitrate), s.genre,
                                       s.genreWords.join(u'|'), s.currentSong}
                               .join(u" ; "_s));
}

namespace {

using Stations = QList<IcecastStation>;

// words: the genre's words as the reader is to give them.
IcecastStation station(const QString &name, const QString &url, const QString &type = u"audio/mpeg"_s,
                       int bitrate = 128, const QString &genre = u"rock"_s,
                       const QStringList &words = {u"rock"_s}, const QString &song = QString())
{
    // The defaults above mirror those of entry(), so a plain entry needs only its name and address
    // here. The braces follow the member order of IcecastStation.
    return {name, url, type, bitrate, genre, words, song};
}

QByteArray entry(const QByteArray &name, const QByteArray &url, const QByteArray &bitrate = "128",
                 const QByteArray &genre = "rock", const QByteArray &song = "")
{
    // Values go in as raw bytes without escaping. Callers write &amp; themselves, and can equally
    // place broken markup or stray bytes in a field.
    return "<entry>\n<server_name>" + name + "</server_name>\n<listen_url>" + url
        + "</listen_url>\n<server_type>audio/mpeg</server_type>\n<bitrate>" + bitrate
        + "</bitrate>\n<channels>0</channels>\n<samplerate>0</samplerate>\n<genre>" + genre
        + "</genre>\n<current_song>" + song + "</current_song>\n</entry>\n";
}

QByteArray directory(const QByteArray &entries)
{
    // The declaration must be the very first bytes of the file; one of the rows below puts blanks
    // before it to see it refused.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<directory>\n" + entries + "</directory>\n";
}

// Feeds the bytes in chunks of this size (0: all at once).
YpXmlReader::Result readInChunks(const QByteArray &bytes, qsizetype chunk,
                                 YpXmlReader::Reading reading = YpXmlReader::Reading::PlainShapeFirst)
{
    YpXmlReader reader(reading);
    // Handled apart because a step of 0 would never advance the loop.
    if (chunk == 0) {
        reader.addData(bytes);
    } else {
        // The last piece is cut to what is left: 10 bytes in chunks of 7 go in as 7 and 3.
        for (qsizetype i = 0; i < bytes.size(); i += chunk)
            reader.addData(QByteArrayView(bytes).sliced(i, qMin(chunk, bytes.size() - i)));
    }
    // Tells the reader that no more bytes follow; the results are taken only after this.
    reader.finish();
    return {reader.takeStations(), reader.isComplete(), reader.errorString()};
}

const QByteArray kA = entry("Alpha FM", "http://a.example:8000/live");
// The address holds &amp; as XML demands, so the station is expected with a bare &.
const QByteArray kB = entry("Beta", "http://b.example/stream?yp=6&amp;x=1", "64", "jazz");
const QByteArray kC = entry("Gamma", "https://c.example/c.ogg", "320", "pop");

} // namespace

class TestYpXmlReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanText_data();
    void cleanText();
    void bitrate_data();
    void bitrate();
    void genreWords_data();
    void genreWords();
    void byteFilter_data();
    void byteFilter();
    void files_data();
    void files();
    void longRunWithoutTagEndStopsReading();
};

void TestYpXmlReader::cleanText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clean");
    QTest::newRow("plain") << u"Radio One"_s << u"Radio One"_s;
    // The text as it stands after XML parsing has removed one level of escaping from a name that
    // was escaped twice.
    QTest::newRow("escaped twice") << u"Tom &amp; Jerry&#039;s &lt;Live&gt;"_s << u"Tom & Jerry's <Live>"_s;
    // A single pass: &amp;amp; becomes &amp; and is not decoded again to &.
    QTest::newRow("decoded once more only") << u"&amp;amp;"_s << u"&amp;"_s;
    // &T; looks like an entity but names none, so it stays as written.
    QTest::newRow("not an entity") << u"AT&T; R&B"_s << u"AT&T; R&B"_s;
    // Tabs, line ends and no-break spaces count as blanks; runs become one blank and the ends are
    // trimmed.
    QTest::newRow("blanks collapsed") << u"  Radio \t\n One  \u00a0"_s << u"Radio One"_s;
    QTest::newRow("no-break space entity") << u"Radio&nbsp;&nbsp;One"_s << u"Radio One"_s;
    // Dropped without leaving a blank, so the halves of a word join up again.
    QTest::newRow("control characters dropped") << u"\u0001Ra\u007fdio\u0086 One\u009f"_s << u"Radio One"_s;
    // Shows the order of steps: references are decoded first, or the control character that &#127;
    // stands for would survive.
    QTest::newRow("control by reference") << u"A&#127;B"_s << u"AB"_s;
    QTest::newRow("only blanks") << u" \t "_s << QString();
    QTest::newRow("letters beyond ASCII") << u"Ñandú Øresund"_s << u"Ñandú Øresund"_s;
}

void TestYpXmlReader::cleanText()
{
    QFETCH(QString, text);
    QFETCH(QString, clean);
    QCOMPARE(YpFields::cleanText(text), clean);
}

void TestYpXmlReader::bitrate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kbps");
    QTest::newRow("kbit/s") << u"128"_s << 128;
    // From 1000 upwards the number is taken as bit/s and divided by 1000, remainder dropped:
    // 320525 gives 320, 33314 gives 33. The rows for 1000 and 999 mark the border.
    QTest::newRow("bit/s") << u"128000"_s << 128;
    QTest::newRow("odd bit/s") << u"320525"_s << 320;
    QTest::newRow("small bit/s") << u"33314"_s << 33;
    QTest::newRow("exactly 1000") << u"1000"_s << 1;
    QTest::newRow("just under 1000") << u"999"_s << 999;
    QTest::newRow("suffix") << u"64k"_s << 64;
    // Reading stops at the first character that is not a digit, so a range gives its lower end and
    // "64k" gives 64.
    QTest::newRow("range") << u"128-320"_s << 128;
    QTest::newRow("blanks around") << u" 96 "_s << 96;
    // Text that does not begin with a number gives 0, even when digits follow later.
    QTest::newRow("quality") << u"Quality 4,00"_s << 0;
    QTest::newRow("negative quality") << u"Quality -2,00"_s << 0;
    QTest::newRow("vbr") << u"vbr"_s << 0;
    QTest::newRow("stream header junk") << u"ice-audio-info: ice-sampl"_s << 0;
    QTest::newRow("minus") << u"-2"_s << 0;
    QTest::newRow("zero") << u"0"_s << 0;
    QTest::newRow("empty") << QString() << 0;
    // Twenty digits, more than a 64-bit integer holds: the result is 0, not a wrapped number.
    QTest::newRow("absurd") << u"99999999999999999999"_s << 0;
}

void TestYpXmlReader::bitrate()
{
    QFETCH(QString, text);
    QFETCH(int, kbps);
    QCOMPARE(YpFields::bitrate(text), kbps);
}

void TestYpXmlReader::genreWords_data()
{
    QTest::addColumn<QString>("genre");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("blanks") << u"rock pop jazz"_s << QStringList{u"rock"_s, u"pop"_s, u"jazz"_s};
    QTest::newRow("commas, any case") << u"Rock,Dance,hiphop"_s << QStringList{u"rock"_s, u"dance"_s, u"hiphop"_s};
    QTest::newRow("commas and blanks") << u"World, Folk, Armenian"_s
                                       << QStringList{u"world"_s, u"folk"_s, u"armenian"_s};
    QTest::newRow("slashes") << u"Electronic/Dance/House"_s
                             << QStringList{u"electronic"_s, u"dance"_s, u"house"_s};
    // Repeats are found regardless of case, and the first place in the text decides the order.
    QTest::newRow("each once") << u"Rock ROCK rock/Pop"_s << QStringList{u"rock"_s, u"pop"_s};
    QTest::newRow("beyond ASCII") << u"FRANÇAIS Türkçe"_s << QStringList{u"français"_s, u"türkçe"_s};
    QTest::newRow("other marks stay") << u"r&b hip-hop 80s"_s << QStringList{u"r&b"_s, u"hip-hop"_s, u"80s"_s};
    // "24/7" splits at the slash into two bare numbers, which are dropped like 2000; "80s" stays
    // because of its letter.
    QTest::newRow("joining words and bare numbers dropped")
        << u"Rock and Jazz of the 2000 24/7 & 80s"_s << QStringList{u"rock"_s, u"jazz"_s, u"80s"_s};
    QTest::newRow("words any station writes dropped") << u"Best New Music Radio, Jazz"_s << QStringList{u"jazz"_s};
    // Known genres are matched before single words are weeded out, so "top 40" keeps its number
    // and "drum and bass" its "and". No comma is needed between two of them: "Smooth Jazz Old
    // School" gives both.
    QTest::newRow("genres of more words kept whole")
        << u"Hard Rock, Top 40, Drum and Bass, Smooth Jazz Old School"_s
        << QStringList{u"hard rock"_s, u"top 40"_s, u"drum and bass"_s, u"smooth jazz"_s, u"old school"_s};
    // Variants are brought to one spelling before repeats are removed, so the two ways of writing
    // drum and bass give one word. Semicolons and bars separate as commas do.
    QTest::newRow("spellings of one genre") << u"Drum & Bass; drum n bass | Hip Hop R and B"_s
                                            << QStringList{u"drum and bass"_s, u"hip-hop"_s, u"r&b"_s};
    // Words of a genre are also recognised when swapped, and "prog" is taken as "progressive".
    QTest::newRow("genres of more words in another order")
        << u"rock hard jazz smooth 40 top rock prog"_s
        << QStringList{u"hard rock"_s, u"smooth jazz"_s, u"top 40"_s, u"progressive rock"_s};
    QTest::newRow("in another order, without the joining word")
        << u"r hop b hip roll rock"_s << QStringList{u"r&b"_s, u"hip-hop"_s, u"rock and roll"_s};
    // Matches in written order go first: "classic rock" takes the second "rock", which leaves the
    // first one to pair with "hard". The result still follows the order of the text.
    QTest::newRow("in order first, each word in one genre")
        << u"rock hard classic rock"_s << QStringList{u"hard rock"_s, u"classic rock"_s};
    // The only "rock" goes to "hard rock", so "classic" finds no partner and stands alone.
    QTest::newRow("a word left of a genre stays a word")
        << u"rock hard classic"_s << QStringList{u"hard rock"_s, u"classic"_s};
    // Words on either side of a separator are not joined. "40", cut off from "Top", is then a bare
    // number and is dropped.
    QTest::newRow("not across a comma or a slash") << u"Hard, Rock / Top/40"_s
                                                   << QStringList{u"hard"_s, u"rock"_s, u"top"_s};
    QTest::newRow("only separators") << u" ,/ , "_s << QStringList();
    QTest::newRow("empty") << QString() << QStringList();
}

void TestYpXmlReader::genreWords()
{
    QFETCH(QString, genre);
    QFETCH(QStringList, words);
    QCOMPARE(YpFields::genreWords(genre), words);
}

void TestYpXmlReader::byteFilter_data()
{
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QByteArray>("out");
    // U+FFFD, the replacement character, in UTF-8.
    const QByteArray fffd = "\xEF\xBF\xBD";
    QTest::newRow("plain") << QByteArray("<a>b</a>\t\r\n") << QByteArray("<a>b</a>\t\r\n");
    // The literal is split because a hex escape takes in every hex digit that follows, and b is
    // one. Byte 0x7f is kept at this stage; cleanText() drops it later.
    QTest::newRow("control bytes dropped") << QByteArray("a\x01" "b\x1f\x7f") << QByteArray("ab\x7f");
    // The length is given because the constructor would otherwise stop at the nul.
    QTest::newRow("nul dropped") << QByteArray("a\0b", 3) << QByteArray("ab");
    QTest::newRow("UTF-8 kept") << QByteArray("Caf\xC3\xA9 \xF0\x9F\x8E\xB5") << QByteArray("Caf\xC3\xA9 \xF0\x9F\x8E\xB5");
    QTest::newRow("ISO-8859-1 byte") << QByteArray("Caf\xE9!") << "Caf" + fffd + "!";
    // An invalid sequence yields one replacement for each of its bytes: two here, three for the
    // surrogate, four past U+10FFFF.
    QTest::newRow("overlong") << QByteArray("\xC0\xAF") << fffd + fffd;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << fffd + fffd + fffd;
    QTest::newRow("non-character") << QByteArray("\xEF\xBF\xBE") << fffd + fffd + fffd;
    QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << fffd + fffd + fffd + fffd;
    // A valid beginning that the end of input cuts short counts as one flaw: two bytes, one
    // replacement.
    QTest::newRow("cut at the end") << QByteArray("ab\xE2\x82") << "ab" + fffd;
    // Long plain runs are checked eight bytes at a time: flaws at every offset.
    for (int at = 0; at < 9; ++at) {
        const QByteArray run = "<server_name>Radio</server_name>";
        // Offsets 0 to 8 put the flaw at each place of the first eight bytes and at the start of
        // the next eight.
        QTest::addRow("control byte at %d of a long run", at)
            << run.left(at) + '\x01' + run.mid(at) << run;
        QTest::addRow("Latin-1 byte at %d of a long run", at)
            << run.left(at) + '\xE9' + run.mid(at) << run.left(at) + fffd + run.mid(at);
    }
    // The DEL is byte 8, the last of the first group, and the tab falls in a later one. Both are
    // allowed and must pass unchanged.
    QTest::newRow("DEL and blanks within a long run") << QByteArray("abcdefg\x7fhij klmnop\tqrst")
                                                       << QByteArray("abcdefg\x7fhij klmnop\tqrst");
}

void TestYpXmlReader::byteFilter()
{
    QFETCH(QByteArray, in);
    QFETCH(QByteArray, out);
    // Whole, then a byte at a time: sequences cut between chunks wait.
    for (const qsizetype chunk : {in.size(), qsizetype(1)}) {
        YpByteFilter filter;
        QByteArray got;
        for (qsizetype i = 0; i < in.size(); i += chunk)
            got += filter.filter(QByteArrayView(in).sliced(i, qMin(chunk, in.size() - i)));
        // Hands out what was held back waiting for the rest of a sequence; without it the row cut
        // at the end would lose its replacement.
        got += filter.finish();
        QCOMPARE(got, out);
        QVERIFY(!filter.overlong());
    }
}

void TestYpXmlReader::files_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Stations>("stations");
    QTest::addColumn<bool>("complete");

    // The stations that kA, kB and kC must yield.
    const IcecastStation a = station(u"Alpha FM"_s, u"http://a.example:8000/live"_s);
    const IcecastStation b = station(u"Beta"_s, u"http://b.example/stream?yp=6&x=1"_s, u"audio/mpeg"_s, 64, u"jazz"_s, {u"jazz"_s});
    const IcecastStation c = station(u"Gamma"_s, u"https://c.example/c.ogg"_s, u"audio/mpeg"_s, 320, u"pop"_s, {u"pop"_s});

    QTest::newRow("three entries") << directory(kA + kB + kC) << Stations{a, b, c} << true;
    // Two levels of escaping come off, one by XML and one by cleanText(): &amp;amp; becomes &amp;,
    // then &. The bytes C2 86 are a control character and vanish. The genre text stays as written;
    // only its words are lowered and split.
    QTest::newRow("quirks of the real file")
        << directory(entry("Tom &amp;amp; Jerry&#039;s  \t Radio\xC2\x86", "http://t.example/",
                           "Quality 4,00", "Rock,Dance/HIPHOP", "Rock &amp; Roll &#039;n&#039; more &lt;live&gt;"))
        << Stations{station(u"Tom & Jerry's Radio"_s, u"http://t.example/"_s, u"audio/mpeg"_s, 0,
                            u"Rock,Dance/HIPHOP"_s, {u"rock"_s, u"dance"_s, u"hiphop"_s},
                            u"Rock & Roll 'n' more <live>"_s)}
        << true;
    // The channel count is changed and yet the expected station is the plain one, since that
    // element is not kept.
    QTest::newRow("bit/s, channels and samplerate")
        << directory(entry("S", "http://s.example/", "128000").replace("<channels>0", "<channels>2"))
        << Stations{station(u"S"_s, u"http://s.example/"_s)} << true;
    // Text inside a nested element belongs to the field around it, so the name reads "One". CDATA
    // is taken as text, and unknown elements are passed over.
    QTest::newRow("any order, extra elements, comments, CDATA")
        << directory("<entry id=\"7\"><!-- x --><current_song><![CDATA[A & B]]></current_song><listeners>5</listeners>"
                     "<genre>pop</genre><bitrate>64k</bitrate><listen_url>http://o.example/</listen_url>"
                     "<server_type>audio/aacp</server_type><server_name>O<b>n</b>e</server_name></entry>\n")
        << Stations{station(u"One"_s, u"http://o.example/"_s, u"audio/aacp"_s, 64, u"pop"_s, {u"pop"_s}, u"A & B"_s)} << true;
    // Fields that are missing stay empty, and the bitrate is then 0.
    QTest::newRow("a field given twice keeps the last")
        << directory("<entry><server_name>Old</server_name><server_name>New</server_name>"
                     "<listen_url>http://n.example/</listen_url></entry>")
        << Stations{station(u"New"_s, u"http://n.example/"_s, QString(), 0, QString(), {})} << true;
    // Empty, blank, absent, ftp and relative addresses each drop their entry, but reading goes on
    // and the file still counts as complete.
    QTest::newRow("entries without a usable address skipped")
        << directory(kA + entry("No URL", "") + entry("Blank", " \t ")
                     + "<entry><server_name>Missing</server_name></entry>\n" + entry("Ftp", "ftp://f.example/x")
                     + entry("Relative", "/live") + kC)
        << Stations{a, c} << true;
    // The first entry with an address wins; the later one is dropped although its name differs.
    QTest::newRow("an address listed once")
        << directory(kA + entry("Alpha relay", "http://a.example:8000/live") + kC)
        << Stations{a, c} << true;
    // Only an entry directly below the root counts.
    QTest::newRow("entries deeper down are not streams")
        << directory("<group>" + kA + "</group>" + kC) << Stations{c} << true;
    QTest::newRow("control byte in the file")
        << directory(entry("Bad\x01" "Byte", "http://x.example/") + kC)
        << Stations{station(u"BadByte"_s, u"http://x.example/"_s), c} << true;
    QTest::newRow("ISO-8859-1 byte in the file")
        << directory(entry("Caf\xE9", "http://x.example/") + kC)
        << Stations{station(u"Caf\uFFFD"_s, u"http://x.example/"_s), c} << true;
    QTest::newRow("byte order mark, no declaration")
        << "\xEF\xBB\xBF<directory>" + kA + "</directory>" << Stations{a} << true;
    // Reading ends at the closing tag of the root, so what follows cannot spoil the result.
    QTest::newRow("junk after the directory")
        << directory(kA) + "<directory><oops" << Stations{a} << true;
    // directory(kA) includes 13 bytes of closing tag that are not in the longer file at that
    // point, so the cut falls 53 bytes into kB, just after the first letter of its address.
    QTest::newRow("cut inside an entry")
        << directory(kA + kB + kC).left(directory(kA).size() + 40) << Stations{a} << false;
    // Both entries were closed and are kept; only the missing end of the root makes the file
    // incomplete.
    QTest::newRow("cut after the last entry")
        << directory(kA + kB).chopped(QByteArray("</directory>\n").size()) << Stations{a, b} << false;
    // An error ends the reading for good: Alpha was finished before it and stays, Beta is lost
    // with its entry, and Gamma after it is not reached.
    QTest::newRow("broken markup")
        << directory(kA + QByteArray(kB).replace("</genre>", "</genres>") + kC) << Stations{a} << false;
    // XML itself knows no &nbsp;. Only when escaped twice does it get as far as cleanText(), which
    // can decode it.
    QTest::newRow("undeclared entity")
        << directory(kA + QByteArray(kB).replace("Beta", "Beta&nbsp;") + kC) << Stations{a} << false;
    QTest::newRow("not a directory")
        << QByteArray("<html><body>" + kA + "</body></html>") << Stations{} << false;
    QTest::newRow("not XML") << QByteArray("{\"entries\": []}") << Stations{} << false;
    // Shapes the plain reading leaves to expat, or reads itself alike.
    QTest::newRow("character references")
        << directory(entry("Caf&#xE9; &#233;t&#233; &#x263A;&quot;&apos;", "http://r.example/"))
        << Stations{station(u"Caf\u00e9 \u00e9t\u00e9 \u263a\"'"_s, u"http://r.example/"_s)} << true;
    QTest::newRow("empty elements")
        << directory("<entry><server_name>E</server_name><listen_url>http://e.example/</listen_url>"
                     "<server_type/><genre /><current_song/></entry>\n")
        << Stations{station(u"E"_s, u"http://e.example/"_s, QString(), 0, QString(), {})} << true;
    // The line end inside the name becomes a blank like other white space, so the name still
    // matches "Alpha FM".
    QTest::newRow("Windows line ends")
        << directory(kA).replace("\n", "\r\n").replace("Alpha FM", "Alpha\r\nFM") << Stations{a} << true;
    // A declaration after leading blanks is an XML error, so reading fails before the first entry.
    QTest::newRow("declaration not first")
        << "  " + directory(kA) << Stations{} << false;
    QTest::newRow("a character XML forbids, by reference")
        << directory(kA + QByteArray(kB).replace("Beta", "Beta&#1;") + kC) << Stations{a} << false;
    QTest::newRow("]]> in text")
        << directory(kA + QByteArray(kB).replace("Beta", "Beta]]>") + kC) << Stations{a} << false;
    // The first root closes at once, which makes a complete directory without stations; the second
    // one is not read.
    QTest::newRow("a second root")
        << QByteArray("<directory/><directory>" + kA + "</directory>") << Stations{} << true;
    QTest::newRow("empty") << QByteArray() << Stations{} << false;
}

void TestYpXmlReader::files()
{
    QFETCH(QByteArray, file);
    QFETCH(Stations, stations);
    QFETCH(bool, complete);
    // The same, however the bytes arrive.
    for (const qsizetype chunk : {0, 1, 7, 64}) {
        // Each chunk size is read both ways, which makes eight runs per row with the same expected
        // result.
        for (const auto reading : {YpXmlReader::Reading::PlainShapeFirst, YpXmlReader::Reading::ParserOnly}) {
            const YpXmlReader::Result result = readInChunks(file, chunk, reading);
            QCOMPARE(result.stations, stations);
            QCOMPARE(result.complete, complete);
            // The error text is set exactly when the file is incomplete, even if it was merely cut
            // short.
            QCOMPARE(result.errorString.isEmpty(), complete);
        }
    }
}

void TestYpXmlReader::longRunWithoutTagEndStopsReading()
{
    // A parser buffers a token whole; a run far longer than any the
    // directory has is not fed to it.
    const QByteArray comment = "<!--" + QByteArray(YpByteFilter::kDefaultMaxRun + 10, 'x') + "-->";
    // The limit must hold both when the run comes at once and when it is spread over many chunks.
    for (const qsizetype chunk : {0, 65536}) {
        const YpXmlReader::Result result = readInChunks(directory(kA + comment + kC), chunk);
        // Alpha came before the long comment and is kept; Gamma after it is not read.
        QCOMPARE(result.stations.size(), 1);
        QVERIFY(!result.complete);
    }
    // A limit of 10 makes the border easy to test: the count starts anew after ">", so the ten
    // digits just fit.
    YpByteFilter filter(10);
    QCOMPARE(filter.filter("<a>0123456789"), QByteArrayView("<a>0123456789"));
    QVERIFY(!filter.overlong());
    // "AB" would make the run 12 long. The whole chunk is withheld, although its own ">" would
    // have ended the run.
    QCOMPARE(filter.filter("AB>"), QByteArrayView(""));
    QVERIFY(filter.overlong());
    // Once over the limit the filter stays shut: even a plain tag end is no longer passed on.
    QCOMPARE(filter.filter(">"), QByteArrayView());
}

QTEST_GUILESS_MAIN(TestYpXmlReader)
#include "tst_ypxmlreader.moc"
