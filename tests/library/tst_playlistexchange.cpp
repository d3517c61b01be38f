/*
 * Checks that station lists written as M3U or PLS have an exact shape, that they come back
 * unchanged when imported, and that import copes with playlists written by others. Export is
 * compared byte for byte, then both directions are joined through a real file, then import alone
 * gets hand-written bytes together with the location they came from. That location matters, since
 * relative entries are resolved against it. Stations are mostly compared as "name | address"
 * texts, which keeps the tables readable and checks order as well.
 */
#include "PlaylistExport.h"
#include "PlaylistImport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Lets the enum travel through the QVariant-based test tables, for addColumn() and QFETCH. The
// macro has to stand at global scope, hence its place before the unnamed namespace.
Q_DECLARE_METATYPE(PlaylistFormat)

namespace {

// "name | address" per station.
QStringList describe(const QList<DirectoryEntry> &stations)
{
    QStringList out;
    for (const DirectoryEntry &e : stations)
        out.append(e.streamDescription + u" | "_s + e.urlPlaylist);
    return out;
}

// The reverse of describe(). The text is cut at the first " | ", so a name must not contain that
// separator, while an address may.
QList<DirectoryEntry> stationsOf(const QStringList &described)
{
    QList<DirectoryEntry> out;
    for (const QString &line : described) {
        DirectoryEntry e;
        e.streamDescription = line.section(u" | "_s, 0, 0);
        e.urlPlaylist = line.section(u" | "_s, 1);
        // Neither playlist format is expected to carry these two values; they are set so that the
        // byte comparison would show them if they leaked into the output.
        e.bitrate = 128;
        e.directory = u"radio-browser"_s;
        out.append(e);
    }
    return out;
}

// Each name or address holds characters that mean something in a playlist: commas and quotes in
// #EXTINF, "=" between key and value in PLS, a leading "#", and text that looks like a PLS header
// or key. "AT&T;" resembles a character entity but must come back as it is.
const QStringList kAwkward = {
    u"Rock, Pop & More | http://127.0.0.1:8000/rock.pls"_s,
    u"Say \"Hello\" Radio | https://127.0.0.1:8443/live?fmt=mp3&q=high"_s,
    u"Café Müller — 北京 ☕ | http://127.0.0.1:8000/%C3%A9t%C3%A9.m3u"_s,
    u"AT&T; 50% = fun, \"really\" | http://127.0.0.1:8000/a,b;c=d"_s,
    u"#1 [playlist] File2=x | http://127.0.0.1:8000/hash#top"_s,
    u"-x not an option | http://127.0.0.1:8000/stream"_s,
};

// Both %1 marks take the same number, so every address differs and none can be dropped as a
// duplicate.
QStringList many(int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out.append(u"Station %1, relay | http://127.0.0.1:8000/relay/%1"_s.arg(i));
    return out;
}

} // namespace

class TestPlaylistExchange : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the slot with the _data suffix first, then runs the slot of the same name once
    // per row.
    void exportShape_data();
    void exportShape();
    void roundTrip_data();
    void roundTrip();
    void importShapes_data();
    void importShapes();
    void importFileProblems();
};

void TestPlaylistExchange::exportShape_data()
{
    QTest::addColumn<PlaylistFormat>("format");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("m3u") << PlaylistFormat::M3u
                         << QByteArray("#EXTM3U\n"
                                       "#EXTINF:-1,Tom & Jerry, live\n"
                                       "http://127.0.0.1:8000/one\n"
                                       "#EXTINF:-1,Two lines\n"
                                       "http://127.0.0.1:8000/two\n");
    // The count is 2 although three stations are exported, because entries left out must not be
    // counted or leave a gap in the numbering.
    QTest::newRow("pls") << PlaylistFormat::Pls
                         << QByteArray("[playlist]\n"
                                       "File1=http://127.0.0.1:8000/one\n"
                                       "Title1=Tom & Jerry, live\n"
                                       "Length1=-1\n"
                                       "File2=http://127.0.0.1:8000/two\n"
                                       "Title2=Two lines\n"
                                       "Length2=-1\n"
                                       "NumberOfEntries=2\n"
                                       "Version=2\n");
}

void TestPlaylistExchange::exportShape()
{
    QFETCH(PlaylistFormat, format);
    QFETCH(QByteArray, bytes);
    // Names as shown (the classic directory keeps character entities), on
    // one line each; a station without an address is left out.
    QList<DirectoryEntry> stations =
        stationsOf({u"Tom &amp; Jerry, live | http://127.0.0.1:8000/one"_s, u"Two\r\nlines | http://127.0.0.1:8000/two"_s,
                    u"No address |  "_s});
    // "&amp;" becomes "&", and the CR LF pair inside the second name becomes one space. The third
    // address is a single space, not an empty text, and is still treated as missing.
    QCOMPARE(PlaylistExport::toBytes(stations, format), bytes);
    // The format follows from the file ending in any letter case, and .m3u8 counts as M3U.
    QCOMPARE(PlaylistFormats::forFile(format == PlaylistFormat::Pls ? u"/x/Mine.PLS"_s : u"/x/mine.m3u8"_s), format);
}

void TestPlaylistExchange::roundTrip_data()
{
    QTest::addColumn<PlaylistFormat>("format");
    QTest::addColumn<QStringList>("stations");

    for (const auto &[format, suffix] : {std::pair{PlaylistFormat::M3u, "m3u"}, std::pair{PlaylistFormat::Pls, "pls"}}) {
        QTest::addRow("%s, awkward names", suffix) << format << kAwkward;
        // All 250 stations have to come back, so import may not stop at a smaller limit meant for
        // playback.
        QTest::addRow("%s, more than a player reads", suffix) << format << many(250);
        QTest::addRow("%s, none", suffix) << format << QStringList();
    }
}

void TestPlaylistExchange::roundTrip()
{
    QFETCH(PlaylistFormat, format);
    QFETCH(QStringList, stations);
    QTemporaryDir dir;
    const QString path = dir.filePath(format == PlaylistFormat::Pls ? u"mine.pls"_s : u"mine.m3u"_s);

    // An empty text means success, so a failure shows its message in the test output.
    QCOMPARE(PlaylistExport::toFile(path, stationsOf(stations), format), QString());
    const PlaylistImport::Result result = PlaylistImport::fromFile(path);
    QCOMPARE(describe(result.stations), stations);
    // Exporting no stations succeeds, but importing the resulting file reports a problem, since it
    // yields nothing to add. With stations the problem must be empty.
    QCOMPARE(result.problem.isEmpty(), !stations.isEmpty());
    // Holds for all of them, including the awkward addresses that themselves end in .pls or .m3u.
    for (const DirectoryEntry &e : result.stations)
        QCOMPARE(e.addressKind, DirectoryEntry::AddressKind::Resolvable);
}

void TestPlaylistExchange::importShapes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QStringList>("stations");

    const QString file = u"file:///home/listener/Music/list.m3u"_s;
    const QString web = u"http://127.0.0.1:8000/lists/list.m3u"_s;

    // The title starts after the first comma, and later commas belong to it.
    QTest::newRow("comma in a title") << QByteArray("#EXTM3U\n#EXTINF:-1,Rock, Pop & More\nhttp://127.0.0.1/a\n")
                                      << file << QStringList{u"Rock, Pop & More | http://127.0.0.1/a"_s};
    // Commas inside quoted attributes do not count: the title starts after the first comma outside
    // quotes, giving "BBC, One" and not a piece of the logo address.
    QTest::newRow("attributes before the title")
        << QByteArray("#EXTM3U\n#EXTINF:-1 tvg-logo=\"http://127.0.0.1/a,b.png\" group-title=\"News, Talk\",BBC, One\n"
                      "http://127.0.0.1/bbc\n")
        << file << QStringList{u"BBC, One | http://127.0.0.1/bbc"_s};
    QTest::newRow("CRLF and a byte-order mark")
        << QByteArray("\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:-1,Caf\xC3\xA9\r\nhttp://127.0.0.1/a\r\n\r\n"
                      "#EXTINF:-1,Two\r\nhttp://127.0.0.1/b\r\n")
        << file << QStringList{u"Café | http://127.0.0.1/a"_s, u"Two | http://127.0.0.1/b"_s};
    // The bytes E9, 93 and 94 do not form valid UTF-8 here, so the text has to be read as
    // Windows-1252, where they are é and the curly quotes.
    QTest::newRow("Windows-1252 title")
        << QByteArray("#EXTM3U\n#EXTINF:-1,Caf\xE9 \x93Jazz\x94\nhttp://127.0.0.1/a\n") << file
        << QStringList{u"Café “Jazz” | http://127.0.0.1/a"_s};
    QTest::newRow("plain list, no titles") << QByteArray("http://127.0.0.1/a\nicy://127.0.0.1:8000/b\n") << file
                                           << QStringList{u"http://127.0.0.1/a | http://127.0.0.1/a"_s,
                                                          u"http://127.0.0.1:8000/b | http://127.0.0.1:8000/b"_s};
    // The entries resolve like links on a page at /lists/list.m3u: a plain path goes below
    // /lists/, a leading slash starts at the host's root, and a double slash replaces the host but
    // keeps the scheme.
    QTest::newRow("relative entries, from the web")
        << QByteArray("#EXTM3U\n#EXTINF:-1,Near\nlive/stream.mp3\n#EXTINF:-1,Root\n/root\n"
                      "#EXTINF:-1,Other host\n//127.0.0.2:9000/x\n")
        << web
        << QStringList{u"Near | http://127.0.0.1:8000/lists/live/stream.mp3"_s, u"Root | http://127.0.0.1:8000/root"_s,
                       u"Other host | http://127.0.0.2:9000/x"_s};
    // Relative to a file location the first entry is a local file and is dropped. Its title "Song"
    // must go with it and not slip to the next address.
    QTest::newRow("relative entries, from a file are files")
        << QByteArray("#EXTM3U\n#EXTINF:-1,Song\nmusic/song.mp3\n#EXTINF:-1,Live\nhttp://127.0.0.1/live\n") << file
        << QStringList{u"Live | http://127.0.0.1/live"_s};
    QTest::newRow("not streams dropped")
        << QByteArray("#EXTM3U\nfile:///etc/passwd\n-vo\n--dumpstream\ndvd://1\nrtsp://127.0.0.1/x\n"
                      "C:\\Music\\a.mp3\nsmb://127.0.0.1/share/a.mp3\n#EXTINF:-1,Kept\nhttps://127.0.0.1/ok\n")
        << file << QStringList{u"Kept | https://127.0.0.1/ok"_s};
    // Port 80 is the default for http, so both addresses are equal and the first title wins.
    QTest::newRow("the same address twice")
        << QByteArray("#EXTINF:-1,First\nhttp://127.0.0.1/a\n#EXTINF:-1,Second\nhttp://127.0.0.1:80/a\n") << file
        << QStringList{u"First | http://127.0.0.1/a"_s};
    // Files and titles are paired by number and sorted by it, whatever order they appear in. The
    // location ends in .m3u, so the content and not the ending decides that this is PLS.
    QTest::newRow("pls, any key case, no count, CRLF")
        << QByteArray("[Playlist]\r\nFILE2=http://127.0.0.1/b\r\ntitle1=One, first\r\nfile1=http://127.0.0.1/a\r\n"
                      "TiTlE2=Two\r\nlength1=-1\r\nVERSION=2\r\n")
        << file << QStringList{u"One, first | http://127.0.0.1/a"_s, u"Two | http://127.0.0.1/b"_s};
    // The literal is split after \xBF because the "F" of "File1" is a hex digit and would be read
    // as part of the escape. The value runs from the first "=" on, so the title is "A = B", and
    // the count of 9 is not believed.
    QTest::newRow("pls, byte-order mark, wrong count, no header")
        << QByteArray("\xEF\xBB\xBF" "File1=http://127.0.0.1/a\nTitle1=A = B\nNumberOfEntries=9\n") << file
        << QStringList{u"A = B | http://127.0.0.1/a"_s};
    QTest::newRow("pls, relative from the web, untitled")
        << QByteArray("[playlist]\nFile1=stream\nFile2=file:///x\n") << u"http://127.0.0.1:8000/lists/a.pls"_s
        << QStringList{u"http://127.0.0.1:8000/lists/stream | http://127.0.0.1:8000/lists/stream"_s};
    // The segment would resolve against the web location, so it is the #EXT-X- tag that must keep
    // it from being taken for a station.
    QTest::newRow("HLS is a stream, not a list")
        << QByteArray("#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nseg1.ts\n") << web << QStringList();
    QTest::newRow("web page") << QByteArray("<!DOCTYPE html><html><body>http://127.0.0.1/a</body></html>") << web
                              << QStringList();
}

void TestPlaylistExchange::importShapes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, location);
    QFETCH(QStringList, stations);
    QCOMPARE(describe(PlaylistImport::fromBytes(bytes, QUrl(location))), stations);
}

// A file that cannot be opened and one that opens but holds no stream both give an empty list and
// a problem naming the file.
void TestPlaylistExchange::importFileProblems()
{
    QTemporaryDir dir;
    const PlaylistImport::Result missing = PlaylistImport::fromFile(dir.filePath(u"missing.m3u"_s));
    QVERIFY(missing.stations.isEmpty());
    QVERIFY2(missing.problem.contains(u"missing.m3u"_s), qPrintable(missing.problem));

    QFile file(dir.filePath(u"songs.m3u"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#EXTM3U\n#EXTINF:123,Song\nsong.mp3\n");
    // Closing writes out the buffered bytes; without it the import could read an empty file.
    file.close();
    const PlaylistImport::Result songs = PlaylistImport::fromFile(file.fileName());
    QVERIFY(songs.stations.isEmpty());
    QVERIFY2(songs.problem.contains(u"songs.m3u"_s), qPrintable(songs.problem));
}

QTEST_GUILESS_MAIN(TestPlaylistExchange)
#include "tst_playlistexchange.moc"
