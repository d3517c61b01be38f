#include "MyStations.h"
#include "StationRecord.h"
#include "StationHistory.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The address kind is set explicitly because whole entries, not just names and addresses, are
// compared after a reload.
DirectoryEntry station(const QString &name, const QString &address)
{
    DirectoryEntry e;
    e.streamDescription = name;
    e.urlPlaylist = address;
    e.addressKind = DirectoryEntry::AddressKind::Resolvable;
    return e;
}

// List order is kept, so comparing the result also checks the order of the stations.
QStringList addresses(const QList<DirectoryEntry> &stations)
{
    QStringList out;
    for (const DirectoryEntry &e : stations)
        out.append(e.urlPlaylist);
    return out;
}

// A file that cannot be opened gives the same empty array as an empty file, so callers first make
// sure by other means that the file exists.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening with WriteOnly truncates, so a second call on the same path replaces a good list with
// the damaged bytes. A failing check in here leaves just this helper: the test is marked as
// failed, but its caller runs on.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class TestMyStations : public QObject
{
    Q_OBJECT

private slots:
    void addRemoveKeepReload();
    void inTheDataFolderByDefault();
    void damagedFileSetAside_data();
    void damagedFileSetAside();
    void damagedFileNotSetAsideKept();
    void unwritableFileReported();
    void sampleStationsFollowTheSampleAcrossRuns();
    void renameKeepsTheRest();
    void watchMarkKeptBesideWhatIsUnknown();

private:
    // Built together with the test object, so it is in place before the first test function runs;
    // the default folder test relies on its home() being the parent of the data folder.
    TestEnvironment m_env;
};

void TestMyStations::addRemoveKeepReload()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"mystations.json"_s);

    // The ampersand, the comma and the non-ASCII dot in the details have to come through the file
    // unchanged, because this entry is compared as a whole after the last reload.
    DirectoryEntry rich = station(u"Rock, Pop & More"_s, u"http://127.0.0.1:8000/rock.pls"_s);
    rich.addressKind = DirectoryEntry::AddressKind::ClassicPlaylist;
    rich.bitrate = 128;
    rich.directory = u"radio-browser"_s;
    rich.stationId = u"9617a958-0601-11e8-ae97-52543be04c81"_s;
    rich.iconUrl = u"http://127.0.0.1:8000/icon.png"_s;
    rich.details = u"rock, pop · FR · MP3"_s;
    rich.hls = true;
    DirectoryEntry passing = rich; // the fields that change while it plays are not kept
    passing.rank = 7;
    passing.currentSong = u"Artist - Title"_s;
    passing.streamUsage = u"10/100"_s;

    MyStations mine(path);
    // The file does not exist yet. That counts as an empty list and not as damage, so no problem
    // is reported.
    QVERIFY(mine.stations().isEmpty());
    QVERIFY(mine.loadProblem().isEmpty());
    QSignalSpy changed(&mine, &MyStations::changed);
    QSignalSpy failed(&mine, &MyStations::saveFailed);

    QVERIFY(mine.add(passing));
    // The list in memory already lacks the passing fields, so they are dropped when the station is
    // added and not first when the file is read again.
    QCOMPARE(mine.stations(), QList<DirectoryEntry>{rich});
    // Addresses differing just in the case of the scheme are the same station, and a blank address
    // is refused. Neither attempt may emit changed(), so the count stays at 1.
    QVERIFY(!mine.add(station(u"Again"_s, u"HTTP://127.0.0.1:8000/rock.pls"_s)));
    QVERIFY(!mine.add(station(u"No address"_s, u"  "_s)));
    QCOMPARE(changed.size(), 1);

    const QList<DirectoryEntry> more = {station(u"Café Ünïcode"_s, u"https://127.0.0.1:8443/live?a=1&b=2"_s),
                                        station(u"Dup"_s, u"http://127.0.0.1:8000/rock.pls"_s),
                                        station(u"Third"_s, u"http://127.0.0.1:8000/third"_s)};
    // Returns how many were really added: three are offered, "Dup" has the address of the first
    // station, so 2. The whole batch emits one changed(), taking the count from 1 to 2.
    QCOMPARE(mine.add(more), 2);
    QCOMPARE(changed.size(), 2);
    QVERIFY(mine.contains(u"http://127.0.0.1:8000/third"_s));
    const QStringList kept = {u"http://127.0.0.1:8000/rock.pls"_s, u"https://127.0.0.1:8443/live?a=1&b=2"_s,
                              u"http://127.0.0.1:8000/third"_s};
    QCOMPARE(addresses(mine.stations()), kept);
    // Read by a second object while the first is still alive, so saving cannot be left to the
    // destructor.
    QCOMPARE(MyStations(path).stations(), mine.stations());

    // Removing an unknown address returns false and emits nothing; the count of 3 below is one
    // single add, one batch and one removal.
    QVERIFY(!mine.remove(u"http://127.0.0.1:8000/never"_s));
    QVERIFY(mine.remove(u"https://127.0.0.1:8443/live?a=1&b=2"_s));
    QVERIFY(!mine.contains(u"https://127.0.0.1:8443/live?a=1&b=2"_s));
    QCOMPARE(changed.size(), 3);
    const MyStations reloaded(path);
    QCOMPARE(addresses(reloaded.stations()), (QStringList{kept.at(0), kept.at(2)}));
    QCOMPARE(reloaded.stations().first(), rich);
    QVERIFY(failed.isEmpty());
}

void TestMyStations::inTheDataFolderByDefault()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Must hold before anything is written: the test ends by deleting this folder recursively, and
    // a failed check returns before that.
    QVERIFY(folder.startsWith(m_env.home()));
    QCOMPARE(MyStations::defaultFilePath(), folder + u"/mystations.json"_s);
    QCOMPARE(StationHistory::defaultFilePath(), folder + u"/history.json"_s);
    {
        MyStations mine;
        QVERIFY(mine.add(station(u"One"_s, u"http://127.0.0.1:8000/one"_s)));
    }
    QCOMPARE(addresses(MyStations().stations()), QStringList{u"http://127.0.0.1:8000/one"_s});
    // Leaves no list at the default path for whatever runs next with the same home.
    QVERIFY(QDir(folder).removeRecursively());
}

void TestMyStations::damagedFileSetAside_data()
{
    QTest::addColumn<bool>("history");
    QTest::addColumn<QByteArray>("bytes");

    const std::pair<const char *, QByteArray> lists[] = {
        {"not JSON", "{\"stations\": [{\"address\": \"http://127.0.0.1/a\""},
        {"empty file", ""},
        {"binary", QByteArray("\x00\xff\xfe\x01", 4)},
        {"array at the top", "[{\"address\": \"http://127.0.0.1/a\"}]"},
        {"no list", "{\"version\": 1}"},
        {"list not an array", "{\"stations\": {\"address\": \"http://127.0.0.1/a\"}, \"history\": 3}"},
        {"record not an object", "{\"stations\": [1], \"history\": [\"x\"]}"},
    };
    for (const auto &[name, bytes] : lists) {
        QTest::addRow("stations, %s", name) << false << bytes;
        QTest::addRow("history, %s", name) << true << bytes;
    }
    QTest::newRow("stations, no address") << false << QByteArray("{\"stations\": [{\"name\": \"A\"}]}");
    QTest::newRow("stations, empty address") << false << QByteArray("{\"stations\": [{\"address\": \"\"}]}");
    QTest::newRow("stations, bit rate a text")
        << false << QByteArray("{\"stations\": [{\"address\": \"http://127.0.0.1/a\", \"bitrate\": \"128\"}]}");
    QTest::newRow("stations, address kind a number")
        << false << QByteArray("{\"stations\": [{\"address\": \"http://127.0.0.1/a\", \"addressKind\": 2}]}");
    QTest::newRow("stations, watch mark a text")
        << false << QByteArray("{\"stations\": [{\"address\": \"http://127.0.0.1/a\", \"watch\": \"yes\"}]}");
    QTest::newRow("stations, one good one bad")
        << false << QByteArray("{\"stations\": [{\"address\": \"http://127.0.0.1/a\"}, {\"name\": 5}]}");
    QTest::newRow("history, no time")
        << true << QByteArray("{\"history\": [{\"station\": {\"address\": \"http://127.0.0.1/a\"}}]}");
    QTest::newRow("history, time not a time")
        << true
        << QByteArray("{\"history\": [{\"station\": {\"address\": \"http://127.0.0.1/a\"}, \"playedAt\": \"soon\"}]}");
    QTest::newRow("history, station without address")
        << true << QByteArray("{\"history\": [{\"station\": {}, \"playedAt\": \"2026-12-16T15:30:00.000Z\"}]}");
}

void TestMyStations::damagedFileSetAside()
{
    QFETCH(bool, history);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString name = history ? u"history.json"_s : u"mystations.json"_s;
    const QString path = dir.filePath(name);
    write(path, bytes);

    const DirectoryEntry fresh = station(u"Fresh"_s, u"http://127.0.0.1:8000/fresh"_s);
    QString problem;
    // Each branch destroys its list at the closing brace, so the folder is inspected after the
    // object is gone.
    if (history) {
        StationHistory list(path);
        QVERIFY(list.items().isEmpty());
        problem = list.loadProblem();
        list.played(fresh);
    } else {
        MyStations list(path);
        QVERIFY(list.stations().isEmpty());
        problem = list.loadProblem();
        list.add(fresh);
    }

    const QStringList aside = QDir(dir.path()).entryList({name + u".damaged-*"_s}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    // \Q and \E make the dot in the file name literal. A matching name is
    // history.json.damaged-2026-12-16T15-30-00.
    QVERIFY2(QRegularExpression(u"^\\Q"_s + name + u"\\E\\.damaged-\\d{4}-\\d\\d-\\d\\dT\\d\\d-\\d\\d-\\d\\d$"_s)
                 .match(aside.first())
                 .hasMatch(),
             qPrintable(aside.first()));
    QCOMPARE(contents(dir.filePath(aside.first())), bytes);
    QVERIFY2(problem.contains(aside.first()), qPrintable(problem));
    // The fresh list is written beside it, the damaged one untouched.
    if (history)
        QCOMPARE(StationHistory(path).items().first().station, fresh);
    else
        QCOMPARE(MyStations(path).stations(), QList<DirectoryEntry>{fresh});
    QCOMPARE(contents(dir.filePath(aside.first())), bytes);

    // Damaged again: the first one set aside is kept too.
    write(path, bytes);
    // The stamp counts whole seconds and both rounds can fall into the same one, so a name made
    // from the stamp alone could collide. Two files must remain, whatever the second is called
    // after the prefix.
    QVERIFY(!(history ? StationHistory(path).loadProblem() : MyStations(path).loadProblem()).isEmpty());
    QCOMPARE(QDir(dir.path()).entryList({name + u".damaged-*"_s}, QDir::Files).size(), 2);
}

void TestMyStations::damagedFileNotSetAsideKept()
{
    // A name so long that no longer one fits beside it: the renaming fails.
    QTemporaryDir dir;
    // The name has 245 characters. The suffix ".damaged-" plus a 19-character stamp would make it
    // 273, above the 255 that common file systems allow.
    const QString path = dir.filePath(QString(240, u'm') + u".json"_s);
    const QByteArray bytes = "{\"stations\": [{\"address\": 5}]}";
    write(path, bytes);
    MyStations mine(path);
    QVERIFY(mine.stations().isEmpty());
    QVERIFY2(mine.loadProblem().contains(path), qPrintable(mine.loadProblem()));
    QSignalSpy failed(&mine, &MyStations::saveFailed);
    // The station is accepted in memory although saving fails; saveFailed() reports it once, and
    // the damaged bytes stay because writing would destroy the sole copy.
    QVERIFY(mine.add(station(u"One"_s, u"http://127.0.0.1:8000/one"_s)));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(contents(path), bytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 1);
}

void TestMyStations::unwritableFileReported()
{
    QTemporaryDir dir;
    // A plain file stands where the folder should be, so saving fails even for a user whom file
    // permissions do not stop.
    write(dir.filePath(u"plain-file"_s), "not a folder");
    MyStations mine(dir.filePath(u"plain-file/mystations.json"_s));
    QSignalSpy failed(&mine, &MyStations::saveFailed);
    QVERIFY(mine.add(station(u"One"_s, u"http://127.0.0.1:8000/one"_s)));
    QCOMPARE(failed.size(), 1);
    QVERIFY(failed.first().first().toString().contains(u"plain-file"_s));
    // Kept for this run all the same.
    QCOMPARE(mine.stations().size(), 1);
}


void TestMyStations::sampleStationsFollowTheSampleAcrossRuns()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"mystations.json"_s);
    const QString other = u"http://127.0.0.1:8000/listen/7"_s;
    // "http://127.0.0.1:4000" begins "http://127.0.0.1:40001/…" too: not the sample's.
    const QString lookalike = u"http://127.0.0.1:40001/listen/8"_s;
    StationRecord::setSampleBase(u"http://127.0.0.1:4000/"_s);
    {
        MyStations mine(path);
        DirectoryEntry sample = station(u"Sample"_s, u"http://127.0.0.1:4000/sbin/shoutcast-playlist.pls?id=3"_s);
        sample.directory = u"http://127.0.0.1:4000"_s;
        QCOMPARE(mine.add({sample, station(u"Other"_s, other), station(u"Lookalike"_s, lookalike)}), 3);
        QCOMPARE(addresses(mine.lastingStations()), (QStringList{other, lookalike}));
    }
    // A run without the sample keeps its rows as they are, and their tie to it.
    StationRecord::setSampleBase(QString());
    {
        MyStations mine(path);
        QCOMPARE(mine.stations().constFirst().urlPlaylist, u"http://127.0.0.1:4000/sbin/shoutcast-playlist.pls?id=3"_s);
        QVERIFY(mine.rename(other, u"Renamed"_s)); // written back
        QVERIFY(mine.rename(u"http://127.0.0.1:4000/sbin/shoutcast-playlist.pls?id=3"_s, u"Still the sample's"_s));
        QCOMPARE(addresses(mine.lastingStations()), (QStringList{other, lookalike}));
    }
    // The next run of the sample listens elsewhere: its rows follow it.
    StationRecord::setSampleBase(u"http://127.0.0.1:5123"_s);
    MyStations mine(path);
    QSignalSpy changed(&mine, &MyStations::changed);
    const DirectoryEntry moved = mine.stations().constFirst();
    QCOMPARE(moved.urlPlaylist, u"http://127.0.0.1:5123/sbin/shoutcast-playlist.pls?id=3"_s);
    QCOMPARE(moved.directory, u"http://127.0.0.1:5123"_s);
    QCOMPARE(moved.streamDescription, u"Still the sample's"_s);
    QCOMPARE(mine.stations().at(1).urlPlaylist, other);
    QCOMPARE(mine.stations().at(2).urlPlaylist, lookalike);
    QVERIFY(mine.contains(moved.urlPlaylist));
    // Rows read before the sample started are read again once it has.
    StationRecord::setSampleBase(u"http://127.0.0.1:6000"_s);
    mine.relist();
    QCOMPARE(changed.size(), 1);
    QCOMPARE(mine.stations().constFirst().urlPlaylist, u"http://127.0.0.1:6000/sbin/shoutcast-playlist.pls?id=3"_s);
    StationRecord::setSampleBase(QString());
}

void TestMyStations::renameKeepsTheRest()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"mystations.json"_s);
    MyStations mine(path);
    DirectoryEntry kept = station(u"http://127.0.0.1:8000/live"_s, u"http://127.0.0.1:8000/live"_s);
    kept.bitrate = 96;
    QVERIFY(mine.add(kept));
    QVERIFY(!mine.rename(u"http://127.0.0.1:8000/never"_s, u"Name"_s));
    QVERIFY(!mine.rename(kept.urlPlaylist, u"   "_s));
    QVERIFY(mine.rename(u"HTTP://127.0.0.1:8000/live"_s, u"  Rock <&> Roll  "_s));
    const MyStations reloaded(path);
    QCOMPARE(reloaded.stations().size(), 1);
    QCOMPARE(reloaded.stations().constFirst().streamDescription, u"Rock &lt;&amp;&gt; Roll"_s);
    QCOMPARE(reloaded.stations().constFirst().bitrate, 96);
    QCOMPARE(reloaded.stations().constFirst().urlPlaylist, kept.urlPlaylist);
}

// The "Watch" mark lives in the station's record: it survives a rename and
// a reload, goes when taken off, and what a newer version wrote beside it
// stays.
void TestMyStations::watchMarkKeptBesideWhatIsUnknown()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"mystations.json"_s);
    write(path, R"({"version": 1, "stations": [
        {"address": "http://127.0.0.1:8000/one", "name": "One", "rating": 5},
        {"address": "http://127.0.0.1:8000/two", "name": "Two"}]})");
    {
        MyStations mine(path);
        QVERIFY(mine.watchedStations().isEmpty());
        QSignalSpy changed(&mine, &MyStations::changed);
        QVERIFY(!mine.setWatched(u"http://127.0.0.1:8000/never"_s, true));
        QVERIFY(mine.setWatched(u"HTTP://127.0.0.1:8000/one"_s, true));
        QCOMPARE(changed.size(), 1);
        QVERIFY(mine.setWatched(u"http://127.0.0.1:8000/one"_s, true)); // already: no write, no news
        QCOMPARE(changed.size(), 1);
        QVERIFY(mine.rename(u"http://127.0.0.1:8000/one"_s, u"First"_s));
    }
    {
        MyStations mine(path);
        QCOMPARE(addresses(mine.watchedStations()), QStringList{u"http://127.0.0.1:8000/one"_s});
        QVERIFY(mine.isWatched(u"http://127.0.0.1:8000/one"_s));
        QVERIFY(!mine.isWatched(u"http://127.0.0.1:8000/two"_s));
        QCOMPARE(mine.watchedStations().constFirst().streamDescription, u"First"_s);
        QVERIFY(contents(path).contains("\"rating\": 5"));
        QVERIFY(mine.setWatched(u"http://127.0.0.1:8000/two"_s, true));
        QVERIFY(mine.setWatched(u"http://127.0.0.1:8000/one"_s, false));
    }
    const MyStations reloaded(path);
    QCOMPARE(addresses(reloaded.watchedStations()), QStringList{u"http://127.0.0.1:8000/two"_s});
    QVERIFY(!contents(path).contains("\"watch\": false")); // unmarked: the field goes
    QVERIFY(contents(path).contains("\"rating\": 5"));
}

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TestMyStations)
#include "tst_mystations.moc"
