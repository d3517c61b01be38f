/*
 * Checks with a table how SongTitle::fromStreamTitle() cuts a stream title into artist and title.
 * Each row holds the raw text and the two expected parts; where the text is not cut, the artist is
 * empty and the trimmed text is the title.
 */
#include "SongTitle.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestSongTitle : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void split_data();
    void split();
};

void TestSongTitle::split_data()
{
    QTest::addColumn<QString>("streamTitle");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("title");

    QTest::newRow("artist and title") << u"Daft Punk - One More Time"_s << u"Daft Punk"_s << u"One More Time"_s;
    QTest::newRow("first separator splits") << u"A - B - C"_s << u"A"_s << u"B - C"_s;
    QTest::newRow("spaces around") << u"  Nina Simone  -  Feeling Good "_s << u"Nina Simone"_s << u"Feeling Good"_s;
    // A null QString compares equal to an empty one, so rows with QString() accept either.
    QTest::newRow("no separator") << u"Station jingle"_s << QString() << u"Station jingle"_s;
    QTest::newRow("hyphen inside a word") << u"Jay-Z"_s << QString() << u"Jay-Z"_s;
    // With one side empty the text is not cut: the hyphen stays in the title and only the outer
    // blank goes.
    QTest::newRow("nothing before") << u" - Intro"_s << QString() << u"- Intro"_s;
    QTest::newRow("nothing after") << u"Artist - "_s << QString() << u"Artist -"_s;
    QTest::newRow("non-Latin") << u"Ёлка - Прованс"_s << u"Ёлка"_s << u"Прованс"_s;
    QTest::newRow("empty") << QString() << QString() << QString();
}

void TestSongTitle::split()
{
    QFETCH(QString, streamTitle);
    QFETCH(QString, artist);
    QFETCH(QString, title);
    const SongTitle song = SongTitle::fromStreamTitle(streamTitle);
    QCOMPARE(song.artist, artist);
    QCOMPARE(song.title, title);
}

QTEST_GUILESS_MAIN(TestSongTitle)
#include "tst_songtitle.moc"
