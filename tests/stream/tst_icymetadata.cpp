/*
 * Checks ICY metadata from both sides: reading a title out of a block's text, building a block
 * from a title, and separating or mixing blocks and audio at a fixed interval. A block is a length
 * byte counting units of 16 bytes, followed by the text padded with NULs. Most rows hold literal
 * bytes beside the expected result. The last test feeds the interleaver's output to the deframer,
 * which holds writer and reader to the same layout.
 */
#include "IcyDeframer.h"
#include "IcyInterleaver.h"
#include "IcyMetadata.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The ICY metadata reader and writer, and the framing of metadata in a
// stream body, as pure functions of bytes.
class TestIcyMetadata : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void streamTitle_data();
    void streamTitle();
    void decodeText_data();
    void decodeText();
    void blockLayout_data();
    void blockLayout();
    void deframingDoesNotDependOnPieces_data();
    void deframingDoesNotDependOnPieces();
    void interleavingAnnouncesEachTitleOnce();
};

void TestIcyMetadata::streamTitle_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("title");

    // For texts that hold a title, even an empty one; the lambda after it is for texts where no
    // title may be found.
    const auto row = [](const char *name, const QByteArray &text, const QString &title) {
        QTest::newRow(name) << text << true << title;
    };
    const auto none = [](const char *name, const QByteArray &text) {
        QTest::newRow(name) << text << false << QString();
    };
    row("plain", "StreamTitle='Artist - Title';", u"Artist - Title"_s);
    // The length is given because a plain literal would end at its first NUL: 20 bytes of text and
    // 11 of padding.
    row("NUL padding", QByteArray("StreamTitle='A - B';\0\0\0\0\0\0\0\0\0\0\0", 31), u"A - B"_s);
    // The quote in "N' Roses" has no semicolon after it, so it belongs to the title.
    row("quotes inside, StreamUrl after",
        "StreamTitle='Guns N' Roses - Sweet Child O' Mine';StreamUrl='http://example.net/';",
        u"Guns N' Roses - Sweet Child O' Mine"_s);
    // Of the two quotes at the end, the last one closes the field and the first is kept.
    row("quote at the end of the title", "StreamTitle='Rock 'n' Rollin'';", u"Rock 'n' Rollin'"_s);
    // Even "';" does not end the title by itself: "t Stop" after it is not the start of another
    // field.
    row("quote and semicolon inside", "StreamTitle='Don';t Stop';StreamUrl='';", u"Don';t Stop"_s);
    row("StreamUrl first", "StreamUrl='http://example.net/';StreamTitle='Real - Song';", u"Real - Song"_s);
    // A plain search for the key would find "fake" inside the URL's value. The fields have to be
    // walked in order.
    row("StreamUrl holding a title field",
        "StreamUrl='http://x/?StreamTitle='fake';StreamTitle='Real - Song';", u"Real - Song"_s);
    row("blank between fields", "StreamUrl=''; StreamTitle='x';", u"x"_s);
    row("key in another case", "streamtitle='x';", u"x"_s);
    // A block cut short still gives its title: the rest of the text here, or the text without the
    // lone closing quote in the next row.
    row("cut off in the title", "StreamTitle='Artist - Tit", u"Artist - Tit"_s);
    row("cut off after the quote", "StreamTitle='Artist - Title'", u"Artist - Title"_s);
    row("empty title", QByteArray("StreamTitle='';\0", 16), u""_s);
    row("Latin-1 letters", "StreamTitle='Caf\xe9 del Mar - Se\xf1orita';", u"Café del Mar - Señorita"_s);
    row("Windows-1252 euro and quotes", "StreamTitle='\x80 5 - \x93Live\x94';", u"€ 5 - “Live”"_s);
    // The literal is split before "d" because a hex escape would take that letter as another
    // digit.
    row("UTF-8", "StreamTitle='Zo\xc3\xab - \xc5\x81\xc3\xb3" "d\xc5\xba \xe2\x82\xac \xf0\x9f\x8e\xb5';",
        u"Zoë - Łódź € \U0001F3B5"_s);
    // The first two bytes alone would be a valid UTF-8 "é", but the lone \xe9 is not. One encoding
    // is chosen for the whole title, so the pair becomes "Ã©".
    row("not valid UTF-8: all of it Windows-1252", "StreamTitle='\xc3\xa9 and \xe9';", u"Ã© and é"_s);
    // Tabs and line breaks vanish instead of turning into blanks: "A" and "B" end up side by side.
    row("control characters dropped", "StreamTitle='A\x01\tB\r\n - C\x7f';", u"AB - C"_s);
    row("unused Windows-1252 bytes dropped", "StreamTitle='A\x81\x8d\x8f\x90\x9d B';", u"A B"_s);
    row("blanks around trimmed", "StreamTitle='  A - B  ';", u"A - B"_s);
    none("empty", QByteArray());
    none("only padding", QByteArray(32, '\0'));
    none("StreamUrl only", "StreamUrl='http://example.net/';");
    none("garbage", "\xff\xfe\x01 ==' ;;'' random");
    // The text ends at the first NUL, so a field behind it does not count.
    none("title after the padding", QByteArray("\0StreamTitle='x';", 18));
}

void TestIcyMetadata::streamTitle()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, found);
    QFETCH(QString, title);
    const std::optional<QString> read = IcyMetadata::streamTitle(text);
    QCOMPARE(read.has_value(), found);
    if (found) {
        // A null and an empty QString compare as equal, so the check after this one is needed to
        // tell them apart.
        QCOMPARE(*read, title);
        QVERIFY(!read->isNull()); // an empty title is a title
    }
}

void TestIcyMetadata::decodeText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ASCII") << QByteArray("Jazz FM") << u"Jazz FM"_s;
    QTest::newRow("UTF-8") << QByteArray("Caf\xc3\xa9 Radio") << u"Café Radio"_s;
    QTest::newRow("ISO-8859-1") << QByteArray("Caf\xe9 Radio") << u"Café Radio"_s;
    QTest::newRow("Windows-1252") << QByteArray("\x84" "Radio\x93 \x96 \x99") << u"„Radio“ – ™"_s;
    // \xc3 opens a two-byte character that never comes, so the text falls back to Windows-1252,
    // where it is "Ã".
    QTest::newRow("UTF-8 cut inside a character") << QByteArray("Caf\xc3") << u"CafÃ"_s;
}

void TestIcyMetadata::decodeText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(IcyMetadata::decodeText(bytes), text);
}

void TestIcyMetadata::blockLayout_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("block");
    // What reading the block returns; it differs from the title only where the title had to be
    // cut.
    QTest::addColumn<QString>("readBack");
    QTest::newRow("empty") << u""_s << QByteArray("\x01StreamTitle='';\0\0\0", 17) << u""_s;
    // 13 bytes before the title, 17 of title and 2 after it make 32, so there is no padding.
    QTest::newRow("exactly two units") << u"Artist - Title 12"_s
                                       << QByteArray("\x02StreamTitle='Artist - Title 12';") << u"Artist - Title 12"_s;
    QTest::newRow("UTF-8, quote kept") << u"Zoë's €"_s
                                       << QByteArray("\x02StreamTitle='Zo\xc3\xab's \xe2\x82\xac';")
            + QByteArray(7, '\0') << u"Zoë's €"_s;
    // 3,000 two-byte letters: cut to the 2,032 that fit, never inside one.
    const QString longTitle(3000, u'é');
    // The length byte ends at 255 units, or 4,080 bytes. The key, quotes and semicolon take 15 and
    // leave 4,065: room for 2,032 letters of two bytes, with one NUL as padding.
    const QByteArray kept = QString(2032, u'é').toUtf8();
    QTest::newRow("too long") << longTitle << "\xff" + QByteArray("StreamTitle='") + kept + "';" + '\0'
                              << QString(2032, u'é');
}

void TestIcyMetadata::blockLayout()
{
    QFETCH(QString, title);
    QFETCH(QByteArray, block);
    QFETCH(QString, readBack);
    const QByteArray made = IcyMetadata::block(title);
    QCOMPARE(made, block);
    // Read as unsigned, because \xff in a signed char would be -1. The length byte does not count
    // itself.
    QCOMPARE(quint8(made.at(0)) * 16, made.size() - 1);
    QCOMPARE(IcyMetadata::streamTitle(QByteArrayView(made).sliced(1)), std::optional<QString>(readBack));
}

namespace {

using Pieces = QList<IcyDeframer::Piece>;

// Pieces with neighbouring audio joined, as one feed of everything gives them.
Pieces joined(const Pieces &pieces)
{
    Pieces out;
    for (const IcyDeframer::Piece &piece : pieces) {
        // Audio is joined only to audio directly before it. A metadata piece ends the run, so its
        // position still counts in the comparison.
        if (!piece.metadata && !out.isEmpty() && !out.last().metadata)
            out.last().bytes += piece.bytes;
        else
            out.append(piece);
    }
    return out;
}

// Pads a text to whole units, without the length byte. "StreamTitle='one';" has 18 bytes and gets
// 14 NULs; the outer remainder keeps a text that already fits from gaining 16 more.
QByteArray metadataText(const char *text)
{
    QByteArray bytes(text);
    bytes.append((16 - bytes.size() % 16) % 16, '\0');
    return bytes;
}

} // namespace

void TestIcyMetadata::deframingDoesNotDependOnPieces_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<Pieces>("expected");
    const QByteArray one = metadataText("StreamTitle='one';");
    const QByteArray two = metadataText("StreamTitle='two';");
    // Interval 0 means no blocks at all, so the bytes \x01\x02 stay audio instead of being read as
    // lengths.
    QTest::newRow("no metadata") << 0 << QByteArray("abcdefgh\x01\x02") << Pieces{{false, "abcdefgh\x01\x02"}};
    // The zero byte after "efgh" is an empty block and gives no piece, so the audio on both sides
    // joins to "efghijkl". The final "mn" is shorter than the interval and is still delivered.
    QTest::newRow("blocks, an empty one, a cut one")
        << 4 << QByteArray("abcd") + char(one.size() / 16) + one + "efgh" + '\0' + "ijkl" + char(two.size() / 16) + two + "mn"
        << Pieces{{false, "abcd"}, {true, one}, {false, "efghijkl"}, {true, two}, {false, "mn"}};
    QTest::newRow("block right at the start of a body") << 2 << QByteArray("ab") + char(1) + metadataText("x") + "cd" + '\0'
                                                        << Pieces{{false, "ab"}, {true, metadataText("x")}, {false, "cd"}};
    // The length promises 32 bytes and 5 arrive: the unfinished block is not reported.
    QTest::newRow("body ends inside a block") << 2 << QByteArray("ab") + char(2) + one.left(5)
                                              << Pieces{{false, "ab"}};
}

void TestIcyMetadata::deframingDoesNotDependOnPieces()
{
    QFETCH(int, interval);
    QFETCH(QByteArray, body);
    QFETCH(Pieces, expected);
    // The whole body at once, then pieces of 1, 3 and 17 bytes, which split blocks and audio at
    // different points.
    for (const qsizetype size : {body.size(), qsizetype(1), qsizetype(3), qsizetype(17)}) {
        // A fresh deframer per size, since it carries its position from one feed to the next.
        IcyDeframer deframer(interval);
        Pieces pieces;
        for (qsizetype at = 0; at < body.size(); at += size)
            pieces += deframer.feed(body.mid(at, size));
        QCOMPARE(joined(pieces), expected);
    }
}

void TestIcyMetadata::interleavingAnnouncesEachTitleOnce()
{
    IcyInterleaver interleaver(4);
    const QByteArray first = IcyMetadata::block(u"First"_s);
    const QByteArray second = IcyMetadata::block(u"Second"_s);
    // No title known yet: an empty block.
    QCOMPARE(interleaver.interleave("abcdef", QString()), "abcd" + QByteArray(1, '\0') + "ef");
    // The "ef" of the call before still counts: with "gh" the interval of 4 is full and the block
    // follows at once.
    QCOMPARE(interleaver.interleave("gh", u"First"_s), "gh" + first);
    // The title has not changed, so both blocks due here are empty.
    QCOMPARE(interleaver.interleave("ijklmnop", u"First"_s), "ijkl" + QByteArray(1, '\0') + "mnop" + QByteArray(1, '\0'));
    QCOMPARE(interleaver.interleave("qrstu", u"Second"_s), "qrst" + second + "u");

    // What one writes, the other reads back.
    IcyInterleaver writer(5);
    // Both sides need the same interval, or audio would be taken for a length byte.
    IcyDeframer reader(5);
    const QByteArray audio = QByteArray("0123456789").repeated(7);
    // 33 bytes are six intervals and 3 bytes over. The second call completes the seventh with 2
    // bytes, and the block after it carries the new title. The blocks between are empty, so the
    // reader reports two titles.
    QByteArray body = writer.interleave(audio.left(33), u"Zoë - Ünïcode"_s);
    body += writer.interleave(audio.mid(33), u"Guns N' Roses"_s);
    QByteArray readAudio;
    QStringList titles;
    for (const IcyDeframer::Piece &piece : reader.feed(body)) {
        if (piece.metadata)
            titles.append(*IcyMetadata::streamTitle(piece.bytes));
        else
            readAudio += piece.bytes;
    }
    QCOMPARE(readAudio, audio);
    QCOMPARE(titles, QStringList({u"Zoë - Ünïcode"_s, u"Guns N' Roses"_s}));
}

QTEST_APPLESS_MAIN(TestIcyMetadata)
#include "tst_icymetadata.moc"
