/*
 * Runs the Icecast source against a sample server: fetching the directory, keeping a copy of it on
 * disk, ranking genres, and answering lists and searches. Expected results are worked out from the
 * streams the sample file is made of, by helpers that share only YpFields::genreWords() with the
 * tested side. An edition number picks a variant of the file, and the stream count then tells
 * whether a fetch or the copy was used. init() removes the copy before each test, so a test that
 * needs one first loads a source in a scope of its own.
 */
#include "IcecastCopyReading.h"
#include "IcecastDirectory.h"
#include "IcecastSource.h"
#include "LoopbackHttpServer.h"
#include "SampleDirectoryServer.h"
#include "TestEnvironment.h"
#include "YpFields.h"
#include "YpXmlCache.h"

#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Stream = IcecastDirectory::Stream;

constexpr int kLoadTimeoutMs = 30000;

// The test's own reading of "ignoring case and accents".
QString folded(const QString &text)
{
    // Decomposing splits É into E and a separate accent, the accent is dropped, and case folding
    // gives e: Café and CAFÉ both become cafe.
    QString key = text.normalized(QString::NormalizationForm_D);
    key.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return key.toCaseFolded();
}

// Writes the separator in the details without a condition, so it fits streams that have a server
// type; the index leaves the separator out for others.
DirectoryEntry expectedEntry(const Stream &s, int rank)
{
    DirectoryEntry e;
    e.rank = rank;
    e.urlPlaylist = s.listenUrl;
    e.streamDescription = s.name;
    e.currentSong = s.song;
    e.bitrate = s.bitrate;
    e.addressKind = DirectoryEntry::AddressKind::Resolvable;
    e.directory = u"icecast"_s;
    e.details = s.serverType + u" · "_s + s.genre;
    return e;
}

QList<DirectoryEntry> expectedEntries(const QList<Stream> &streams)
{
    QList<DirectoryEntry> entries;
    for (const Stream &s : streams)
        entries.append(expectedEntry(s, int(entries.size()) + 1));
    return entries;
}

// Genre words by how many streams carry them, most first, ties alphabetical.
QStringList rankedGenres(const QList<Stream> &streams)
{
    QHash<QString, int> counts;
    for (const Stream &s : streams) {
        for (const QString &word : YpFields::genreWords(s.genre))
            ++counts[word];
    }
    QStringList words = counts.keys();
    // The hash gives its keys in no fixed order, but no two words are equal, so the alphabet
    // settles each tie and the result is the same on every run.
    std::sort(words.begin(), words.end(), [&](const QString &a, const QString &b) {
        return counts[a] != counts[b] ? counts[a] > counts[b] : a < b;
    });
    return words;
}

// Groups digits as the default locale does, so a count can be compared with the text the source
// shows.
QString streamCount(qsizetype n)
{
    return u"Streams: "_s + QLocale().toString(n);
}

// Everything a source reported while loading its front page, in order.
struct Load
{
    bool ready = false;
    // Empty stands for no failure; a source that failed without giving a reason would keep load()
    // waiting until its timeout.
    QString failure;
    QStringList progress;
    QStringList events; // "progress", "ready", "failed"
};

Load load(IcecastSource &source)
{
    Load result;
    // The connections end with this object on return; without it the lambdas would go on writing
    // to a result that is gone.
    QObject context;
    QObject::connect(&source, &DirectorySource::progress, &context, [&](const QString &text) {
        result.progress.append(text);
        result.events.append(u"progress"_s);
    });
    QObject::connect(&source, &DirectorySource::frontPageReady, &context, [&] {
        result.ready = true;
        result.events.append(u"ready"_s);
    });
    QObject::connect(&source, &DirectorySource::frontPageFailed, &context, [&](const QString &why) {
        result.failure = why;
        result.events.append(u"failed"_s);
    });
    source.loadFrontPage();
    // When they fail, the QTRY macros return without a value, which a function returning a Load
    // can't do. Here they leave only the lambda, and after a timeout the caller gets a result that
    // is neither ready nor failed.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(result.ready || !result.failure.isEmpty(), kLoadTimeoutMs); }();
    QCoreApplication::processEvents(); // a notice follows the front page in the same event
    return result;
}

// Asks for a list and waits for it. wait() counts only signals that come after it is called, so
// the source must answer from the event loop, not inside ask(). A list that fails gives nullopt
// once the five seconds are over.
std::optional<QList<DirectoryEntry>> list(IcecastSource &source, const std::function<void()> &ask)
{
    QSignalSpy ready(&source, &DirectorySource::listReady);
    QSignalSpy failed(&source, &DirectorySource::listFailed);
    ask();
    if (!ready.wait(5000) || !failed.isEmpty())
        return std::nullopt;
    return source.stations();
}

} // namespace

class TestIcecastSource : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void addressFromTheEnvironment();
    void frontPageRanksTheGenreWords();
    void genreListsKeepTheFileOrder_data();
    void genreListsKeepTheFileOrder();
    void searchLooksAtNameSongAndGenre_data();
    void searchLooksAtNameSongAndGenre();
    void laterListSupersedesEarlier();
    void listBeforeTheFrontPageReadsTheDirectory();
    void listBeforeTheFrontPageFailsWithTheDirectory();
    void secondStartWithinTheHourReadsTheCopy();
    void copyReadBeforeTheSourceIsMade();
    void olderCopyIsFetchedAgain();
    void unchangedDirectoryIsNotSentAgain();
    void songsAreSearchedInAFresherCopy();
    void failedFetchUsesTheCopy_data();
    void failedFetchUsesTheCopy();
    void noCopyAndNoDirectoryFails_data();
    void noCopyAndNoDirectoryFails();
    void cutShortWithoutCopyShowsWhatCame();
    void progressWhileASlowFileArrives();

private:
    QUrl url() const { return QUrl(m_server.ypXmlUrl()); }
    QList<Stream> streams(int edition = 0) const
    {
        return IcecastDirectory(m_server.catalogue(), m_server.baseUrl(), edition).streams();
    }
    // One source read at the start, for the tests of lists.
    IcecastSource &loaded();
    void ageCopy(qint64 seconds);

    // Members are destroyed in reverse order: the loaded source before the server, the server
    // before the environment.
    TestEnvironment m_environment;
    SampleDirectoryServer m_server;
    std::unique_ptr<IcecastSource> m_loaded;
};

void TestIcecastSource::initTestCase()
{
    QVERIFY(m_server.listen());
}

// Runs before each test function and each data row. Knobs are put back here and not at the end of
// the test that set them, so a check that fails midway does not affect the next test.
void TestIcecastSource::init()
{
    m_server.resetKnobs();
    QFile::remove(YpXmlCache(url()).filePath());
}

// Loads on first use and keeps the source for later tests. It answers from what it has read, so it
// does not matter that init() removes the copy on disk.
IcecastSource &TestIcecastSource::loaded()
{
    if (!m_loaded) {
        m_loaded = std::make_unique<IcecastSource>(url());
        [&] { QVERIFY(load(*m_loaded).ready); }();
    }
    return *m_loaded;
}

// Sets back the modification time, from which the cache tells the age. ReadWrite leaves the
// contents as they are, and setFileTime() needs an open file.
void TestIcecastSource::ageCopy(qint64 seconds)
{
    QFile copy(YpXmlCache(url()).filePath());
    QVERIFY(copy.open(QIODevice::ReadWrite));
    QVERIFY(copy.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime));
}

void TestIcecastSource::addressFromTheEnvironment()
{
    // Read when a source is made without an address, so it has to be set before the constructor
    // runs.
    qputenv("TUNORA_ICECAST_DIRECTORY_URL", m_server.ypXmlUrl().toUtf8());
    QCOMPARE(IcecastSource().url(), url());
    qunsetenv("TUNORA_ICECAST_DIRECTORY_URL");
    QCOMPARE(IcecastSource().url(), QUrl(u"https://dir.xiph.org/yp.xml"_s));
}

void TestIcecastSource::frontPageRanksTheGenreWords()
{
    IcecastSource source(url());
    const Load result = load(source);
    QVERIFY(result.ready);
    QCOMPARE(source.notice(), QString());
    // The test before this one makes sources but loads none, so a plain 1 is right here; later
    // tests compare with a count taken beforehand.
    QCOMPARE(m_server.timesRequested(u"/yp.xml"_s), 1);

    const QList<Stream> expected = streams();
    const QStringList ranked = rankedGenres(expected);
    // With forty or fewer, the cut below would take everything and say nothing about the ranking.
    QVERIFY(ranked.size() > 40);
    // The short list keeps the order of the ranking; the tree takes the first forty and sorts them
    // by name.
    QCOMPARE(source.quickGenres(), ranked.first(12));
    QStringList tree = ranked.first(40);
    tree.sort();
    // The sample writes its genres of two words as the directory does, their
    // words in another order ("rock hard"): the tree has them whole.
    for (const QString &genre : {u"hard rock"_s, u"smooth jazz"_s, u"acid jazz"_s, u"progressive rock"_s})
        QVERIFY2(tree.contains(genre), qPrintable(genre));
    for (const QString &word : {u"hard"_s, u"smooth"_s, u"acid"_s, u"prog"_s, u"island"_s, u"classic"_s})
        QVERIFY2(!tree.contains(word), qPrintable(word));
    QList<GenreNode> nodes;
    for (const QString &genre : std::as_const(tree))
        nodes.append(GenreNode{genre, {}});
    QCOMPARE(source.genres(), nodes);
    QCOMPARE(source.audience(), streamCount(expected.size()));
    QTRY_VERIFY(QFile::exists(source.cacheFilePath())); // written off the window's thread
}

void TestIcecastSource::genreListsKeepTheFileOrder_data()
{
    QTest::addColumn<QString>("genre");
    // The form genreWords() gives, used to pick the expected streams; the source is asked with the
    // spelling in the other column.
    QTest::addColumn<QString>("word");
    QTest::newRow("most frequent") << u"rock"_s << u"rock"_s;
    QTest::newRow("any case") << u"Jazz"_s << u"jazz"_s;
    QTest::newRow("rare, beyond ASCII") << u"FRANÇAIS"_s << u"français"_s;
    // An unknown genre is answered with an empty list, not with a failure.
    QTest::newRow("unknown") << u"polka"_s << u"polka"_s;
}

void TestIcecastSource::genreListsKeepTheFileOrder()
{
    QFETCH(QString, genre);
    QFETCH(QString, word);
    QList<Stream> expected = streams();
    expected.removeIf([&](const Stream &s) { return !YpFields::genreWords(s.genre).contains(word); });
    const auto got = list(loaded(), [&] { loaded().listGenre(genre); });
    QVERIFY(got);
    QCOMPARE(*got, expectedEntries(expected));
}

void TestIcecastSource::searchLooksAtNameSongAndGenre_data()
{
    QTest::addColumn<QString>("text");
    // Guards against the sample itself: had the catalogue no match, an empty answer would equal an
    // empty expectation and the row would pass without testing anything.
    QTest::addColumn<bool>("finds");
    QTest::newRow("name, accents aside") << u"cafe"_s << true;
    QTest::newRow("song, any case") << u"DÉJÀ VU"_s << true;
    QTest::newRow("genre") << u"bluegrass"_s << true;
    QTest::newRow("markup in a name") << u"<underground>"_s << true;
    QTest::newRow("nothing") << u"no such station"_s << false;
}

void TestIcecastSource::searchLooksAtNameSongAndGenre()
{
    QFETCH(QString, text);
    QFETCH(bool, finds);
    const QString key = folded(text);
    QList<Stream> expected = streams();
    // The key has to lie within one of the three fields; joining them first could match across a
    // border.
    expected.removeIf([&](const Stream &s) {
        return !folded(s.name).contains(key) && !folded(s.song).contains(key) && !folded(s.genre).contains(key);
    });
    QCOMPARE(!expected.isEmpty(), finds);
    const auto got = list(loaded(), [&] { loaded().search(text); });
    QVERIFY(got);
    QCOMPARE(*got, expectedEntries(expected));
}

void TestIcecastSource::laterListSupersedesEarlier()
{
    IcecastSource &source = loaded();
    QSignalSpy ready(&source, &DirectorySource::listReady);
    // Both are asked before the event loop turns, so the first cannot be delivered before the
    // second replaces it.
    source.listGenre(u"rock"_s);
    source.search(u"cafe"_s);
    QVERIFY(ready.wait());
    QTest::qWait(0); // an earlier answer would come in the same turn of the loop
    QCOMPARE(ready.size(), 1);
    const auto stations = source.stations();
    QVERIFY(stations && !stations->isEmpty());
    QVERIFY(folded(stations->first().streamDescription + stations->first().currentSong).contains(u"cafe"_s));
}

void TestIcecastSource::listBeforeTheFrontPageReadsTheDirectory()
{
    // As tunora-cli asks: a list straight away, the directory read for it.
    const int before = m_server.timesRequested(u"/yp.xml"_s);
    IcecastSource source(url());
    QSignalSpy front(&source, &DirectorySource::frontPageReady);
    QSignalSpy ready(&source, &DirectorySource::listReady);
    QSignalSpy failed(&source, &DirectorySource::listFailed);
    source.listGenre(u"pop"_s);
    source.listGenre(u"rock"_s); // supersedes the first
    QCOMPARE(ready.size(), 0); // from an event of its own
    QVERIFY(ready.wait(kLoadTimeoutMs));
    QTest::qWait(0);
    QCOMPARE(ready.size(), 1);
    QCOMPARE(failed.size(), 0);
    // The front page is reported on the way, though only lists were asked for.
    QCOMPARE(front.size(), 1);
    QCOMPARE(m_server.timesRequested(u"/yp.xml"_s), before + 1);
    QList<Stream> expected = streams();
    expected.removeIf([](const Stream &s) { return !YpFields::genreWords(s.genre).contains(u"rock"_s); });
    QCOMPARE(source.stations(), std::optional(expectedEntries(expected)));
}

void TestIcecastSource::listBeforeTheFrontPageFailsWithTheDirectory()
{
    // init() has removed the copy, so after this refusal the source has nothing to fall back on.
    m_server.setStatusForNext(503);
    IcecastSource source(url());
    QSignalSpy frontFailed(&source, &DirectorySource::frontPageFailed);
    QSignalSpy failed(&source, &DirectorySource::listFailed);
    source.search(u"cafe"_s);
    QVERIFY(failed.wait(kLoadTimeoutMs));
    QCOMPARE(frontFailed.size(), 1);
    QCOMPARE(failed.first().first().toString(), frontFailed.first().first().toString());
    QVERIFY(failed.first().first().toString().startsWith(u"The Icecast directory could not be fetched"_s));
    // No answer is told apart from an empty one: nullopt here, an empty list for an unknown genre.
    QCOMPARE(source.stations(), std::nullopt);
}

void TestIcecastSource::secondStartWithinTheHourReadsTheCopy()
{
    const int before = m_server.timesRequested(u"/yp.xml"_s);
    {
        // Destroyed at the end of the scope. The second source finds the copy without any waiting,
        // so the writing has to be finished by then.
        IcecastSource first(url());
        QVERIFY(load(first).ready);
    }
    QCOMPARE(m_server.timesRequested(u"/yp.xml"_s), before + 1);
    m_server.setYpXmlEdition(1); // a new fetch would show it

    IcecastSource second(url());
    const Load result = load(second);
    QVERIFY(result.ready);
    QCOMPARE(m_server.timesRequested(u"/yp.xml"_s), before + 1);
    QCOMPARE(second.audience(), streamCount(streams().size()));
    QCOMPARE(second.notice(), QString());
    // Progress is reported for a download, and reading the copy is none.
    QCOMPARE(result.progress, QStringList());
}

void TestIcecastSource::copyReadBeforeTheSourceIsMade()
{
    {
        IcecastSource first(url());
        QVERIFY(load(first).ready);
    }
    const int before = m_server.timesRequested(u"/yp.xml"_s);
    m_server.setYpXmlEdition(1); // a fetch would show it
    // prepare() takes no address and goes by the environment, so the variable is set just for the
    // call and names the address the sources use.
    const auto prepare = [this] {
        qputenv("TUNORA_ICECAST_DIRECTORY_URL", url().toEncoded());
        IcecastSource::prepare();
        qunsetenv("TUNORA_ICECAST_DIRECTORY_URL");
    };

    // The reading begun at start-up is the one the source takes over.
    prepare();
    IcecastSource second(url());
    QVERIFY(load(second).ready);
    // A prepared reading is handed over once; the second source has had it, so none is left.
    QVERIFY(!IcecastCopyReading::takePrepared(url()).isValid());
    QCOMPARE(m_server.timesRequested(u"/yp.xml"_s), before);
    QCOMPARE(second.audience(), streamCount(streams().size()));

    // A copy cut short since is read as none: the directory is fetched.
    QFile copy(YpXmlCache(url()).filePath());
    // The new file is only a moment old and counts as fresh, though its XML breaks off inside a
    // name. Its age does not show that; only the reading can.
    QVERIFY(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
    copy.write("<?xml version=\"1.0\"?>\n<directory><entry><server_name>Cut");
    copy.close();
    QVERIFY(YpXmlCache(url()).isFresh());
    prepare();
    IcecastSource third(url());
    QVERIFY(load(third).ready);
    QCOMPARE(m_server.timesRequested(u"/yp.xml"_s), before + 1);
    QCOMPARE(third.audience(), streamCount(streams(1).size()));
}

void TestIcecastSource::olderCopyIsFetchedAgain()
{
    {
        IcecastSource first(url());
        QVERIFY(load(first).ready);
    }
    // A minute past the limit. The copy still holds edition 0 while the server moves on to edition
    // 2.
    ageCopy(YpXmlCache::kFreshSeconds + 60);
    QVERIFY(!YpXmlCache(url()).isFresh());
    m_server.setYpXmlEdition(2);
    const int before = m_server.timesRequested(u"/yp.xml"_s);

    IcecastSource second(url());
    QVERIFY(load(second).ready);
    QCOMPARE(m_server.timesRequested(u"/yp.xml"_s), before + 1);
    QCOMPARE(second.audience(), streamCount(streams(2).size()));
    // One stream of edition 2 carries this text, which shows that lists come from the new file
    // too, not just the count.
    const auto found = list(second, [&] { second.search(u"Edition 2"_s); });
    QVERIFY(found);
    QCOMPARE(found->size(), 1);
    // The new copy is kept, and counts as fresh again.
    QTRY_VERIFY(YpXmlCache(url()).isFresh());
    // The copy is the served file byte for byte.
    QCOMPARE(YpXmlCache(url()).read(), IcecastDirectory(m_server.catalogue(), m_server.baseUrl(), 2).file());
}

// The server says the file has not changed since the copy: the copy stands,
// counted as new; once it has changed, it comes whole.
void TestIcecastSource::unchangedDirectoryIsNotSentAgain()
{
    {
        IcecastSource first(url());
        QVERIFY(load(first).ready);
    }
    // Waits for the copy and the date stored with it. That date is the server's and separate from
    // the file time ageCopy() changes, so it survives the ageing.
    QTRY_COMPARE(YpXmlCache(url()).lastModified(), IcecastDirectory::lastModified(0));
    ageCopy(YpXmlCache::kFreshSeconds + 60);
    const QByteArray copy = YpXmlCache(url()).read();
    const int before = m_server.timesRequested(u"/yp.xml"_s);

    IcecastSource second(url());
    const Load unchanged = load(second);
    QVERIFY(unchanged.ready);
    // The server is still asked; what it spares is sending the file.
    QCOMPARE(m_server.timesRequested(u"/yp.xml"_s), before + 1);
    QCOMPARE(second.notice(), QString());
    QCOMPARE(second.audience(), streamCount(streams().size()));
    // The server's word renews the copy's age while its bytes stay the same.
    QVERIFY(YpXmlCache(url()).isFresh());
    QCOMPARE(YpXmlCache(url()).read(), copy);

    // Aged again, since the renewed copy would otherwise be read without asking the server.
    ageCopy(YpXmlCache::kFreshSeconds + 60);
    m_server.setYpXmlEdition(4);
    IcecastSource third(url());
    QVERIFY(load(third).ready);
    QCOMPARE(third.audience(), streamCount(streams(4).size()));
    QTRY_COMPARE(YpXmlCache(url()).lastModified(), IcecastDirectory::lastModified(4));
}

// The songs of a copy older than the source may keep are asked anew; those
// of a copy fresh enough are read from it.
void TestIcecastSource::songsAreSearchedInAFresherCopy()
{
    {
        IcecastSource first(url());
        QVERIFY(load(first).ready);
    }
    // Ten minutes lies between the two limits used below: fresh for an hour, too old for five
    // minutes.
    ageCopy(10 * 60);
    m_server.setYpXmlEdition(5);
    const QList<IcecastDirectory::Stream> now = streams(5);
    // Refers into now, which has to live as long. Counts on the sample having a song somewhere
    // after the first stream.
    const IcecastDirectory::Stream &playing = *std::find_if(now.cbegin() + 1, now.cend(), [](const auto &s) {
        return !s.song.isEmpty();
    });
    const int before = m_server.timesRequested(u"/yp.xml"_s);

    IcecastSource hourly(url());
    const auto stale = list(hourly, [&] { hourly.searchSongs(playing.song); });
    // Only an answer is asked for here, since the song comes from edition 5 and the copy is older.
    QVERIFY(stale);
    QCOMPARE(m_server.timesRequested(u"/yp.xml"_s), before); // ten minutes is fresh for an hour

    IcecastSource fiveMinutes(url());
    fiveMinutes.setFreshSeconds(5 * 60);
    const auto found = list(fiveMinutes, [&] { fiveMinutes.searchSongs(playing.song); });
    QVERIFY(found);
    QCOMPARE(m_server.timesRequested(u"/yp.xml"_s), before + 1);
    QVERIFY(!found->isEmpty());
    for (const DirectoryEntry &e : *found)
        QVERIFY2(e.currentSong.contains(playing.song, Qt::CaseInsensitive), qPrintable(e.currentSong));
    // The loop above would also accept another station playing the same song; this looks for the
    // very stream the song was taken from.
    QVERIFY(std::any_of(found->cbegin(), found->cend(), [&](const DirectoryEntry &e) {
        return e.urlPlaylist == playing.listenUrl;
    }));
    QVERIFY(fiveMinutes.readAt().secsTo(QDateTime::currentDateTimeUtc()) < 60);
}

void TestIcecastSource::failedFetchUsesTheCopy_data()
{
    QTest::addColumn<bool>("cutShort");
    QTest::newRow("error status") << false;
    QTest::newRow("cut short") << true;
}

void TestIcecastSource::failedFetchUsesTheCopy()
{
    QFETCH(bool, cutShort);
    {
        IcecastSource first(url());
        QVERIFY(load(first).ready);
    }
    ageCopy(3 * YpXmlCache::kFreshSeconds);
    const QByteArray copy = YpXmlCache(url()).read();
    // Would show in the stream count if the part that arrived were used in place of the copy.
    m_server.setYpXmlEdition(3);
    if (cutShort)
        m_server.setBodyMode(SampleDirectoryServer::BodyMode::Truncated);
    else
        m_server.setStatusForNext(503);

    IcecastSource second(url());
    const Load result = load(second);
    QVERIFY(result.ready);
    QCOMPARE(second.audience(), streamCount(streams().size()));
    QVERIFY(second.notice().startsWith(u"The Icecast directory could not be fetched"_s));
    QVERIFY(second.notice().endsWith(u'.'));
    // The notice follows the front page as one more progress text, which the extra turn of the
    // event loop in load() picks up.
    QCOMPARE(result.events.last(), u"progress"_s);
    QCOMPARE(result.progress.last(), second.notice());
    // The copy is kept as it was, and still counts as old.
    QCOMPARE(YpXmlCache(url()).read(), copy);
    // Still old, the copy does not keep the next start from trying the server again.
    QVERIFY(!YpXmlCache(url()).isFresh());
}

void TestIcecastSource::noCopyAndNoDirectoryFails_data()
{
    QTest::addColumn<QString>("address");
    // Zero leaves the server's answer as it is; another number is the status of its next answer.
    QTest::addColumn<int>("status");
    const QString nobody = u"http://127.0.0.1:"_s + QString::number(LoopbackHttpServer::closedPort()) + u"/yp.xml"_s;
    QTest::newRow("nothing listens") << nobody << 0;
    QTest::newRow("error status") << m_server.ypXmlUrl() << 404;
    QTest::newRow("not a directory") << m_server.baseUrl() + u"/"_s << 0;
    QTest::newRow("not an address") << u"dir.example/yp.xml"_s << 0;
}

void TestIcecastSource::noCopyAndNoDirectoryFails()
{
    QFETCH(QString, address);
    QFETCH(int, status);
    if (status > 0)
        m_server.setStatusForNext(status);
    // The braces matter: with round brackets this would declare a function taking a QUrl.
    IcecastSource source{QUrl(address)};
    // init() clears the copy for the server's directory address only, and some rows use another.
    QFile::remove(source.cacheFilePath());
    const Load result = load(source);
    QVERIFY(!result.ready);
    QVERIFY2(result.failure.startsWith(u"The Icecast directory could not be fetched ("_s), qPrintable(result.failure));
    QVERIFY(result.failure.endsWith(u")."_s));
    QVERIFY(!QFile::exists(source.cacheFilePath()));
}

void TestIcecastSource::cutShortWithoutCopyShowsWhatCame()
{
    m_server.setBodyMode(SampleDirectoryServer::BodyMode::Truncated);
    IcecastSource source(url());
    const Load result = load(source);
    QVERIFY(result.ready);
    QVERIFY(source.notice().startsWith(u"The Icecast directory arrived incomplete"_s));
    // Kept, the incomplete file would count as fresh and stand in for the whole directory at the
    // next start.
    QVERIFY(!QFile::exists(source.cacheFilePath()));

    // The streams before the cut: about half of them, in order.
    bool ok = false;
    // streamCount(0) is the label and a single digit, so its size less one is the length of the
    // label: 10 - 1 = 9, and mid(9) leaves the number, which the locale reads back with its
    // grouping.
    const qsizetype read = QLocale().toLongLong(source.audience().mid(streamCount(0).size() - 1), &ok);
    QVERIFY(ok);
    QList<Stream> expected = streams();
    QVERIFY2(read > expected.size() / 3 && read < expected.size(), qPrintable(source.audience()));
    // Cut first and filtered second, because read counts streams of any genre.
    expected.resize(read);
    expected.removeIf([](const Stream &s) { return !YpFields::genreWords(s.genre).contains(u"rock"_s); });
    const auto got = list(source, [&] { source.listGenre(u"rock"_s); });
    QVERIFY(got);
    QCOMPARE(*got, expectedEntries(expected));
}

void TestIcecastSource::progressWhileASlowFileArrives()
{
    const qsizetype size = IcecastDirectory(m_server.catalogue(), m_server.baseUrl()).file().size();
    m_server.setBodyRate(int(size / 2)); // about two seconds
    IcecastSource source(url());
    const Load result = load(source);
    QVERIFY(result.ready);
    // Progress came while the file arrived, growing, before the front page.
    const qsizetype shown = result.events.indexOf(u"ready"_s);
    // ready has to be the last event, so its index is also the number of events before it.
    QCOMPARE(result.events.size(), shown + 1);
    QVERIFY2(shown >= 5, qPrintable(result.progress.join(u'\n')));
    QCOMPARE(result.progress.first(), u"Downloading the Icecast directory…"_s);
    // The last text gives the full size in millions of bytes with one decimal: 2,340,000 bytes
    // would read 2.3 MB in an English locale.
    QCOMPARE(result.progress.last(), u"Downloading the Icecast directory… "_s
                                         + QLocale().toString(double(size) / 1e6, 'f', 1) + u" MB"_s);
    QStringList distinct = result.progress;
    // removeDuplicates() returns how many texts it removed, so zero means that none was reported
    // twice, even though the figure in them is rounded.
    QCOMPARE(distinct.removeDuplicates(), 0);
}

QTEST_GUILESS_MAIN(TestIcecastSource)
#include "tst_icecastsource.moc"
