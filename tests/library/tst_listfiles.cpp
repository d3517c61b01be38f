// My stations and the history on disk, where the file is not the plain one
// this version wrote: one that cannot be read (left in place, never written
// over), and one a newer version wrote (read as far as understood, written
// back with everything this version does not know).
#include "MyStations.h"
#include "StationHistory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <cerrno>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Root reads a file whatever its mode. While one of these lives, the
// calling thread goes without the two capabilities that allow it, so a
// mode of 000 refuses root as it refuses anyone else.
class WithoutReadOverride
{
public:
    WithoutReadOverride()
    {
        if (::geteuid() != 0)
            return;
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~WithoutReadOverride()
    {
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    WithoutReadOverride(const WithoutReadOverride &) = delete;
    WithoutReadOverride &operator=(const WithoutReadOverride &) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_lowered = false;
};

enum class Unreadable { NoPermission, Folder, Pipe, InputError };

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Test data in JSON written with single quotes, for the test's own reading.
QByteArray json(const char *text)
{
    return QByteArray(text).replace('\'', '"');
}

QJsonObject readObject(const QString &path)
{
    return QJsonDocument::fromJson(contents(path)).object();
}

QJsonObject parse(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        qWarning("test JSON: %s", qPrintable(error.errorString()));
    return document.object();
}

DirectoryEntry station(const QString &name, const QString &address)
{
    DirectoryEntry e;
    e.streamDescription = name;
    e.urlPlaylist = address;
    e.addressKind = DirectoryEntry::AddressKind::Resolvable;
    return e;
}

QStringList addresses(const QList<DirectoryEntry> &stations)
{
    QStringList out;
    for (const DirectoryEntry &e : stations)
        out.append(e.urlPlaylist);
    return out;
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
}

// A list this version wrote, with one station.
const QByteArray kIntact =
    json("{'version': 1, 'stations': [{'address': 'http://127.0.0.1:8000/kept', 'name': 'Kept'}],"
        " 'history': [{'station': {'address': 'http://127.0.0.1:8000/kept', 'name': 'Kept'},"
                     " 'playedAt': '2026-12-16T15:30:00.000Z'}]}");

} // namespace

class TestListFiles : public QObject
{
    Q_OBJECT

private slots:
    void unreadableFileLeftInPlaceAndNotWritten_data();
    void unreadableFileLeftInPlaceAndNotWritten();
    void unknownAddressKindKeptAndPlayable();
    void newerStationsFileKeptThroughLoadAndSave();
    void newerHistoryKeptThroughLoadAndSave();
    void newerFileWithoutAListGainsOne();
    void newerListInAnUnknownFormLeftAlone_data();
    void newerListInAnUnknownFormLeftAlone();
};

void TestListFiles::unreadableFileLeftInPlaceAndNotWritten_data()
{
    QTest::addColumn<bool>("history");
    QTest::addColumn<Unreadable>("how");
    const std::pair<const char *, Unreadable> hows[] = {
        {"no permission", Unreadable::NoPermission},
        {"a folder in its place", Unreadable::Folder},
        {"a pipe in its place", Unreadable::Pipe},
        {"an input error", Unreadable::InputError},
    };
    for (const auto &[name, how] : hows) {
        QTest::addRow("stations, %s", name) << false << how;
        QTest::addRow("history, %s", name) << true << how;
    }
}

void TestListFiles::unreadableFileLeftInPlaceAndNotWritten()
{
    QFETCH(bool, history);
    QFETCH(Unreadable, how);
    QTemporaryDir dir;
    const QString path = dir.filePath(history ? u"history.json"_s : u"mystations.json"_s);
    const QByteArray native = QFile::encodeName(path);
    switch (how) {
    case Unreadable::NoPermission:
        write(path, kIntact);
        QVERIFY(QFile::setPermissions(path, {}));
        break;
    case Unreadable::Folder:
        QVERIFY(QDir().mkdir(path));
        break;
    case Unreadable::Pipe:
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        break;
    case Unreadable::InputError:
        // Reading a process's memory from address 0 fails with EIO.
        QVERIFY(QFile::link(u"/proc/self/mem"_s, path));
        break;
    }
    const QStringList before = filesIn(dir.path());

    QString problem;
    QSignalSpy *failed = nullptr;
    std::unique_ptr<MyStations> stations;
    std::unique_ptr<StationHistory> played;
    {
        WithoutReadOverride asAnyone;
        if (how == Unreadable::NoPermission) {
            // The case is real: the file refuses this process.
            const int fd = ::open(native.constData(), O_RDONLY);
            const int openError = errno;
            if (fd >= 0)
                ::close(fd);
            QVERIFY2(fd < 0 && openError == EACCES, "a file of mode 000 could still be opened");
        }
        if (history) {
            played = std::make_unique<StationHistory>(path);
            QVERIFY(played->items().isEmpty());
            problem = played->loadProblem();
            failed = new QSignalSpy(played.get(), &StationHistory::saveFailed);
            played->played(station(u"Fresh"_s, u"http://127.0.0.1:8000/fresh"_s));
            QCOMPARE(played->items().size(), 1); // kept for this run all the same
        } else {
            stations = std::make_unique<MyStations>(path);
            QVERIFY(stations->stations().isEmpty());
            problem = stations->loadProblem();
            failed = new QSignalSpy(stations.get(), &MyStations::saveFailed);
            QVERIFY(stations->add(station(u"Fresh"_s, u"http://127.0.0.1:8000/fresh"_s)));
            QCOMPARE(stations->stations().size(), 1);
        }
    }
    std::unique_ptr<QSignalSpy> failedSpy(failed);

    // Said, with the file's name, and not called damage.
    QVERIFY2(problem.contains(QDir::toNativeSeparators(path)), qPrintable(problem));
    QVERIFY2(problem.contains(u"could not be opened"_s), qPrintable(problem));
    // Never set aside, never written over.
    QCOMPARE(failedSpy->size(), 1);
    QCOMPARE(filesIn(dir.path()), before);
    const QFileInfo info(path);
    switch (how) {
    case Unreadable::NoPermission:
        QVERIFY(info.isFile());
        QCOMPARE(info.permissions() & (QFile::ReadOwner | QFile::WriteOwner), QFile::Permissions());
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(contents(path), kIntact);
        // Once readable again, it is read whole.
        if (history)
            QCOMPARE(StationHistory(path).items().size(), 1);
        else
            QCOMPARE(addresses(MyStations(path).stations()), QStringList{u"http://127.0.0.1:8000/kept"_s});
        break;
    case Unreadable::Folder:
        QVERIFY(info.isDir());
        QVERIFY(QDir(path).isEmpty());
        break;
    case Unreadable::Pipe:
        QCOMPARE(info.isFile() || info.isDir() || info.isSymLink(), false);
        QVERIFY(QFileInfo::exists(path));
        break;
    case Unreadable::InputError:
        QCOMPARE(info.symLinkTarget(), u"/proc/self/mem"_s);
        break;
    }
}

void TestListFiles::unknownAddressKindKeptAndPlayable()
{
    // A newer version of the same file format: a kind of address and a
    // field this one does not know.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"mystations.json"_s);
    write(path, json("{'version': 1, 'stations': ["
        " {'address': 'http://127.0.0.1:8000/one', 'name': 'One', 'addressKind': 'resolvable'},"
        " {'address': 'http://127.0.0.1:8000/future', 'name': 'Future', 'addressKind': 'station-service',"
         " 'rating': 4}]}"));
    const QJsonObject original = readObject(path);
    {
        MyStations mine(path);
        QVERIFY2(mine.loadProblem().isEmpty(), qPrintable(mine.loadProblem()));
        QCOMPARE(addresses(mine.stations()),
                 (QStringList{u"http://127.0.0.1:8000/one"_s, u"http://127.0.0.1:8000/future"_s}));
        // Played as an address to resolve: any playlist or stream, only http and https fetched.
        QCOMPARE(mine.stations().at(1).addressKind, DirectoryEntry::AddressKind::Resolvable);
        QCOMPARE(mine.stations().at(1).streamDescription, u"Future"_s);
        QVERIFY(filesIn(dir.path()) == QStringList{u"mystations.json"_s}); // not set aside
        QVERIFY(mine.add(station(u"Two"_s, u"http://127.0.0.1:8000/two"_s)));
    }
    QJsonArray expected = original.value(u"stations"_s).toArray();
    expected.append(parse(json("{'address': 'http://127.0.0.1:8000/two', 'name': 'Two',"
                              " 'addressKind': 'resolvable'}")));
    QCOMPARE(readObject(path).value(u"stations"_s).toArray(), expected);

    // The history keeps it too, and playing it again keeps its kind.
    const QString historyPath = dir.filePath(u"history.json"_s);
    write(historyPath, json("{'version': 1, 'history': ["
        " {'station': {'address': 'http://127.0.0.1:8000/future', 'addressKind': 'station-service', 'rating': 4},"
         " 'playedAt': '2026-12-16T15:30:00.000Z', 'duration': 300}]}"));
    {
        StationHistory history(historyPath);
        QVERIFY2(history.loadProblem().isEmpty(), qPrintable(history.loadProblem()));
        QCOMPARE(history.items().size(), 1);
        DirectoryEntry again = history.items().constFirst().station;
        QCOMPARE(again.addressKind, DirectoryEntry::AddressKind::Resolvable);
        again.streamDescription = u"Future FM"_s;
        history.played(again, QDateTime(QDate(2026, 12, 17), QTime(8, 0), QTimeZone::utc()));
    }
    QCOMPARE(readObject(historyPath).value(u"history"_s).toArray(),
             QJsonArray{parse(json("{'station': {'address': 'http://127.0.0.1:8000/future', 'name': 'Future FM',"
                                              " 'addressKind': 'station-service', 'rating': 4},"
                                  " 'playedAt': '2026-12-17T08:00:00.000Z', 'duration': 300}"))});
}

void TestListFiles::newerStationsFileKeptThroughLoadAndSave()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"mystations.json"_s);
    // Fields, a kind and records of shapes unknown here, and keys beside the list.
    write(path, json("{'version': 3, 'sortedBy': 'name', 'groups': [{'name': 'Jazz', 'members': [0]}],"
        " 'stations': ["
            " {'address': 'http://127.0.0.1:8000/a', 'name': 'A', 'addressKind': 'resolvable',"
             " 'rating': 5, 'tags': ['jazz'], 'bitrate': 128},"
            " {'address': {'primary': 'http://127.0.0.1:8000/b'}, 'name': 'B'},"
            " 'http://127.0.0.1:8000/plain',"
            " {'address': 'http://127.0.0.1:8000/c', 'name': 'C', 'addressKind': 'station-service'},"
            " {'address': 'http://127.0.0.1:8000/d', 'bitrate': 'high'}]}"));
    const QJsonObject original = readObject(path);
    QVERIFY(!original.isEmpty());

    // Read as far as understood; nothing set aside, nothing said.
    MyStations mine(path);
    QVERIFY2(mine.loadProblem().isEmpty(), qPrintable(mine.loadProblem()));
    QCOMPARE(addresses(mine.stations()), (QStringList{u"http://127.0.0.1:8000/a"_s, u"http://127.0.0.1:8000/c"_s}));
    QCOMPARE(mine.stations().at(0).bitrate, 128);
    QCOMPARE(filesIn(dir.path()), QStringList{u"mystations.json"_s});
    QCOMPARE(readObject(path), original);

    // A station added: everything else written back as it was, the version too.
    QSignalSpy failed(&mine, &MyStations::saveFailed);
    QVERIFY(mine.add(station(u"E"_s, u"http://127.0.0.1:8000/e"_s)));
    QCOMPARE(failed.size(), 0);
    QJsonObject expected = original;
    QJsonArray list = expected.value(u"stations"_s).toArray();
    list.append(parse(json("{'address': 'http://127.0.0.1:8000/e', 'name': 'E', 'addressKind': 'resolvable'}")));
    expected.insert(u"stations"_s, list);
    QCOMPARE(readObject(path), expected);

    // One removed: only its record goes.
    QVERIFY(mine.remove(u"http://127.0.0.1:8000/c"_s));
    list.removeAt(3);
    expected.insert(u"stations"_s, list);
    QCOMPARE(readObject(path), expected);
    QCOMPARE(addresses(MyStations(path).stations()), (QStringList{u"http://127.0.0.1:8000/a"_s, u"http://127.0.0.1:8000/e"_s}));
}

void TestListFiles::newerHistoryKeptThroughLoadAndSave()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"history.json"_s);
    // Longer than this version keeps, with items of a shape unknown here.
    QJsonArray records;
    for (int i = 0; i < StationHistory::kLimit + 10; ++i) {
        QJsonObject station{{u"address"_s, u"http://127.0.0.1:8000/%1"_s.arg(i)}, {u"mood"_s, u"calm"_s}};
        records.append(QJsonObject{{u"station"_s, station},
                                   {u"playedAt"_s, u"2026-12-16T15:%1:00.000Z"_s.arg(59 - i, 2, 10, QChar(u'0'))},
                                   {u"device"_s, u"kitchen"_s}});
    }
    records.insert(1, QJsonObject{{u"episode"_s, u"http://127.0.0.1:8000/podcast"_s}});
    QJsonObject root{{u"version"_s, 2}, {u"history"_s, records}, {u"paused"_s, true}};
    write(path, QJsonDocument(root).toJson());

    {
        StationHistory history(path);
        QVERIFY2(history.loadProblem().isEmpty(), qPrintable(history.loadProblem()));
        QCOMPARE(history.items().size(), StationHistory::kLimit);
        QCOMPARE(history.items().at(1).station.urlPlaylist, u"http://127.0.0.1:8000/1"_s);
        // Played again: to the top with what it held, nothing cut.
        history.played(station(u"Five"_s, u"http://127.0.0.1:8000/5"_s),
                       QDateTime(QDate(2026, 12, 17), QTime(8, 0), QTimeZone::utc()));
        QCOMPARE(history.items().constFirst().station.streamDescription, u"Five"_s);
    }
    QJsonObject moved = records.at(6).toObject();
    records.removeAt(6);
    QJsonObject station = moved.value(u"station"_s).toObject();
    station.insert(u"name"_s, u"Five"_s);
    station.insert(u"addressKind"_s, u"resolvable"_s);
    moved.insert(u"station"_s, station);
    moved.insert(u"playedAt"_s, u"2026-12-17T08:00:00.000Z"_s);
    records.prepend(moved);
    root.insert(u"history"_s, records);
    QCOMPARE(readObject(path), root);
}

void TestListFiles::newerFileWithoutAListGainsOne()
{
    // A newer version that keeps its stations elsewhere: its keys stay, ours is added.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"mystations.json"_s);
    write(path, json("{'version': 2, 'collections': {'all': ['http://127.0.0.1:8000/a']}}"));
    MyStations mine(path);
    QVERIFY2(mine.loadProblem().isEmpty(), qPrintable(mine.loadProblem()));
    QVERIFY(mine.stations().isEmpty());
    QVERIFY(mine.add(station(u"B"_s, u"http://127.0.0.1:8000/b"_s)));
    QCOMPARE(readObject(path), parse(json("{'version': 2, 'collections': {'all': ['http://127.0.0.1:8000/a']},"
        " 'stations': [{'address': 'http://127.0.0.1:8000/b', 'name': 'B', 'addressKind': 'resolvable'}]}")));
}

void TestListFiles::newerListInAnUnknownFormLeftAlone_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("an object") << QByteArray(json("{'version': 2, 'stations': {'a': {'address': 'x'}}}"));
    QTest::newRow("a text") << QByteArray(json("{'version': 4, 'stations': 'stations.db'}"));
    QTest::newRow("a version in words") << QByteArray(json("{'version': 'two', 'stations': 7}"));
}

void TestListFiles::newerListInAnUnknownFormLeftAlone()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"mystations.json"_s);
    write(path, bytes);
    MyStations mine(path);
    QVERIFY(mine.stations().isEmpty());
    QVERIFY2(mine.loadProblem().contains(u"newer version"_s), qPrintable(mine.loadProblem()));
    QSignalSpy failed(&mine, &MyStations::saveFailed);
    QVERIFY(mine.add(station(u"B"_s, u"http://127.0.0.1:8000/b"_s)));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(contents(path), bytes);
    QCOMPARE(filesIn(dir.path()), QStringList{u"mystations.json"_s});
}

QTEST_GUILESS_MAIN(TestListFiles)
#include "tst_listfiles.moc"
