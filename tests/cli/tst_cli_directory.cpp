/*
 * Runs the tunora-cli binary as a child process and compares its exit status, standard output and
 * standard error with what the sample data lead one to expect. Two HTTP servers live in the test
 * process itself: one answers with canned classic pages, the other serves a generated catalogue in
 * classic, Radio Browser and Icecast form. The _data methods work out the expected lines from that
 * same catalogue, and the test methods hand their arguments to one shared helper that sets the
 * child's environment and collects its output. Both servers must listen before an expectation is
 * built, since their addresses are part of it. The cache and data folders outlive a single run, so
 * what one run stores can be met by the next.
 */
#include "Catalogue.h"
#include "IcecastDirectory.h"
#include "LoopbackHttpServer.h"
#include "RadioBrowserCatalogue.h"
#include "SampleDirectoryServer.h"
#include "TestEnvironment.h"
#include "YpFields.h"

#include <QFile>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <utility>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QDirIterator>
#include <QDateTime>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What one run of the command left behind. The default status of -1 stays when the run timed out
// or crashed, and since no test expects -1, such a run fails at its status check.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// The fixtures folder is a macro that must expand to a string literal, because it is joined to "/"
// at compile time. A file that cannot be opened gives an empty array, which then becomes an empty
// page and shows up as a mismatch in the tests that read it.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(TUNORA_DIRECTORY_FIXTURES "/") + QLatin1StringView(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Qt Test calls initTestCase first wherever it is declared, then the tests in the order of their
// declaration, each after its _data method, and cleanup after each data row. The members below are
// shared by all of them, so a test that changes a server's behaviour or a folder's content has to
// undo it or leave something the later tests can live with.
class TestCliDirectory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void initTestCase();
    void frontPageCommands_data();
    void frontPageCommands();
    void listAndSearchPrintEveryStation_data();
    void listAndSearchPrintEveryStation();
    void shuffledTwelvePageListingFromTheSampleDirectory();
    void directoryOptionWinsOverTheEnvironment();
    void icecastCommands();
    void radioBrowserFrontPage_data();
    void radioBrowserFrontPage();
    void radioBrowserLists_data();
    void radioBrowserLists();
    void icecastFrontPage_data();
    void icecastFrontPage();
    void icecastLists_data();
    void icecastLists();
    void icecastUnreachable();
    void icecastOlderCopyIsSaid();
    void unreachableDirectory_data();
    void unreachableDirectory();
    void webPageIsNoDirectory_data();
    void webPageIsNoDirectory();
    void playingNowPrintsStationSongAndAddress();
    void playingNowWithNothingToSearchFails();
    void usage_data();
    void usage();

private:
    // Runs tunora-cli against the given directory while the event loop turns,
    // so that servers living in this process can answer.
    Run run(const QStringList &args, const QString &directory, int timeoutMs = 20000,
            const QString &radioBrowserServers = QString(), const QString &icecastUrl = QString());
    // The streams of the sample's yp.xml as a reader lists them.
    QList<IcecastDirectory::Stream> icecastStreams() const
    {
        // Built anew at each call from the base address, so it may be called only once m_sample
        // listens. The stream addresses it yields are then the ones the command prints.
        return IcecastDirectory(m_sample.catalogue(), m_sample.baseUrl()).streams();
    }

    // Answers with the replies registered in initTestCase and counts its requests, which usage()
    // relies on.
    LoopbackHttpServer m_fixtures;
    SampleDirectoryServer m_sample;
    // Filled by run() and emptied by cleanup(), so several runs within one test add up.
    QStringList m_leftovers; // temporary files a run left behind
    QTemporaryDir m_cache;   // the runs' cache folder (the Icecast directory's copy)
    QTemporaryDir m_data;    // the runs' data folder (Tunora's My stations)
};

// The list is emptied before it is checked. A failing check returns at once, and names still held
// in the member would be blamed on the next test as well.
void TestCliDirectory::cleanup()
{
    // Every download's temporary file is gone when the command ends.
    const QStringList left = std::exchange(m_leftovers, {});
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u", "_s)));
}

// A failed check here makes Qt Test skip the test methods, so none of them runs against a server
// that does not listen.
void TestCliDirectory::initTestCase()
{
    QVERIFY(m_fixtures.listen());
    QVERIFY(m_sample.listen());
    // The replies are keyed by path and query together, so they also pin down how the command
    // spells its requests: "&" within a genre as %26, a blank as %20, a page size of 100, and
    // startat=100 for the second page.
    m_fixtures.setReply(u"/"_s, 200, fixture("front.html"));
    m_fixtures.setReply(u"/directory/index.phtml?sgenre=R%26B/Soul&numresult=100"_s, 200, fixture("listing-1.html"));
    m_fixtures.setReply(u"/directory/index.phtml?sgenre=R%26B/Soul&startat=100&numresult=100"_s, 200,
                        fixture("listing-2.html"));
    // The second page of the genre listing serves as the search result too. Its station is
    // therefore expected with rank 3 in the listing, after the two of the first page, and with
    // rank 1 in the search.
    m_fixtures.setReply(u"/directory/index.phtml?s=late%20night&numresult=100"_s, 200, fixture("listing-2.html"));
}

// Gives back the default Run, with status -1 and empty texts, when the command does not end within
// timeoutMs. An empty icecastUrl means the sample's yp.xml, and an empty radioBrowserServers
// leaves that variable as the test's own environment has it.
Run TestCliDirectory::run(const QStringList &args, const QString &directory, int timeoutMs,
                          const QString &radioBrowserServers, const QString &icecastUrl)
{
    QProcess process;
    // A fresh folder for each run, handed over as TMPDIR, so a file found in it afterwards can be
    // put down to this run. It is deleted when run() returns.
    QTemporaryDir tmp;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"TMPDIR"_s, tmp.path());
    env.insert(u"TUNORA_DIRECTORY_URL"_s, directory);
    // A fixed UTF-8 locale, whatever the machine uses, as the output is decoded as UTF-8 below and
    // holds names such as "Zürich".
    env.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    if (!radioBrowserServers.isEmpty())
        env.insert(u"TUNORA_RADIO_BROWSER_SERVERS"_s, radioBrowserServers);
    // The sample's yp.xml unless told otherwise: no test reaches the internet.
    env.insert(u"TUNORA_ICECAST_DIRECTORY_URL"_s, icecastUrl.isEmpty() ? m_sample.ypXmlUrl() : icecastUrl);
    // Unlike the temporary folder, these two belong to the test object. A copy of the Icecast
    // directory kept by one run is found by the next, which icecastLists() and
    // icecastOlderCopyIsSaid() depend on.
    env.insert(u"XDG_CACHE_HOME"_s, m_cache.path());
    env.insert(u"XDG_DATA_HOME"_s, m_data.path());
    process.setProcessEnvironment(env);
    // The spy is set up before the start so that the signal cannot be missed. Its wait() turns the
    // event loop, while QProcess::waitForFinished() would block this thread and the servers in it
    // could not answer the child.
    QSignalSpy finished(&process, &QProcess::finished);
    process.start(TestEnvironment::binaryDir() + u"/src/cli/tunora-cli"_s, args);
    Run result;
    // Also taken when the program could not be started: QProcess then emits no finished signal,
    // and the whole timeout passes first. The killed child is waited for so that the QProcess is
    // not destroyed while it still runs.
    if (!finished.wait(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    // After a crash the exit code means nothing, so -1 stands in for it.
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Read while the temporary folder still exists. Hidden takes in names with a leading dot,
    // System such entries as sockets and broken links; subfolders are not listed.
    m_leftovers += QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

void TestCliDirectory::frontPageCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("expected");
    // Main genres stand at the start of the line and their subgenres follow, indented by one tab.
    QTest::newRow("genres") << u"genres"_s
                            << u"ambient\n\tChillout\nBlues\nJazz\n\tAcid Jazz\n\tSmooth Jazz\nReggae/Island\n\tDub\n"_s;
    QTest::newRow("quick-genres") << u"quick-genres"_s
                                  << u"TopTen\nTop 40\nHip-Hop/Rap\nR&B/Soul\nDance/House\n"_s;
    // The figures keep the thousands separators here, whereas the Radio Browser audience is
    // expected in plain digits.
    QTest::newRow("audience") << u"audience"_s << u"listeners\t123,456\nservers\t7,890\n"_s;
}

void TestCliDirectory::frontPageCommands()
{
    QFETCH(QString, command);
    QFETCH(QString, expected);
    // Standard error is compared first: a failing QCOMPARE leaves the method, so the test log then
    // shows the command's own message rather than a bare status.
    const Run r = run({command}, m_fixtures.baseUrl());
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, expected);
}

void TestCliDirectory::listAndSearchPrintEveryStation_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("expected"); // BASE stands for the directory

    // Names and songs with their entities decoded, as the window shows them.
    const QString first = u"1\t128\t812/1000\tSoul Kitchen & Friends\tAretha - Respect\t"
                          "BASE/sbin/shoutcast-playlist.pls?rn=71&file=filename.pls"_s;
    // A bit rate of 0 is printed as 0, and a missing song leaves an empty field between two tabs,
    // so the address stays in the sixth column.
    const QString second = u"2\t0\t640/700\tMotown Caf\u00e9\t\tBASE/sbin/shoutcast-playlist.pls?rn=9&file=filename.pls"_s;
    // Begins with the tab after the rank, since the rank differs between the rows that use it.
    const QString third = u"\t320\t12/50\tLate Night Grooves\tMarvin Gaye - What's Going On\t"
                          "BASE/sbin/shoutcast-playlist.pls?rn=300&file=filename.pls"_s;
    // The display name goes through the genre table ("R&B/Soul" -> "R%26B/Soul").
    QTest::newRow("list, two pages") << QStringList{u"list"_s, u"R&B/Soul"_s}
                                     << QStringList{first, second, u"3"_s + third};
    QTest::newRow("search") << QStringList{u"search"_s, u"late night"_s} << QStringList{u"1"_s + third};
    // A genre without stations is no error: the status is 0 and nothing is printed on either
    // stream.
    QTest::newRow("genre with no stations") << QStringList{u"list"_s, u"Nothing Here"_s} << QStringList{};
}

void TestCliDirectory::listAndSearchPrintEveryStation()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, expected);
    const Run r = run(args, m_fixtures.baseUrl());
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QString text;
    for (const QString &line : expected)
        text += QString(line).replace(u"BASE"_s, m_fixtures.baseUrl()) + u'\n';
    QCOMPARE(r.out, text);
}

// Checks that a listing of twelve pages comes out in the directory's order, with none lost or
// doubled, even when the pages arrive out of order.
void TestCliDirectory::shuffledTwelvePageListingFromTheSampleDirectory()
{
    const Catalogue &catalogue = m_sample.catalogue();
    QString genre;
    for (const Catalogue::Genre &root : catalogue.rootGenres()) {
        // Rounds up to whole pages of 100: 1100 stations give 1199 / 100 = 11 pages, 1101 give
        // 1200 / 100 = 12. So the genre chosen has between 1101 and 1200 stations.
        if ((catalogue.listing(root.name).size() + 99) / 100 == 12)
            genre = root.name.trimmed();
    }
    // The sample must hold a genre of that size; without one there would be nothing to shuffle.
    QVERIFY(!genre.isEmpty());
    const QList<Catalogue::Station> expected = catalogue.listing(genre);
    for (int page = 2; page <= 12; ++page)
        m_sample.setPageLatency(100 * (page - 1), ((page * 5) % 12) * 25);

    // The first argument above is the page's start, 100 for page 2. As 5 and 12 share no factor,
    // the delays all differ: page 2 gets 10 * 25 = 250, page 3 gets 75, page 5 gets 25 and page 12
    // none, so later pages can overtake earlier ones.
    const Run r = run({u"list"_s, genre}, m_sample.baseUrl());
    // Put back before the checks, because a failing check returns from the method and the delays
    // would then slow the tests that follow.
    m_sample.resetKnobs();
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), expected.size());
    static const QRegularExpression rn(u"[?&]rn=([0-9]+)&"_s);
    QSet<int> seen;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList fields = lines.at(i).split(u'\t');
        QCOMPARE(fields.size(), 6);
        QCOMPARE(fields.at(0).toInt(), int(i) + 1);
        QCOMPARE(fields.at(1).toInt(), expected.at(i).bitrate);
        QCOMPARE(fields.at(2), expected.at(i).usage());
        const int id = rn.match(fields.at(5)).captured(1).toInt();
        QCOMPARE(id, expected.at(i).id);
        seen.insert(id);
    }
    // A set drops repeated ids, so equal sizes mean that no station was printed twice.
    QCOMPARE(seen.size(), expected.size());
}

void TestCliDirectory::directoryOptionWinsOverTheEnvironment()
{
    // The environment names a port nobody listens on. If it won over the option, the command would
    // fail instead of printing the fixture's genres.
    const Run r = run({u"--directory"_s, m_fixtures.baseUrl(), u"quick-genres"_s},
                      u"http://127.0.0.1:%1"_s.arg(LoopbackHttpServer::closedPort()));
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.startsWith(u"TopTen\n"_s));
}

void TestCliDirectory::icecastCommands()
{
    const QStringList icecast{u"--directory"_s, u"icecast"_s};
    const Run quick = run(icecast + QStringList{u"quick-genres"_s}, m_fixtures.baseUrl(), 30000);
    QCOMPARE(quick.err, QString());
    QCOMPARE(quick.status, 0);
    const QStringList genres = quick.out.split(u'\n', Qt::SkipEmptyParts);
    // There may be fewer than twelve genres here; icecastFrontPage() checks the exact words and
    // their order.
    QVERIFY2(!genres.isEmpty() && genres.size() <= 12, qPrintable(quick.out));

    const Run audience = run(icecast + QStringList{u"audience"_s}, m_fixtures.baseUrl(), 30000);
    QCOMPARE(audience.status, 0);
    // The pattern wants a first digit from 1 to 9, so a count of zero fails as well as a separator
    // within the number.
    QVERIFY2(QRegularExpression(u"^streams\t[1-9][0-9]*\n$"_s).match(audience.out).hasMatch(),
             qPrintable(audience.out));

    // Rank, Bitrate, Clicks (none here), Station, Song, Stream address.
    const Run list = run(icecast + QStringList{u"list"_s, genres.constFirst()}, m_fixtures.baseUrl(), 30000);
    QCOMPARE(list.status, 0);
    const QStringList rows = list.out.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(!rows.isEmpty());
    for (const QString &row : rows) {
        // Split without dropping empty parts: the clicks column is empty for Icecast and would
        // otherwise shift the song and the address to the left.
        const QStringList fields = row.split(u'\t');
        QCOMPARE(fields.size(), 6);
        QCOMPARE(fields.at(2), QString());
        QVERIFY2(fields.at(5).startsWith(m_sample.baseUrl()), qPrintable(row));
    }
}

void TestCliDirectory::radioBrowserFrontPage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<QString>("holds");  // a block of lines the output holds
    QTest::addColumn<int>("topLines");   // lines not indented by a tab

    const RadioBrowserCatalogue &rb = RadioBrowserCatalogue::of(m_sample.catalogue());
    // The tag with the most stations, the alphabetically first one on a tie. The empty start value
    // has a count of 0, so the first tag with a positive count replaces it.
    QString largest;
    for (auto it = rb.tagCounts().cbegin(); it != rb.tagCounts().cend(); ++it) {
        const int n = rb.tagCounts().value(largest);
        if (it.value() > n || (it.value() == n && it.key() < largest))
            largest = it.key();
    }
    const QString directory = u"--directory"_s;
    const QString radioBrowser = u"radio-browser"_s;
    QTest::newRow("genres") << QStringList{directory, radioBrowser, u"genres"_s} << true
                            << u"rock\n\tclassic rock\n\thard rock\n\tindie rock\n\tprog rock\n"_s << 40;
    // The block expected is the two fixed lists followed at once by the largest tag; with the
    // other tags there are 14 lines.
    QTest::newRow("quick-genres") << QStringList{directory, radioBrowser, u"quick-genres"_s} << true
                                  << u"Most Played\nMost Voted\n"_s + largest + u'\n' << 14;
    // Plain figures, for scripts.
    QTest::newRow("audience") << QStringList{directory, radioBrowser, u"audience"_s} << true
                              << u"stations\t%1\nclicks\t%2\n"_s.arg(rb.stations().size())
                                     .arg(m_sample.catalogue().totalListeners())
                              << 2;
    // For the unreachable rows the last two columns are mere fillers, as the test returns before
    // it looks at them.
    QTest::newRow("no server answers") << QStringList{directory, radioBrowser, u"genres"_s} << false << QString() << 0;
    QTest::newRow("no server answers a list") << QStringList{directory, radioBrowser, u"list"_s, u"jazz"_s} << false
                                              << QString() << 0;
}

void TestCliDirectory::radioBrowserFrontPage()
{
    QFETCH(QStringList, args);
    QFETCH(bool, reachable);
    QFETCH(QString, holds);
    QFETCH(int, topLines);
    const QString servers = reachable ? m_sample.baseUrl()
                                      : u"http://127.0.0.1:%1"_s.arg(LoopbackHttpServer::closedPort());
    // The classic directory in the environment is passed over for the option.
    const Run r = run(args, m_fixtures.baseUrl(), 30000, servers);
    // A failure has to give status 1, nothing on standard output and exactly one line on standard
    // error, so that a script never takes a message for a station.
    if (!reachable) {
        QCOMPARE(r.status, 1);
        QCOMPARE(r.out, QString());
        const QStringList lines = r.err.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(u"tunora-cli: "_s), qPrintable(lines.first()));
        return;
    }
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.contains(holds), qPrintable(r.out));
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    // Counts the lines that do not begin with a tab, by taking the indented ones from the total.
    QCOMPARE(lines.size() - lines.filter(QRegularExpression(u"^\t"_s)).size(), topLines);
}

void TestCliDirectory::radioBrowserLists_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QList<int>>("ids"); // the stations, in the order printed

    const Catalogue &catalogue = m_sample.catalogue();
    const auto idsOf = [](const QList<Catalogue::Station> &stations) {
        QList<int> ids;
        for (const Catalogue::Station &s : stations)
            ids.append(s.id);
        return ids;
    };
    QList<Catalogue::Station> found;
    // The search is expected to find the stations with the text in their name. The "ü" also shows
    // whether the text survives the way from the argument to the request.
    for (const Catalogue::Station &s : catalogue.stations()) {
        if (s.name.contains(u"Zürich"_s))
            found.append(s);
    }
    // Most listeners first, and the lower id first where the numbers are equal, so the expected
    // order is fully settled.
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) {
        return a.listeners != b.listeners ? a.listeners > b.listeners : a.id < b.id;
    });
    const QString directory = u"--directory"_s;
    const QString radioBrowser = u"radio-browser"_s;
    // The tag is typed in lower case while the catalogue is asked for "R&B/Soul". Both "&" and "/"
    // have a meaning of their own in an address, so the tag has to be escaped to arrive whole.
    QTest::newRow("list, a tag with a slash") << QStringList{directory, radioBrowser, u"list"_s, u"r&b/soul"_s}
                                              << idsOf(catalogue.listing(u"R&B/Soul"_s));
    QTest::newRow("list, three pages") << QStringList{directory, radioBrowser, u"list"_s, u"rock"_s}
                                       << idsOf(catalogue.listing(u"Rock"_s));
    QTest::newRow("search") << QStringList{directory, radioBrowser, u"search"_s, u"Zürich"_s} << idsOf(found);
}

void TestCliDirectory::radioBrowserLists()
{
    QFETCH(QStringList, args);
    QFETCH(QList<int>, ids);
    // An empty list of ids would match empty output and prove nothing.
    QVERIFY(!ids.isEmpty());
    const Run r = run(args, m_fixtures.baseUrl(), 60000, m_sample.baseUrl());
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    // Holds pointers into the sample's station list, which stays unchanged during the test. The
    // ids come from the same catalogue, so each lookup below finds its station.
    QHash<int, const Catalogue::Station *> byId;
    for (const Catalogue::Station &s : m_sample.catalogue().stations())
        byId.insert(s.id, &s);
    const QString base = m_sample.baseUrl();
    QStringList expected;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const Catalogue::Station &s = *byId.value(ids.at(i));
        // Rank, bit rate (blank when unknown), clicks, the name on one line,
        // no song, the resolved address else the listed one.
        const QString resolved = RadioBrowserCatalogue::urlResolved(base, s.id);
        // An unknown bit rate gives an empty field here, not the 0 of the classic listing. The
        // song field is empty in each row.
        expected.append(QStringList{QString::number(i + 1), s.bitrate > 0 ? QString::number(s.bitrate) : QString(),
                                    QString::number(s.listeners), s.name, QString(),
                                    resolved.isEmpty() ? RadioBrowserCatalogue::url(base, s.id) : resolved}
                            .join(u'\t'));
    }
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), expected.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        QCOMPARE(lines.at(i), expected.at(i));
}

void TestCliDirectory::icecastFrontPage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");

    // Genre words by how many streams carry them, ties alphabetical.
    QHash<QString, int> counts;
    const QList<IcecastDirectory::Stream> streams = icecastStreams();
    for (const IcecastDirectory::Stream &s : streams) {
        for (const QString &word : YpFields::genreWords(s.genre))
            ++counts[word];
    }
    // The keys of a hash come in no fixed order, so the tie rule in the sort is needed for a
    // repeatable ranking.
    QStringList ranked = counts.keys();
    std::sort(ranked.begin(), ranked.end(), [&](const QString &a, const QString &b) {
        return counts[a] != counts[b] ? counts[a] > counts[b] : a < b;
    });
    // first(40) below needs at least 40 words, and more than 40 make sure that the cut really
    // leaves some out.
    QVERIFY(ranked.size() > 40);
    QStringList tree = ranked.first(40);
    // Sorted after the cut. Sorting first would keep the 40 alphabetically first words instead of
    // the most frequent ones. The quick genres are taken from the ranking itself and stay in order
    // of frequency.
    tree.sort();
    const QString directory = u"--directory"_s;
    const QString icecast = u"icecast"_s;
    QTest::newRow("genres: the 40 most frequent words, sorted")
        << QStringList{directory, icecast, u"genres"_s} << tree.join(u'\n') + u'\n';
    QTest::newRow("quick-genres: the 12 most frequent")
        << QStringList{directory, icecast, u"quick-genres"_s} << ranked.first(12).join(u'\n') + u'\n';
    QTest::newRow("audience: the streams") << QStringList{directory, icecast, u"audience"_s}
                                           << u"streams\t%1\n"_s.arg(streams.size());
}

void TestCliDirectory::icecastFrontPage()
{
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    // The classic directory in the environment is passed over for the option.
    const Run r = run(args, m_fixtures.baseUrl(), 30000, QString(), m_sample.ypXmlUrl());
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, expected);
}

void TestCliDirectory::icecastLists_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("word"); // of the genre listed; empty for a search
    QTest::addColumn<QString>("text"); // searched for

    const QString directory = u"--directory"_s;
    const QString icecast = u"icecast"_s;
    QTest::newRow("list") << QStringList{directory, icecast, u"list"_s, u"rock"_s} << u"rock"_s << QString();
    // Typed in capitals, yet compared with the word in lower case, the form in which genreWords()
    // is expected to give it.
    QTest::newRow("list, any case") << QStringList{directory, icecast, u"list"_s, u"JAZZ"_s} << u"jazz"_s
                                    << QString();
    QTest::newRow("search") << QStringList{directory, icecast, u"search"_s, u"radio"_s} << QString() << u"radio"_s;
}

void TestCliDirectory::icecastLists()
{
    QFETCH(QStringList, args);
    QFETCH(QString, word);
    QFETCH(QString, text);
    const QString ypXml = m_sample.ypXmlUrl();
    // Twice: the second run reads the copy the first one kept.
    int fetched = 0;
    // The first round may already find a copy from an earlier test, as the cache folder is shared.
    // Hence the request count is noted after it rather than expected to be a given number, and the
    // second round must leave it unchanged.
    for (int round = 0; round < 2; ++round) {
        const Run r = run(args, m_fixtures.baseUrl(), 30000, QString(), ypXml);
        if (round == 0)
            fetched = m_sample.timesRequested(u"/yp.xml"_s);
        else
            QCOMPARE(m_sample.timesRequested(u"/yp.xml"_s), fetched);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QStringList expected;
        for (const IcecastDirectory::Stream &s : icecastStreams()) {
            // The line breaks keep a text from matching across the end of one field and the start
            // of the next.
            const QString searched = s.name + u'\n' + s.song + u'\n' + s.genre;
            const bool listed = word.isEmpty() ? searched.contains(text, Qt::CaseInsensitive)
                                               : YpFields::genreWords(s.genre).contains(word);
            if (!listed)
                continue;
            // Rank, bit rate (blank when unknown), no clicks, name, song, the listen address.
            expected.append(QStringList{QString::number(expected.size() + 1),
                                        s.bitrate > 0 ? QString::number(s.bitrate) : QString(), QString(), s.name,
                                        s.song, s.listenUrl}
                                .join(u'\t'));
        }
        // Guards against a sample with so few matches that the comparison would say little.
        QVERIFY(expected.size() > 10);
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), expected.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            QCOMPARE(lines.at(i), expected.at(i));
    }
    QVERIFY(fetched >= 1);
}

void TestCliDirectory::icecastUnreachable()
{
    // The shared cache may hold a copy fetched from the sample's address. The failure expected
    // here means that such a copy is not used for a different address.
    const QString nowhere = u"http://127.0.0.1:%1/yp.xml"_s.arg(LoopbackHttpServer::closedPort());
    for (const QStringList &args : {QStringList{u"genres"_s}, QStringList{u"list"_s, u"rock"_s}}) {
        const Run r = run(QStringList{u"--directory"_s, u"icecast"_s} + args, m_fixtures.baseUrl(), 30000, QString(),
                          nowhere);
        QCOMPARE(r.status, 1);
        QCOMPARE(r.out, QString());
        const QStringList lines = r.err.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(u"tunora-cli: "_s), qPrintable(lines.first()));
        QVERIFY2(lines.first().contains(u"Icecast"_s), qPrintable(lines.first()));
    }
}

void TestCliDirectory::icecastOlderCopyIsSaid()
{
    const QStringList args{u"--directory"_s, u"icecast"_s, u"list"_s, u"rock"_s};
    // Makes sure that the cache holds a copy and keeps the output to compare with. The catalogue
    // does not change, so the older copy must print the very same rows.
    const Run fresh = run(args, m_fixtures.baseUrl(), 30000, QString(), m_sample.ypXmlUrl());
    QCOMPARE(fresh.status, 0);
    // The copy is two hours old, and the directory fails to answer.
    QDirIterator copies(m_cache.path(), QDir::Files, QDirIterator::Subdirectories);
    QVERIFY(copies.hasNext());
    // Ages each file in the cache, so nothing is assumed about the copy's name or folder.
    while (copies.hasNext()) {
        QFile copy(copies.next());
        // setFileTime() needs an open file. ReadWrite keeps the content, where WriteOnly alone
        // would cut the copy to nothing.
        QVERIFY(copy.open(QIODevice::ReadWrite));
        QVERIFY(copy.setFileTime(QDateTime::currentDateTime().addSecs(-7200), QFileDevice::FileModificationTime));
    }
    // Applies to the next request, which is the command's attempt to renew the aged copy.
    m_sample.setStatusForNext(503);
    const Run r = run(args, m_fixtures.baseUrl(), 30000, QString(), m_sample.ypXmlUrl());
    // Still a success: the rows are complete, and the notice goes to standard error.
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, fresh.out);
    // Said where it cannot be taken for a station.
    QVERIFY2(r.err.startsWith(u"tunora-cli: The Icecast directory could not be fetched"_s), qPrintable(r.err));
    QVERIFY2(r.err.contains(u"showing the copy of"_s), qPrintable(r.err));
}

void TestCliDirectory::unreachableDirectory_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("genres") << QStringList{u"genres"_s};
    QTest::newRow("audience") << QStringList{u"audience"_s};
    QTest::newRow("list, after the retry") << QStringList{u"list"_s, u"Jazz"_s};
}

void TestCliDirectory::unreachableDirectory()
{
    QFETCH(QStringList, args);
    const Run r = run(args, u"http://127.0.0.1:%1"_s.arg(LoopbackHttpServer::closedPort()));
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QString());
    // One line with its line break at the end, also for the list, whose row speaks of a retry: a
    // repeated attempt must not repeat the message.
    const QStringList lines = r.err.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY(r.err.endsWith(u'\n'));
    QVERIFY2(lines.first().startsWith(u"tunora-cli: "_s), qPrintable(lines.first()));
}

void TestCliDirectory::webPageIsNoDirectory_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("genres") << u"genres"_s;
    QTest::newRow("quick-genres") << u"quick-genres"_s;
    QTest::newRow("audience") << u"audience"_s;
}

void TestCliDirectory::webPageIsNoDirectory()
{
    QFETCH(QString, command);
    // The sample service's home page: a web page, but no directory.
    const QString page = m_sample.baseUrl() + u"/tunora"_s;
    const Run r = run({command}, page);
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QString());
    // The whole message is compared, including the address as it was given.
    QCOMPARE(r.err, u"tunora-cli: "_s + page + u": this address serves no directory pages\n"_s);
}

// STATION, SONG, ADDRESS for each station whose song holds the text: the one
// kept in My stations (the window's file), the directory's first list
// (Radio Browser's, whose songs are asked of each station) and the Icecast
// directory's.
void TestCliDirectory::playingNowPrintsStationSongAndAddress()
{
    const QList<IcecastDirectory::Stream> directory = icecastStreams();
    // The iterator points into the local list above, which therefore has to live until the last
    // use of playing.
    const auto playing = std::find_if(directory.cbegin(), directory.cend(), [](const auto &s) { return !s.song.isEmpty(); });
    QVERIFY(playing != directory.cend());
    const QString song = playing->song;
    m_sample.setStreamTitles({song}); // every MP3 station plays it now
    const QString keptAddress = m_sample.streamUrls(m_sample.catalogue().stations().at(3).id).constFirst();
    const QString myStations = m_data.path() + u"/Tunora/Tunora/mystations.json"_s;
    {
        // QFile creates no folders, so the path below the data folder is made first. The enclosing
        // block closes the file, and so writes it out, before the command starts and reads it.
        QDir().mkpath(QFileInfo(myStations).path());
        QFile file(myStations);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"version": 1, "stations": [{"name": "Kept Jazz", "address": ")" + keptAddress.toUtf8()
                   + R"(", "addressKind": "resolvable"}]})");
    }
    // Searched in lower case, while the rows must show the song as the station spells it.
    const Run r = run({u"--directory"_s, u"radio-browser"_s, u"playing-now"_s, song.toLower()}, m_fixtures.baseUrl(),
                      60000, m_sample.baseUrl());
    // The station list and the titles are taken back before the first check, since a failing one
    // would leave them to the tests that follow.
    QFile::remove(myStations);
    m_sample.setStreamTitles({});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    const QStringList rows = r.out.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(rows.size() > 3);
    QStringList addresses;
    for (const QString &row : rows) {
        const QStringList fields = row.split(u'\t');
        QCOMPARE(fields.size(), 3);
        QCOMPARE(fields.at(1), song); // as the window shows it: entities decoded
        QVERIFY2(fields.at(2).startsWith(m_sample.baseUrl()), qPrintable(row));
        addresses.append(fields.at(2));
    }
    // My stations come before both directories, so the kept station has the first row, under the
    // name it was kept with.
    QCOMPARE(rows.constFirst(), u"Kept Jazz\t"_s + song + u"\t"_s + keptAddress);
    // A station reached through more than one source must appear once, judged by its address.
    QCOMPARE(QSet<QString>(addresses.cbegin(), addresses.cend()).size(), addresses.size());
    QVERIFY(addresses.contains(playing->listenUrl));
    // A station of the directory's first list, asked for its song.
    QVERIFY(std::any_of(addresses.cbegin(), addresses.cend(), [](const QString &a) { return a.contains(u"?metaint="_s); }));
}

void TestCliDirectory::playingNowWithNothingToSearchFails()
{
    const QString nowhere = u"http://127.0.0.1:%1"_s.arg(LoopbackHttpServer::closedPort());
    // Both directories point at a closed port, and the previous test has removed its My stations
    // file, so no source is left to search.
    const Run r = run({u"--directory"_s, nowhere, u"playing-now"_s, u"jazz"_s}, nowhere, 60000, QString(),
                      nowhere + u"/yp.xml"_s);
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err.count(u'\n'), 2); // the directory's reason, the Icecast directory's
    QVERIFY2(r.err.contains(u"The Icecast directory could not be fetched"_s), qPrintable(r.err));
}

void TestCliDirectory::usage_data()
{
    const QString usage = u"Usage: tunora-cli"_s;
    const QString wrongDirectory = u"--directory takes"_s;
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said"); // on stdout for status 0, else on stderr
    // Wrong usage ends with status 2, apart from the 1 of a directory that fails, so a script can
    // tell them apart.
    QTest::newRow("no command") << QStringList{} << 2 << usage;
    QTest::newRow("help") << QStringList{u"--help"_s} << 0 << usage;
    QTest::newRow("list without genre") << QStringList{u"list"_s} << 2 << usage;
    QTest::newRow("list with two genres") << QStringList{u"list"_s, u"Jazz"_s, u"Rock"_s} << 2 << usage;
    QTest::newRow("search without text") << QStringList{u"search"_s} << 2 << usage;
    QTest::newRow("playing-now without text") << QStringList{u"playing-now"_s} << 2 << usage;
    // A text of blanks counts as no text at all.
    QTest::newRow("playing-now with a blank text") << QStringList{u"playing-now"_s, u" "_s} << 2 << usage;
    QTest::newRow("genres with an argument") << QStringList{u"genres"_s, u"x"_s} << 2 << usage;
    QTest::newRow("unknown command") << QStringList{u"stations"_s} << 2 << usage;
    QTest::newRow("--directory without value") << QStringList{u"--directory"_s} << 2 << wrongDirectory;
    QTest::newRow("--directory not a directory") << QStringList{u"--directory"_s, u"ftp://x"_s, u"genres"_s} << 2 << wrongDirectory;
}

void TestCliDirectory::usage()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, said);
    // The fixture server is the directory given to the command, so a request sent there before the
    // arguments were checked would raise this count.
    const int before = m_fixtures.requestCount();
    const Run r = run(args, m_fixtures.baseUrl());
    QCOMPARE(r.status, status);
    QVERIFY((status == 0 ? r.out : r.err).contains(said));
    QCOMPARE(m_fixtures.requestCount(), before); // nothing is fetched
}

// Runs on a QCoreApplication, which needs no display but provides the event loop that run() and
// the servers depend on. The moc file is included below because the Q_OBJECT class is defined in a
// source file, not in a header.
QTEST_GUILESS_MAIN(TestCliDirectory)
#include "tst_cli_directory.moc"
