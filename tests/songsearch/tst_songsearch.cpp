/*
 * Searches for a song against a local sample server and checks which stations come back, in what
 * order and from which source. The server listens once for the whole run, and a song that at least
 * two streams of its yp.xml give is picked then; its settings are put back before each test, so a
 * test may change titles, editions and held requests. Each test has its own probe pool and search,
 * which takes a text and two station lists, and reads the results and problems once the search has
 * finished.
 */
#include "Catalogue.h"
#include "HtmlText.h"
#include "IcecastDirectory.h"
#include "LoopbackHttpServer.h"
#include "SampleDirectoryServer.h"
#include "SongProbePool.h"
#include "SongSearch.h"
#include "TestEnvironment.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using Source = SongSearch::Source;

// Without a song the entry is a row whose directory names none, so only its stream can tell what
// plays.
DirectoryEntry station(const QString &name, const QString &address, const QString &song = QString())
{
    DirectoryEntry e;
    e.streamDescription = name;
    e.urlPlaylist = address;
    e.currentSong = song;
    e.addressKind = DirectoryEntry::AddressKind::Resolvable;
    return e;
}

} // namespace

class TestSongSearch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void findsInEveryPlaceEachStationOnce();
    void icecastSongsAreAtMostFiveMinutesOld();
    void aNewSearchReplacesTheOneUnderWay();
    void anUnreachableIcecastDirectoryIsSaid();

private:
    // Runs a search to its end; false when it never ends.
    bool run(SongSearch &search, const QString &text, const QList<DirectoryEntry> &mine,
             const QList<DirectoryEntry> &list)
    {
        // The wait sees only a signal that comes while it runs, so the search has to finish from
        // the event loop and not inside start(). The size check then fails a search that finishes
        // twice.
        QSignalSpy finished(&search, &SongSearch::finished);
        search.start(text, mine, list, u"Jazz"_s);
        return finished.wait(30000) && finished.size() == 1;
    }
    // The position counts stations in the catalogue; the shape is a query put after the first
    // stream's address, such as "?metadata=none", which changes how the server sends it.
    QString stream(int position, const QString &shape = QString()) const
    {
        return m_server.streamUrls(m_server.catalogue().stations().at(position).id).constFirst() + shape;
    }

    TestEnvironment m_env;
    SampleDirectoryServer m_server;
    // A song the sample's yp.xml gives several streams, and the first of them.
    QString m_song;
    IcecastDirectory::Stream m_playing;
};

void TestSongSearch::initTestCase()
{
    QVERIFY(m_server.listen());
    const QList<IcecastDirectory::Stream> streams = IcecastDirectory(m_server.catalogue(), m_server.baseUrl()).streams();
    // With a song that two or more streams give, one of them can be kept in a list while another
    // is left for the directory to supply.
    QHash<QString, int> count;
    for (const IcecastDirectory::Stream &s : streams)
        ++count[s.song];
    const auto playing = std::find_if(streams.cbegin(), streams.cend(), [&](const auto &s) {
        return !s.song.isEmpty() && count.value(s.song) >= 2;
    });
    QVERIFY(playing != streams.cend());
    m_playing = *playing;
    m_song = m_playing.song;
}

void TestSongSearch::init()
{
    // All tests share the one server, so the edition and the titles that one test sets are put
    // back here for the next.
    m_server.resetKnobs();
    m_server.setYpXmlEdition(0);
    m_server.setStreamTitles({});
}

// My stations first, then the list, then the Icecast directory; a station in
// two places is found in the first; HLS and titleless stations and rows
// whose directory names another song are never found.
void TestSongSearch::findsInEveryPlaceEachStationOnce()
{
    // Every MP3 stream of the sample announces the song now.
    m_server.setStreamTitles({m_song});
    // The list's row has the song in capitals and the search text is in small letters, so a match
    // has to ignore case on both sides.
    const QString upper = m_song.toUpper();
    const QList<DirectoryEntry> mine = {
        station(u"Kept"_s, stream(1)),
        station(u"Kept, no titles"_s, stream(2, u"?metadata=none"_s)),
        station(u"Kept HLS"_s, m_server.hlsUrl(m_server.catalogue().stations().at(3).id)),
        station(u"Kept and listed"_s, m_playing.listenUrl),
    };
    // The first row matches by its own song and the second is ruled out by it. The third names no
    // song and has to be asked. The last repeats an address of the kept stations.
    const QList<DirectoryEntry> list = {
        station(u"Listed, song named"_s, stream(4), upper),
        station(u"Listed, another song"_s, stream(5), u"Something Else"_s),
        station(u"Listed, asked"_s, stream(6, u"?metaint=8192"_s)),
        station(u"Listed and kept"_s, stream(1)),
    };
    SongProbePool pool;
    SongSearch search(&pool);
    search.setIcecastUrl(QUrl(m_server.ypXmlUrl()));
    QSignalSpy changed(&search, &SongSearch::resultsChanged);
    QVERIFY(run(search, m_song.toLower(), mine, list));
    QVERIFY(!changed.isEmpty());
    QVERIFY(search.problems().isEmpty());

    QStringList addresses;
    QList<Source> sources;
    for (const SongSearch::Result &r : search.results()) {
        addresses.append(r.station.urlPlaylist);
        sources.append(r.source);
        const QString song = HtmlText::decodeEntities(r.station.currentSong); // entries hold markup
        QVERIFY2(song.compare(m_song, Qt::CaseInsensitive) == 0, qPrintable(song));
    }
    // Of the eight rows four remain: streams 1 and m_playing from the kept ones, then 4 and 6 from
    // the list. Stream 1 is not repeated for the list, nor m_playing for the directory.
    QCOMPARE(addresses.mid(0, 4), (QStringList{stream(1), m_playing.listenUrl, stream(4), stream(6, u"?metaint=8192"_s)}));
    QCOMPARE(sources.mid(0, 4), (QList<Source>{Source::MyStations, Source::MyStations, Source::List, Source::List}));
    QVERIFY(addresses.size() > 4); // the other streams the directory lists with that song
    for (qsizetype i = 4; i < addresses.size(); ++i)
        QCOMPARE(sources.at(i), Source::IcecastDirectory);
    // A set drops repeats, so equal sizes mean that no address was found twice.
    QCOMPARE(QSet<QString>(addresses.cbegin(), addresses.cend()).size(), addresses.size());
    // A row whose directory names its song is not asked.
    QCOMPARE(m_server.timesRequested(QUrl(stream(4)).path()), 0);
    // Index 2 is stream 4, the first result from the list, so it bears the list's name given to
    // start(). Results from the other two places bear fixed names.
    QCOMPARE(search.stations().at(2).streamUsage, u"Jazz"_s);
    QCOMPARE(search.stations().constFirst().streamUsage, u"My stations"_s);
    QCOMPARE(search.stations().constLast().streamUsage, u"Icecast directory"_s);
    QCOMPARE(pool.running(), 0);
}

// Within five minutes the directory's songs are those read; later the
// directory is asked again.
void TestSongSearch::icecastSongsAreAtMostFiveMinutesOld()
{
    // One search object makes all three runs, so that what it read in the first can serve the
    // second.
    SongProbePool pool;
    SongSearch search(&pool);
    search.setIcecastUrl(QUrl(m_server.ypXmlUrl()));
    QVERIFY(run(search, m_song, {}, {}));
    QVERIFY(!search.results().isEmpty());
    // Later checks compare with this count and not with a fixed number, so requests logged earlier
    // do not matter.
    const int asked = m_server.timesRequested(u"/yp.xml"_s);

    // If the second run read the directory again, it would no longer find the old song; that it
    // does, with the request count unchanged, shows the earlier reading in use.
    m_server.setYpXmlEdition(7); // every song has moved on
    QVERIFY(run(search, m_song, {}, {}));
    QVERIFY(!search.results().isEmpty());
    QCOMPARE(m_server.timesRequested(u"/yp.xml"_s), asked);

    // With zero seconds what was read is too old at once, so the next run has to fetch again, and
    // the test need not wait.
    search.setIcecastFreshSeconds(0); // as five minutes later
    // The expected song is worked out from a directory of the same edition, 7, that the server now
    // gives.
    const QString now = IcecastDirectory(m_server.catalogue(), m_server.baseUrl(), 7).streams().at(1).song;
    QVERIFY(!now.isEmpty());
    QVERIFY(run(search, now, {}, {}));
    QCOMPARE(m_server.timesRequested(u"/yp.xml"_s), asked + 1);
    QVERIFY(std::any_of(search.results().cbegin(), search.results().cend(), [&](const SongSearch::Result &r) {
        return HtmlText::decodeEntities(r.station.currentSong) == now;
    }));
}

// The older search's probes end and its results never show.
void TestSongSearch::aNewSearchReplacesTheOneUnderWay()
{
    m_server.setStreamTitles({u"First Song"_s});
    // Held, the first probe stays open without an answer, so the first search is surely unfinished
    // when the second starts.
    m_server.holdRequests(u"/stream/"_s);
    SongProbePool pool;
    SongSearch search(&pool);
    QSignalSpy finished(&search, &SongSearch::finished);
    search.start(u"first"_s, {station(u"Kept"_s, stream(1))}, {}, u"Jazz"_s);
    QTRY_COMPARE(m_server.heldRequests(), 1);

    // This row names its song, so it matches without a request that the hold would catch.
    const QList<DirectoryEntry> list = {station(u"Listed"_s, stream(2), u"Second Song"_s)};
    search.start(u"second"_s, {}, list, u"Jazz"_s);
    QTRY_COMPARE(m_server.heldRequests(), 0); // the first probe is gone with its connection
    // One signal for two starts: the replaced search does not report an end of its own.
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(search.results().size(), 1);
    QCOMPARE(search.results().constFirst().station.urlPlaylist, stream(2));
    m_server.stopHolding();
}

void TestSongSearch::anUnreachableIcecastDirectoryIsSaid()
{
    m_server.setStreamTitles({m_song});
    SongProbePool pool;
    SongSearch search(&pool);
    search.setIcecastUrl(QUrl(u"http://127.0.0.1:%1/yp.xml"_s.arg(LoopbackHttpServer::closedPort())));
    // The failed directory does not stop the search: it still finishes, finds the kept station and
    // adds one problem.
    QVERIFY(run(search, m_song, {station(u"Kept"_s, stream(1))}, {}));
    QCOMPARE(search.results().size(), 1);
    QCOMPARE(search.problems().size(), 1);
    QVERIFY2(search.problems().constFirst().startsWith(u"The Icecast directory could not be fetched"_s),
             qPrintable(search.problems().constFirst()));
}

QTEST_GUILESS_MAIN(TestSongSearch)
#include "tst_songsearch.moc"
