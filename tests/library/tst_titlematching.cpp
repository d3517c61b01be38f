/*
 * Checks the way from a song title to a reported match, and the file that keeps the watched
 * titles. TitleMatcher compares a song with a list of watches and gives the index of the one that
 * matches. TitleWatcher is given its watches first, is then told the songs learned from stations,
 * and emits matched() when one is news. WatchList stores the watches as JSON, and WatchRecord
 * decides which records are valid and carries unknown fields along.
 */
#include "TitleMatcher.h"
#include "TitleWatcher.h"
#include "WatchList.h"
#include "WatchRecord.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// How a song is matched against the watched titles: words folded as the
// window's filter folds, whole words one after the other; how often a
// station matches: once per song; and what the watch list keeps.
class TestTitleMatching : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void matchesWholeWordsFolded_data();
    void matchesWholeWordsFolded();
    void firstWatchThatMatches();
    void oncePerStationAndSong();
    void recordValidity_data();
    void recordValidity();
    void listKeepsEachWatchOnce();
};

// Both texts are folded and cut into words, and the watch's words must then appear in the song as
// an unbroken run of whole words.
void TestTitleMatching::matchesWholeWordsFolded_data()
{
    QTest::addColumn<QString>("watch");
    QTest::addColumn<QString>("song");
    QTest::addColumn<bool>("matches");

    QTest::newRow("as written") << u"Miles Davis"_s << u"Miles Davis - So What"_s << true;
    QTest::newRow("letter case") << u"miles davis"_s << u"MILES DAVIS - So What"_s << true;
    QTest::newRow("accent in the song") << u"Beyonce"_s << u"Beyoncé - Halo"_s << true;
    QTest::newRow("accent in the watch") << u"Señorita"_s << u"Nine Pages - SENORITA"_s << true;
    // The watch may hold é as one character while the song has an e followed by a combining
    // accent. They look alike but compare unequal until folded.
    QTest::newRow("decomposed accent") << u"Café"_s << u"Cafe\u0301 del Mar - Chill"_s << true;
    QTest::newRow("capital accented") << u"edith piaf"_s << u"ÉDITH PIAF - La Vie en rose"_s << true;
    // Folding must drop the accent and also treat the capital sigma and the sigma used at a word's
    // end as the same letter.
    QTest::newRow("Greek") << u"ΜΙΚΗΣ"_s << u"Μίκης Θεοδωράκης - Zorba"_s << true;
    QTest::newRow("one word of a title") << u"Bohemian"_s << u"Queen - Bohemian Rhapsody"_s << true;
    QTest::newRow("phrase across a dash") << u"Davis So What"_s << u"Miles Davis - So What"_s << true;
    QTest::newRow("punctuation in the watch") << u"AC/DC"_s << u"AC/DC - Thunderstruck"_s << true;
    QTest::newRow("punctuation either way") << u"Guns N' Roses"_s << u"Guns N Roses - Patience"_s << true;
    QTest::newRow("blanks tidied") << u"  Miles   Davis "_s << u"Miles Davis"_s << true;
    // The dash separates words just as a blank does, so both sides come to the same two words.
    QTest::newRow("digits") << u"Blink 182"_s << u"Blink-182 - All the Small Things"_s << true;
    QTest::newRow("no part of a word") << u"Miles"_s << u"Smiles - Sunday"_s << false;
    QTest::newRow("no word's beginning") << u"Art"_s << u"Martha and the Vandellas"_s << false;
    QTest::newRow("nor its start") << u"Bohem"_s << u"Queen - Bohemian Rhapsody"_s << false;
    QTest::newRow("words out of order") << u"Davis Miles"_s << u"Miles Davis - So What"_s << false;
    QTest::newRow("words apart") << u"Miles What"_s << u"Miles Davis - So What"_s << false;
    QTest::newRow("blank song") << u"Miles Davis"_s << u"  "_s << false;
    // No words would be found in any song if taken literally, so this case needs its own answer:
    // such a watch matches nothing.
    QTest::newRow("watch of no words") << u"- -"_s << u"A - B"_s << false;
}

void TestTitleMatching::matchesWholeWordsFolded()
{
    QFETCH(QString, watch);
    QFETCH(QString, song);
    QFETCH(bool, matches);
    const TitleMatcher matcher({TitleWatch{watch}});
    QCOMPARE(matcher.match(song).has_value(), matches);
}

void TestTitleMatching::firstWatchThatMatches()
{
    const TitleMatcher matcher({TitleWatch{u"Coltrane"_s}, TitleWatch{u"So What"_s}, TitleWatch{u"Miles"_s}});
    // Both "So What" and "Miles" are in this song; the earlier in the list wins, so the index is
    // 1, counted from 0.
    QCOMPARE(matcher.match(u"Miles Davis - So What"_s), std::optional<qsizetype>(1));
    QCOMPARE(matcher.match(u"Nina Simone - Feeling Good"_s), std::nullopt);
    // A matcher without watches is usable and simply finds nothing.
    QCOMPARE(TitleMatcher().match(u"Miles Davis"_s), std::nullopt);
}

// The same song heard again from a station (a later probe, the player)
// is no news; after another song it is.
void TestTitleMatching::oncePerStationAndSong()
{
    TitleWatcher watcher;
    watcher.setWatches({TitleWatch{u"Miles Davis"_s, true}});
    QSignalSpy matched(&watcher, &TitleWatcher::matched);
    DirectoryEntry one;
    one.urlPlaylist = u"http://127.0.0.1:8000/one"_s;
    DirectoryEntry sameOne = one;
    // Differs in the letter case of the scheme alone, so it has to count as the same station.
    sameOne.urlPlaylist = u"HTTP://127.0.0.1:8000/one"_s;
    DirectoryEntry two;
    two.urlPlaylist = u"http://127.0.0.1:8000/two"_s;

    watcher.learned(one, u"Miles Davis - So What"_s);
    // Other blanks and another spelling of the address still make it the same song from the same
    // station.
    watcher.learned(sameOne, u" Miles Davis - So What "_s);
    watcher.learned(one, QString()); // a probe that found none changes nothing
    // The empty title before this must not have wiped out what was last heard, or this would count
    // as a new song. Four calls so far, one signal.
    watcher.learned(one, u"Miles Davis - So What"_s);
    QCOMPARE(matched.size(), 1);
    // The signal carries the song as its second argument and the watch that matched as its third,
    // with its flag for recording.
    QCOMPARE(matched.at(0).at(1).toString(), u"Miles Davis - So What"_s);
    QCOMPARE(matched.at(0).at(2).value<TitleWatch>(), (TitleWatch{u"Miles Davis"_s, true}));

    watcher.learned(two, u"Miles Davis - So What"_s); // another station: news
    QCOMPARE(matched.size(), 2);
    watcher.learned(one, u"Miles Davis - Blue in Green"_s); // another matching song: news
    QCOMPARE(matched.size(), 3);
    // Matches no watch and gives no signal, but must be remembered as the station's last song.
    // Otherwise the next call would look like a repeat.
    watcher.learned(one, u"Nina Simone - Feeling Good"_s);
    watcher.learned(one, u"Miles Davis - Blue in Green"_s); // played again after another song
    QCOMPARE(matched.size(), 4);
}

void TestTitleMatching::recordValidity_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("valid");

    QTest::newRow("words") << QByteArray(R"({"words": "Miles Davis"})") << true;
    QTest::newRow("words, also record") << QByteArray(R"({"words": "Miles Davis", "record": true})") << true;
    // Unknown fields don't make a record invalid.
    QTest::newRow("fields unknown here") << QByteArray(R"({"words": "Bohemian", "days": [1, 2]})") << true;
    QTest::newRow("no words") << QByteArray(R"({"record": true})") << false;
    QTest::newRow("blank words") << QByteArray(R"({"words": "   "})") << false;
    QTest::newRow("words a number") << QByteArray(R"({"words": 42})") << false;
    QTest::newRow("also record a text") << QByteArray(R"({"words": "Miles", "record": "yes"})") << false;
}

void TestTitleMatching::recordValidity()
{
    QFETCH(QByteArray, record);
    QFETCH(bool, valid);
    const QJsonObject object = QJsonDocument::fromJson(record).object();
    QCOMPARE(WatchRecord::isValid(object), valid);
    if (valid) {
        // Written back as read, what is unknown here included.
        QCOMPARE(WatchRecord::merged(object, WatchRecord::fromJson(object)), object);
    }
}

void TestTitleMatching::listKeepsEachWatchOnce()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"watches.json"_s);
    {
        // The block closes the file, so its content is written out before the list reads it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"version": 1, "watches": [{"words": "Miles Davis", "colour": "blue"}]})");
    }
    WatchList watches(path);
    // The record has no "record" field, which reads as false, the default of TitleWatch.
    QCOMPARE(watches.watches(), QList<TitleWatch>{TitleWatch{u"Miles Davis"_s}});
    QVERIFY(!watches.add(u"  MILES  davis "_s)); // the same words, folded
    QVERIFY(!watches.add(u" - "_s));             // no word at all
    // Stored with its blanks tidied, as the reloaded list shows.
    QVERIFY(watches.add(u"  Bohemian   Rhapsody "_s, true));
    QVERIFY(watches.setAlsoRecord(0, true));
    // With two watches the valid indexes are 0 and 1, so 2 is refused.
    QVERIFY(!watches.setAlsoRecord(2, true));
    // Opened while the first list still exists: its changes must have been saved as they were
    // made.
    const WatchList reloaded(path);
    QCOMPARE(reloaded.watches(),
             (QList<TitleWatch>{TitleWatch{u"Miles Davis"_s, true}, TitleWatch{u"Bohemian Rhapsody"_s, true}}));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The first watch was changed and the file rewritten, yet its unknown field is still there.
    // The search is for exact bytes, so it relies on JSON written with a blank after the colon.
    QVERIFY(file.readAll().contains("\"colour\": \"blue\""));
}

QTEST_GUILESS_MAIN(TestTitleMatching)
#include "tst_titlematching.moc"
