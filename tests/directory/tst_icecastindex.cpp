/*
 * Checks how an index over a fixed list of Icecast stations ranks genres, finds stations and turns
 * them into directory entries. The lookups answer with positions in kStations, in ascending order,
 * and the data rows name those positions directly, so inserting or moving a station shifts the
 * expected numbers. The three lookups differ in what they compare: withGenre() takes whole genres,
 * search() looks for text inside name, song and genre, and withSong() looks in songs alone.
 */
#include "IcecastIndex.h"
#include "YpFields.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Positions = QList<qsizetype>;

namespace {

// The braces fill IcecastStation in the order of its fields. The address takes the name as it is,
// blanks included, and entriesCarryTheStation() expects it so.
IcecastStation station(const QString &name, const QString &genre, const QString &song = QString())
{
    return {name, u"http://s.example/"_s + name, u"audio/mpeg"_s, 128, genre, YpFields::genreWords(genre), song};
}

// Small on purpose: every ranking and every match can be counted by hand.
const QList<IcecastStation> kStations = {
    station(u"Café Jazz"_s, u"Jazz Smooth"_s, u"Miles - So What"_s),          // 0
    station(u"Rock Antenne"_s, u"rock, classic rock"_s, u"AC/DC - Thunder"_s), // 1
    station(u"ZÜRICH POP"_s, u"Pop/Top 40"_s, u"Chloé - Déjà Vu"_s),          // 2
    station(u"Hip Hop Nation"_s, u"hip hop rap"_s),                            // 3
    station(u"Smooth FM"_s, u"smooth jazz"_s, u"Sade - Smooth Operator"_s),    // 4
    station(u"Old Rock"_s, u"ROCK oldies"_s),                                  // 5
    station(u"Rap Only"_s, u"rap"_s, u"cafe del mar"_s),                       // 6
    station(u"Mixed"_s, u"pop rock jazz"_s),                                   // 7
};

} // namespace

class TestIcecastIndex : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void topGenresRankByStationsThenAlphabet();
    void withGenre_data();
    void withGenre();
    void search_data();
    void search();
    void withSong_data();
    void withSong();
    void entriesCarryTheStation();
};

void TestIcecastIndex::topGenresRankByStationsThenAlphabet()
{
    const IcecastIndex index(kStations);
    // rock 3 (once per station), pop 2, rap 2, smooth jazz 2 (its words in
    // either order), then ones; the genres of two words count as one
    // ("smooth jazz" is not "jazz").
    QCOMPARE(index.topGenres(5), (QStringList{u"rock"_s, u"pop"_s, u"rap"_s, u"smooth jazz"_s, u"classic rock"_s}));
    // Nine in all: the four genres with more than one station, then classic rock, hip hop, jazz,
    // oldies and top 40 with one each, the last of them by the alphabet. Asking for more than
    // there are gives what there is.
    QCOMPARE(index.topGenres(100).size(), 9);
    QCOMPARE(index.topGenres(100).last(), u"top 40"_s);
    QCOMPARE(index.topGenres(0), QStringList());
    QCOMPARE(IcecastIndex().topGenres(40), QStringList());
}

void TestIcecastIndex::withGenre_data()
{
    QTest::addColumn<QString>("genre");
    QTest::addColumn<Positions>("positions");
    QTest::newRow("a word") << u"rock"_s << Positions{1, 5, 7};
    QTest::newRow("any case, blanks around") << u"  ROCK "_s << Positions{1, 5, 7};
    QTest::newRow("a genre of two words, any case") << u"TOP 40"_s << Positions{2};
    QTest::newRow("not a word of it") << u"Top"_s << Positions{};
    // Stations 0 and 4 carry smooth jazz, which does not count as jazz; station 7 has the word by
    // itself.
    QTest::newRow("a genre of two words is not its words") << u"jazz"_s << Positions{7};
    QTest::newRow("a genre of two words, its words in any order") << u"smooth jazz"_s << Positions{0, 4};
    QTest::newRow("asked in another order") << u"Jazz Smooth"_s << Positions{0, 4};
    QTest::newRow("another spelling of a genre") << u"Hip Hop"_s << Positions{3};
    // Two genres are asked for and a station needs both: 1 and 7 have rock but not oldies.
    QTest::newRow("every genre, any separator") << u"rock/oldies"_s << Positions{5};
    // The slash keeps jazz and smooth apart, so this does not ask for smooth jazz, and no station
    // has both as separate genres.
    QTest::newRow("a genre's words across a separator are two") << u"jazz/smooth"_s << Positions{};
    // The text yields no genre, and that must match nothing rather than everything.
    QTest::newRow("a joining word is no genre") << u"and"_s << Positions{};
    QTest::newRow("a bare number is no genre") << u"40"_s << Positions{};
    QTest::newRow("part of a word is not the word") << u"roc"_s << Positions{};
    QTest::newRow("unknown") << u"polka"_s << Positions{};
    QTest::newRow("blank") << u" "_s << Positions{};
}

void TestIcecastIndex::withGenre()
{
    QFETCH(QString, genre);
    QFETCH(Positions, positions);
    QCOMPARE(IcecastIndex(kStations).withGenre(genre), positions);
}

void TestIcecastIndex::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Positions>("positions");
    QTest::newRow("name, song, accents aside") << u"cafe"_s << Positions{0, 6};
    QTest::newRow("accents and case in the text") << u"CAFÉ"_s << Positions{0, 6};
    QTest::newRow("upper-case name") << u"zurich"_s << Positions{2};
    QTest::newRow("song only") << u"deja vu"_s << Positions{2};
    QTest::newRow("genre too") << u"classic"_s << Positions{1};
    // Station 4 matches in name, genre and song and is still listed once; station 0 matches by its
    // genre.
    QTest::newRow("each station once") << u"smooth"_s << Positions{0, 4};
    QTest::newRow("blanks collapsed") << u"  hip   hop "_s << Positions{3};
    // The name of station 0 ends in Jazz and its song begins with Miles; the two must not be
    // searched as one run of text.
    QTest::newRow("never across two fields") << u"jazzmiles"_s << Positions{};
    QTest::newRow("never across two stations") << u"rapmixed"_s << Positions{};
    QTest::newRow("nothing") << u"polka"_s << Positions{};
    // An empty key is part of any text, so a blank query has to be turned away before comparing.
    QTest::newRow("blank finds nothing") << u" \t"_s << Positions{};
}

void TestIcecastIndex::search()
{
    QFETCH(QString, text);
    QFETCH(Positions, positions);
    QCOMPARE(IcecastIndex(kStations).search(text), positions);
}

void TestIcecastIndex::withSong_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Positions>("positions");
    QTest::newRow("a song's words, accents aside") << u"deja vu"_s << Positions{2};
    // Station 0 has the word in its name only and drops out, unlike in search().
    QTest::newRow("in songs only, not names") << u"cafe"_s << Positions{6};
    QTest::newRow("nor genres") << u"classic"_s << Positions{};
    QTest::newRow("in a name and a song: the song") << u"smooth"_s << Positions{4};
    // The songs of 0, 2 and 4 have an o, Smooth Operator more than one; those of 1 and 6 have
    // none.
    QTest::newRow("several stations, each once") << u"o"_s << Positions{0, 2, 4};
    QTest::newRow("a name before the song that holds it") << u"so"_s << Positions{0};
    QTest::newRow("unknown") << u"polka"_s << Positions{};
    QTest::newRow("blank") << u" "_s << Positions{};
}

void TestIcecastIndex::withSong()
{
    QFETCH(QString, text);
    QFETCH(Positions, positions);
    QCOMPARE(IcecastIndex(kStations).withSong(text), positions);
}

void TestIcecastIndex::entriesCarryTheStation()
{
    const IcecastIndex index(kStations);
    // Entries come in the order of the positions given, and the rank counts from 1 in that order:
    // station 4 gets 1, station 1 gets 2.
    const QList<DirectoryEntry> entries = index.entries({4, 1});
    QCOMPARE(entries.size(), 2);
    const DirectoryEntry &e = entries.first();
    QCOMPARE(e.rank, 1);
    QCOMPARE(e.streamDescription, u"Smooth FM"_s);
    QCOMPARE(e.currentSong, u"Sade - Smooth Operator"_s);
    QCOMPARE(e.urlPlaylist, u"http://s.example/Smooth FM"_s);
    QCOMPARE(e.bitrate, 128);
    QCOMPARE(e.streamUsage, QString());
    QCOMPARE(e.addressKind, DirectoryEntry::AddressKind::Resolvable);
    QCOMPARE(e.directory, u"icecast"_s);
    QCOMPARE(e.details, u"audio/mpeg · smooth jazz"_s);
    QCOMPARE(entries.at(1).rank, 2);
    QCOMPARE(entries.at(1).streamDescription, u"Rock Antenne"_s);

    IcecastStation bare = kStations.first();
    bare.serverType.clear();
    // Without a server type the separator goes too. The genre appears as the station wrote it,
    // Jazz Smooth, not as the smooth jazz it is found under.
    QCOMPARE(IcecastIndex::entry(bare, 7).details, u"Jazz Smooth"_s);
}

QTEST_GUILESS_MAIN(TestIcecastIndex)
#include "tst_icecastindex.moc"
