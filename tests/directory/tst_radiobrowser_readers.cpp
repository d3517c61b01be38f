// The Radio Browser readers and the pure parts of the source: station
// pages, tags, figures, the click answer, the listing across pages, the
// genre tree, the server list and the queries.
#include "RadioBrowserClick.h"
#include "RadioBrowserGenres.h"
#include "RadioBrowserListing.h"
#include "RadioBrowserQuery.h"
#include "RadioBrowserServers.h"
#include "RadioBrowserStations.h"
#include "RadioBrowserStats.h"
#include "RadioBrowserTags.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The reader puts the station id behind this, so the click address of station a1b2 ends in
// /json/url/a1b2.
const QString kClickBase = u"https://rb.example/json/url/"_s;

// A station as the reader should make it of the fields below.
DirectoryEntry entry(const QString &name, const QString &url, const QString &usage, int bitrate,
                     const QString &details, bool hls = false, const QString &icon = QString())
{
    DirectoryEntry e;
    // Ranks count from 1, and stationFields() reads one station at a time.
    e.rank = 1;
    e.urlPlaylist = url;
    e.streamDescription = name;
    e.streamUsage = usage;
    e.bitrate = bitrate;
    // Every station of this directory is expected as Resolvable, even when its address is already
    // the resolved stream.
    e.addressKind = DirectoryEntry::AddressKind::Resolvable;
    e.directory = u"radio-browser"_s;
    e.stationId = u"a1b2"_s;
    e.clickUrl = kClickBase + u"a1b2"_s;
    e.details = details;
    e.iconUrl = icon;
    e.hls = hls;
    return e;
}

// One station object: the usual fields, with `extra` (a JSON members text)
// put after them so that its values win.
QByteArray station(const QByteArray &extra)
{
    // url and url_resolved differ, so a row can tell which of them was taken. extra is joined with
    // a comma only when there is some, since JSON allows none before the closing brace. A member
    // named twice relies on the reader taking the later value.
    return R"({"changeuuid":"c1","stationuuid":"a1b2","serveruuid":null,"name":"Jazz FM",)"
           R"("url":"http://s.example/live.pls","url_resolved":"http://s.example/live",)"
           R"("homepage":"","favicon":"","tags":"jazz","country":"Germany","countrycode":"DE",)"
           R"("votes":5,"codec":"MP3","bitrate":128,"hls":0,"lastcheckok":1,"clickcount":42,)"
           R"("clicktrend":-3,"geo_lat":null)"
        + (extra.isEmpty() ? QByteArray() : ',' + extra) + '}';
}

RadioBrowserTags::Tag tag(const char *name, qint64 stations)
{
    return {QString::fromUtf8(name), stations};
}

} // namespace

// Each reader gets its answer as bytes from the test itself, so no slot needs a server. The class
// has no fields, so the slots can run alone or in any order.
class TestRadioBrowserReaders : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void stationFields_data();
    void stationFields();
    void stationAnswers_data();
    void stationAnswers();
    void tags_data();
    void tags();
    void stats_data();
    void stats();
    void clickAnswer_data();
    void clickAnswer();
    void listingAcrossPages();
    void wholeWords_data();
    void wholeWords();
    void genreTree();
    void servers_data();
    void servers();
    void queries();
};

void TestRadioBrowserReaders::stationFields_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<DirectoryEntry>("expected");

    const QString stream = u"http://s.example/live"_s;
    const QString playlist = u"http://s.example/live.pls"_s;
    // The details join tags, country and codec with a middle dot. The usual station gives both a
    // country name and the code DE.
    const QString details = u"jazz · Germany · MP3"_s;
    QTest::newRow("numbers") << station({}) << entry(u"Jazz FM"_s, stream, u"42"_s, 128, details);
    // Figures may come in quotes, with blanks around them, and "1" counts as a set flag.
    QTest::newRow("numbers as strings")
        << station(R"("bitrate":"128","clickcount":" 42 ","hls":"1")") << entry(u"Jazz FM"_s, stream, u"42"_s, 128, details, true);
    // Fractions are cut, not rounded: 127.9 gives 127. The exponent form 4.2e1 is 42.
    QTest::newRow("fractions and flags")
        << station(R"("bitrate":127.9,"clickcount":4.2e1,"hls":true)") << entry(u"Jazz FM"_s, stream, u"42"_s, 127, details, true);
    QTest::newRow("flag as the word true") << station(R"("hls":"true")") << entry(u"Jazz FM"_s, stream, u"42"_s, 128, details, true);
    QTest::newRow("bitrate 0 is unknown") << station(R"("bitrate":0)") << entry(u"Jazz FM"_s, stream, u"42"_s, 0, details);
    // What cannot be read as a number becomes 0 and an unknown flag word becomes false; the
    // station itself is still listed.
    QTest::newRow("unusable numbers")
        << station(R"("bitrate":"fast","clickcount":null,"hls":"maybe")") << entry(u"Jazz FM"_s, stream, u"0"_s, 0, details);
    // Negative figures become 0, so neither a bitrate nor a click count can fall below it.
    QTest::newRow("negative numbers")
        << station(R"("bitrate":-64,"clickcount":"-2")") << entry(u"Jazz FM"_s, stream, u"0"_s, 0, details);
    // Too large is treated as unknown, not cut to the largest value: 1e300 and 2 to the power of
    // 64 both give 0.
    QTest::newRow("huge numbers")
        << station(R"("bitrate":1e300,"clickcount":18446744073709551616)") << entry(u"Jazz FM"_s, stream, u"0"_s, 0, details);
    QTest::newRow("name with blanks around")
        << station(R"("name":"   Jazz FM  ")") << entry(u"Jazz FM"_s, stream, u"42"_s, 128, details);
    // The text is a raw string, so the reader sees the JSON escapes and decodes them itself. A tab
    // becomes a blank, \r\n together become one blank, and the breaks at either end are trimmed
    // away.
    QTest::newRow("name with tab and line breaks")
        << station(R"("name":"\tJazz\tFM\r\nBerlin\nLive\r")") << entry(u"Jazz FM Berlin Live"_s, stream, u"42"_s, 128, details);
    // Blanks are not merged: two line feeds leave two of them, unlike the \r\n pair above.
    QTest::newRow("name with two breaks")
        << station(R"("name":"Jazz\n\nFM")") << entry(u"Jazz  FM"_s, stream, u"42"_s, 128, details);
    // The last two escapes are a surrogate pair and must come out as the one character U+1F3B7.
    QTest::newRow("name escaped")
        << station(R"("name":"Caf\u00e9 \"Live\" \ud83c\udfb7")") << entry(u"Café \"Live\" 🎷"_s, stream, u"42"_s, 128, details);
    // This row and the next two fall back to url: an empty, a blank and a null url_resolved all
    // count as missing.
    QTest::newRow("empty url_resolved")
        << station(R"("url_resolved":"")") << entry(u"Jazz FM"_s, playlist, u"42"_s, 128, details);
    QTest::newRow("url_resolved blank")
        << station(R"("url_resolved":"  ")") << entry(u"Jazz FM"_s, playlist, u"42"_s, 128, details);
    QTest::newRow("url_resolved null")
        << station(R"("url_resolved":null)") << entry(u"Jazz FM"_s, playlist, u"42"_s, 128, details);
    // Tags are split at commas, trimmed and joined again without the empty ones. A slash does not
    // split, so r&b/urban stays one tag.
    QTest::newRow("tags")
        << station(R"("tags":"rock,,classic rock , r&b/urban,")")
        << entry(u"Jazz FM"_s, stream, u"42"_s, 128, u"rock, classic rock, r&b/urban · Germany · MP3"_s);
    // Parts that are missing leave no separator behind, and the codec UNKNOWN counts as missing.
    // The country name is used, trimmed, because there is no code.
    QTest::newRow("no tags, country by name, codec unknown")
        << station(R"("tags":"","countrycode":"","country":" Atlantis ","codec":"UNKNOWN")")
        << entry(u"Jazz FM"_s, stream, u"42"_s, 128, u"Atlantis"_s);
    // The code wins over the long name and may be in lower case. The codec is kept as sent, comma
    // included.
    QTest::newRow("country from its code")
        << station(R"("countrycode":"gb","country":"The United Kingdom Of Great Britain And Northern Ireland","codec":"AAC,H.264")")
        << entry(u"Jazz FM"_s, stream, u"42"_s, 128, u"jazz · United Kingdom · AAC,H.264"_s);
    QTest::newRow("icon") << station(R"("favicon":" https://s.example/i.png ")")
                          << entry(u"Jazz FM"_s, stream, u"42"_s, 128, details, false, u"https://s.example/i.png"_s);
    // A value of the wrong JSON kind reads as empty and does not spoil the rest: the address is
    // usable, so the station stays, without name or details.
    QTest::newRow("fields of other kinds")
        << station(R"("name":7,"tags":["jazz"],"country":{"name":"x"},"countrycode":false,"codec":null)")
        << entry(QString(), stream, u"42"_s, 128, QString());
}

void TestRadioBrowserReaders::stationFields()
{
    QFETCH(QByteArray, json);
    QFETCH(DirectoryEntry, expected);
    const auto page = RadioBrowserStations::read(QByteArray('[' + json + ']'), kClickBase);
    QVERIFY(page);
    QCOMPARE(page->rows, 1);
    QCOMPARE(page->entries.size(), 1);
    const DirectoryEntry &got = page->entries.constFirst();
    // The fields most rows vary are compared singly first, so that a failure names the field. The
    // comparison of the whole entry at the end covers the others, such as rank, icon and click
    // address.
    QCOMPARE(got.streamDescription, expected.streamDescription);
    QCOMPARE(got.urlPlaylist, expected.urlPlaylist);
    QCOMPARE(got.streamUsage, expected.streamUsage);
    QCOMPARE(got.bitrate, expected.bitrate);
    QCOMPARE(got.details, expected.details);
    QCOMPARE(got.hls, expected.hls);
    QCOMPARE(got, expected);
}

void TestRadioBrowserReaders::stationAnswers_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("isJson");
    // Counts every element of the list, whether or not it became an entry; names holds just the
    // stations that were kept.
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("empty list") << QByteArray("[]") << true << 0 << QStringList();
    QTest::newRow("with white space") << QByteArray(" \r\n[ ]\n") << true << 0 << QStringList();
    QTest::newRow("two stations, in order")
        << '[' + station(R"("name":"B")") + ',' + station(R"("name":"A","stationuuid":"x")") + ']' << true << 2
        << QStringList{u"B"_s, u"A"_s};
    // Six elements give six rows but one entry. The station is the fifth element, yet its rank
    // must be 1, since ranks count the kept entries.
    QTest::newRow("rows that are no stations")
        << QByteArray("[1,null,\"x\",[]," + station({}) + ",{}]") << true << 6 << QStringList{u"Jazz FM"_s};
    // With both addresses empty there is nothing to play: the row is counted but no entry is made.
    QTest::newRow("no address at all")
        << '[' + station(R"("url":"","url_resolved":"")") + ']' << true << 1 << QStringList();
    QTest::newRow("html page") << QByteArray("<!DOCTYPE html><html><body>Bad Gateway</body></html>") << false << 0 << QStringList();
    QTest::newRow("empty body") << QByteArray() << false << 0 << QStringList();
    QTest::newRow("an object") << QByteArray(R"({"stations":[]})") << false << 0 << QStringList();
    QTest::newRow("cut short") << '[' + station({}).chopped(9) << false << 0 << QStringList();
    // The station before the cut is complete, but it is not rescued: an answer that breaks off is
    // refused as a whole.
    QTest::newRow("unclosed list") << '[' + station({}) + ',' << false << 0 << QStringList();
    // The list itself is closed and valid; the text behind it is enough to refuse the answer.
    QTest::newRow("something after") << QByteArray("[]<html>") << false << 0 << QStringList();
    // \x is no JSON escape. In the raw string the backslash reaches the reader as it stands.
    QTest::newRow("broken escape") << QByteArray(R"([{"name":"\x41"}])") << false << 0 << QStringList();
}

void TestRadioBrowserReaders::stationAnswers()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, isJson);
    QFETCH(int, rows);
    QFETCH(QStringList, names);
    const auto page = RadioBrowserStations::read(json, kClickBase);
    QCOMPARE(page.has_value(), isJson);
    // Without a page there is nothing more to compare, and reading through the empty optional
    // would be undefined.
    if (!page)
        return;
    QCOMPARE(page->rows, rows);
    QStringList got;
    for (qsizetype i = 0; i < page->entries.size(); ++i) {
        QCOMPARE(page->entries.at(i).rank, int(i) + 1);
        got.append(page->entries.at(i).streamDescription);
    }
    QCOMPARE(got, names);
}

void TestRadioBrowserReaders::tags_data()
{
    using Tags = QList<RadioBrowserTags::Tag>;
    QTest::addColumn<QByteArray>("json");
    // An empty optional means the answer was no tag list, which is different from a list without
    // usable tags. QTest checks each cell against the column type, so the rows wrap their lists in
    // std::optional.
    QTest::addColumn<std::optional<Tags>>("expected");

    QTest::newRow("numbers") << QByteArray(R"([{"name":"rock","stationcount":3120},{"name":"jazz","stationcount":900}])")
                             << std::optional(Tags{tag("rock", 3120), tag("jazz", 900)});
    QTest::newRow("numbers as strings, as the documentation shows")
        << QByteArray(R"([{"name":"rock","stationcount":"3"},{"name":"pop","stationcount":" 12 "}])")
        << std::optional(Tags{tag("rock", 3), tag("pop", 12)});
    // The tab becomes a blank and the ends are trimmed before the name is put in lower case,
    // giving "classic rock".
    QTest::newRow("names on one line, in lower case")
        << QByteArray(R"([{"name":" Classic\tRock ","stationcount":4},{"name":"R&B/Urban","stationcount":2}])")
        << std::optional(Tags{tag("classic rock", 4), tag("r&b/urban", 2)});
    // An empty or missing name, a count of 0 or none, and an element that is no object are all
    // dropped. "Rock" equals "rock" once in lower case, and the first one wins: 7 is kept, neither
    // replaced by 5 nor added to it.
    QTest::newRow("empty, without stations, or again")
        << QByteArray(R"([{"name":"","stationcount":9},{"name":"a","stationcount":0},{"name":"b"},)"
                      R"({"name":"rock","stationcount":7},{"name":"Rock","stationcount":5},{"stationcount":4},3])")
        << std::optional(Tags{tag("rock", 7)});
    QTest::newRow("not JSON") << QByteArray("<html>503</html>") << std::optional<Tags>();
    QTest::newRow("not a list") << QByteArray(R"({"name":"rock"})") << std::optional<Tags>();
}

void TestRadioBrowserReaders::tags()
{
    using Tags = QList<RadioBrowserTags::Tag>;
    QFETCH(QByteArray, json);
    QFETCH(std::optional<Tags>, expected);
    QCOMPARE(RadioBrowserTags::read(json), expected);
}

void TestRadioBrowserReaders::stats_data()
{
    using Stats = RadioBrowserStats::Stats;
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<std::optional<Stats>>("expected");

    // Two figures are taken: stations as sent, without subtracting the broken ones, and the clicks
    // of the last day, not of the last hour.
    QTest::newRow("numbers")
        << QByteArray(R"({"supported_version":1,"software_version":null,"status":"OK","stations":60012,)"
                      R"("stations_broken":7182,"tags":9000,"clicks_last_hour":50000,"clicks_last_day":1234567})")
        << std::optional(Stats{60012, 1234567});
    QTest::newRow("numbers as strings") << QByteArray(R"({"stations":"60012","clicks_last_day":"1234567"})")
                                        << std::optional(Stats{60012, 1234567});
    // An object without the figures is still an answer, with zeros; only something that is no
    // object gives an empty optional.
    QTest::newRow("missing figures") << QByteArray(R"({"status":"OK"})") << std::optional(Stats{0, 0});
    QTest::newRow("html with status 200") << QByteArray("<html><body>Maintenance</body></html>") << std::optional<Stats>();
    QTest::newRow("a list") << QByteArray("[]") << std::optional<Stats>();
}

void TestRadioBrowserReaders::stats()
{
    using Stats = RadioBrowserStats::Stats;
    QFETCH(QByteArray, json);
    QFETCH(std::optional<Stats>, expected);
    QCOMPARE(RadioBrowserStats::read(json), expected);
}

void TestRadioBrowserReaders::clickAnswer_data()
{
    using Answer = RadioBrowserClick::Answer;
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<std::optional<Answer>>("expected");
    QTest::addColumn<QString>("toPlay");

    // The address from the listing, played when the click answer brings none.
    const QString listed = u"http://s.example/live.pls"_s;
    const QString fresh = u"http://s.example/live?token=9"_s;
    QTest::newRow("as the server sends it")
        << QByteArray(R"({"ok":true,"message":"retrieved station url","stationuuid":"a1b2","name":"Jazz FM",)"
                      R"("url":"http://s.example/live?token=9"})")
        << std::optional(Answer{true, fresh}) << fresh;
    QTest::newRow("as the documentation shows it")
        << QByteArray(R"({"ok":"true","url":" http://s.example/live?token=9 "})") << std::optional(Answer{true, fresh}) << fresh;
    // ok does not decide what is played: an answer with an address is used even when ok is false.
    QTest::newRow("station marked broken") << QByteArray(R"({"ok":false,"url":"http://s.example/live?token=9"})")
                                           << std::optional(Answer{false, fresh}) << fresh;
    // The answer is valid but its address is empty, so the listed one is played.
    QTest::newRow("ok as a number, no address") << QByteArray(R"({"ok":1,"url":""})") << std::optional(Answer{true, {}})
                                                << listed;
    // No answer can be read here, yet there is still an address to play, so a failed click does
    // not stop playback.
    QTest::newRow("empty body, as for an unknown station") << QByteArray() << std::optional<Answer>() << listed;
    QTest::newRow("html") << QByteArray("<html></html>") << std::optional<Answer>() << listed;
}

void TestRadioBrowserReaders::clickAnswer()
{
    using Answer = RadioBrowserClick::Answer;
    QFETCH(QByteArray, json);
    QFETCH(std::optional<Answer>, expected);
    QFETCH(QString, toPlay);
    QCOMPARE(RadioBrowserClick::read(json), expected);
    // The second argument has to stay the same text as listed in clickAnswer_data(), or the
    // fallback rows fail.
    QCOMPARE(RadioBrowserClick::addressToPlay(json, u"http://s.example/live.pls"_s), toPlay);
}

void TestRadioBrowserReaders::listingAcrossPages()
{
    auto page = [](const QStringList &ids) {
        QList<DirectoryEntry> entries;
        for (const QString &id : ids) {
            DirectoryEntry e;
            e.stationId = id;
            // Entries without an id get a visible name, so the check below can see where they end
            // up.
            e.streamDescription = id.isEmpty() ? u"no id"_s : id;
            entries.append(e);
        }
        return entries;
    };
    RadioBrowserListing listing;
    listing.add(page({u"a"_s, u"b"_s, u"c"_s}));
    // c was on the first page already, and B is the same id as b, as ids are compared without
    // regard to case. Only d and the entry without an id are new.
    listing.add(page({u"c"_s, u"d"_s, u"B"_s, QString()}));
    listing.add(page({u"e"_s, u"d"_s, QString()}));
    QStringList names;
    for (qsizetype i = 0; i < listing.entries().size(); ++i) {
        // Ranks run on across the pages: e comes first on the third page but is sixth in the
        // listing.
        QCOMPARE(listing.entries().at(i).rank, int(i) + 1);
        names.append(listing.entries().at(i).streamDescription);
    }
    // Stations without an id cannot be told apart: each is kept.
    QCOMPARE(names, (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"no id"_s, u"e"_s, u"no id"_s}));
}

void TestRadioBrowserReaders::wholeWords_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("contains");

    QTest::newRow("at the end") << u"classic rock"_s << u"rock"_s << true;
    QTest::newRow("at the start") << u"rock and roll"_s << u"rock"_s << true;
    QTest::newRow("after a hyphen") << u"hard-rock"_s << u"rock"_s << true;
    QTest::newRow("inside a longer word") << u"rockabilly"_s << u"rock"_s << false;
    QTest::newRow("ending a longer word") << u"krautrock"_s << u"rock"_s << false;
    // The first hit lies inside punkrock and does not count, so the search has to go on to the
    // second one.
    QTest::newRow("later as a word") << u"punkrock rock"_s << u"rock"_s << true;
    // The word may itself contain a sign such as &; what matters is that no letter or digit
    // adjoins it, and the slash is neither.
    QTest::newRow("with a slash") << u"r&b/urban"_s << u"r&b"_s << true;
    QTest::newRow("digits") << u"80s pop"_s << u"80s"_s << true;
    // An e follows the word, so it is just the beginning of a longer one.
    QTest::newRow("letters beyond ASCII") << u"musique française"_s << u"français"_s << false;
    QTest::newRow("itself") << u"jazz"_s << u"jazz"_s << true;
    // An empty text would be found at every position, so it needs an answer of its own: it is in
    // no tag.
    QTest::newRow("empty word") << u"jazz"_s << QString() << false;
}

void TestRadioBrowserReaders::wholeWords()
{
    QFETCH(QString, tag);
    QFETCH(QString, word);
    QFETCH(bool, contains);
    QCOMPARE(RadioBrowserGenres::containsWord(tag, word), contains);
}

void TestRadioBrowserReaders::genreTree()
{
    // 45 filler tags of 1,000 stations and more, then the tags that matter.
    QList<RadioBrowserTags::Tag> tags;
    // The counts run from 1000 to 1044 and the numbers are padded to two digits, so "filler 07"
    // sorts before "filler 10".
    for (int i = 0; i < 45; ++i)
        tags.append({u"filler %1"_s.arg(i, 2, 10, QLatin1Char('0')), 1000 + i});
    // rock and pop have more stations than any filler and must become roots. The other five have
    // fewer than every filler, so they can appear only below a root.
    tags += {tag("rock", 5000), tag("pop", 4000), tag("classic rock", 900), tag("rockabilly", 800),
             tag("hard-rock", 700), tag("pop rock", 600), tag("tiny rock", 1)};
    std::reverse(tags.begin(), tags.end()); // the answer's order does not matter

    const QList<GenreNode> tree = RadioBrowserGenres::tree(tags);
    QCOMPARE(tree.size(), RadioBrowserGenres::kRootCount);
    QStringList roots;
    for (const GenreNode &node : tree)
        roots.append(node.genre);
    QStringList expectedRoots{u"pop"_s, u"rock"_s};
    // The 38 largest fillers are numbers 07 to 44. With pop and rock that makes 40 roots, so this
    // figure has to follow kRootCount if that changes.
    for (int i = 45 - 38; i < 45; ++i)
        expectedRoots.append(u"filler %1"_s.arg(i, 2, 10, QLatin1Char('0')));
    // Roots are chosen by station count but listed by name, so the expected names are sorted too.
    std::sort(expectedRoots.begin(), expectedRoots.end());
    QCOMPARE(roots, expectedRoots);

    const auto node = [&](const QString &name) {
        // The result of the search is used without a check, so the name asked for must be one of
        // the roots.
        return *std::find_if(tree.cbegin(), tree.cend(), [&](const GenreNode &n) { return n.genre == name; });
    };
    // rockabilly is left out despite its 800 stations, because rock is not a whole word in it.
    // tiny rock shows that a single station is enough.
    QCOMPARE(node(u"rock"_s).genreArray, (QStringList{u"classic rock"_s, u"hard-rock"_s, u"pop rock"_s, u"tiny rock"_s}));
    // A tag stands below every root it names: pop rock is here and under rock as well.
    QCOMPARE(node(u"pop"_s).genreArray, QStringList{u"pop rock"_s});
    QCOMPARE(node(u"filler 44"_s).genreArray, QStringList());

    // Largest first, by count and not by name: 5000, 4000, 1044, 1043.
    QCOMPARE(RadioBrowserGenres::largest(tags, 4), (QStringList{u"rock"_s, u"pop"_s, u"filler 44"_s, u"filler 43"_s}));
}

void TestRadioBrowserReaders::servers_data()
{
    QTest::addColumn<bool>("fromDns");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("expected");

    // Items are split at commas and trimmed, and empty ones are skipped. All closing slashes go,
    // even two, so a path can be put straight behind the address. The given order is kept.
    QTest::newRow("environment, in order")
        << false << u" http://127.0.0.1:1/ ,http://127.0.0.1:2,, https://x.example//"_s
        << QStringList{u"http://127.0.0.1:1"_s, u"http://127.0.0.1:2"_s, u"https://x.example"_s};
    QTest::newRow("environment blank") << false << u" , "_s << QStringList();
    // Six names leave two servers. The closing dot is cut and the name put in lower case, which
    // makes the last name a repeat of the first. The foreign host, the bare domain without a
    // server name and the one with more text behind the domain are dropped; the rest get https in
    // front.
    QTest::newRow("dns names")
        << true
        << u"de2.api.radio-browser.info.,FI1.API.Radio-Browser.info,v22022045963187310.megasrv.de,"
           u"api.radio-browser.info,evil.api.radio-browser.info.example,de2.api.radio-browser.info"_s
        << QStringList{u"https://de2.api.radio-browser.info"_s, u"https://fi1.api.radio-browser.info"_s};
}

void TestRadioBrowserReaders::servers()
{
    QFETCH(bool, fromDns);
    QFETCH(QString, input);
    QFETCH(QStringList, expected);
    const QStringList got = fromDns ? RadioBrowserServers::fromHostNames(input.split(u','))
                                    : RadioBrowserServers::parseList(input);
    QCOMPARE(got, expected);
}

void TestRadioBrowserReaders::queries()
{
    // The tag is trimmed and put in lower case, then & and / are escaped. A bare & would end the
    // parameter and leave a search for "r".
    const QString byTag = RadioBrowserQuery::stationsWithTag(u" R&B/Urban "_s);
    QVERIFY(byTag.startsWith(u"/json/stations/search?"_s));
    QVERIFY2(byTag.contains(u"tag=r%26b%2Furban&tagExact=true&"_s), qPrintable(byTag));
    QVERIFY(byTag.contains(u"hidebroken=true&order=clickcount&reverse=true&"_s));
    // page() adds its parameters directly, so the queries built before it have to end with &.
    QCOMPARE(RadioBrowserQuery::page(byTag, 1000, 2000), byTag + u"limit=1000&offset=2000"_s);

    const QString byName = RadioBrowserQuery::stationsNamed(u"Radio 1+ Zürich"_s);
    // Unlike a tag, a name keeps its capitals. The plus sign must be escaped, as servers may read
    // a bare one as a blank, and ü becomes its two UTF-8 bytes, C3 and BC.
    QVERIFY2(byName.contains(u"name=Radio%201%2B%20Z%C3%BCrich&"_s), qPrintable(byName));
    QVERIFY(!byName.contains(u"tag="_s));

    // The whole path is compared here, so the order of the parameters counts as well.
    QCOMPARE(RadioBrowserQuery::tags(400), u"/json/tags?order=stationcount&reverse=true&hidebroken=true&limit=400"_s);
}

QTEST_GUILESS_MAIN(TestRadioBrowserReaders)
#include "tst_radiobrowser_readers.moc"
