// The sample service's playlists of today's kinds, streams and page under /listen/.
#include "Catalogue.h"
#include "HttpProbe.h"
#include "SampleDirectoryServer.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;
using Kind = SampleDirectoryServer::PlaylistKind;

// Kind values travel from addColumn() to QFETCH inside a QVariant, so the enum has to be known as
// a metatype. The macro specialises a global Qt template and so stands outside any namespace.
Q_DECLARE_METATYPE(SampleDirectoryServer::PlaylistKind)

namespace {

// The tables below also spell this number out in their "/listen/1042/" paths, so the two have to
// change together.
constexpr int kStation = 1042;

QByteArray target(const QString &url)
{
    return QUrl(url).toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
}

} // namespace

// One server, started in initTestCase(), serves all the tests. QTest calls the _data() functions
// after initTestCase(), which is why they can already ask the server for addresses that contain
// its port.
class TestSampleDirectoryListen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void playlistsCarryTheirTypes_data();
    void playlistsCarryTheirTypes();
    void radioBrowserShapeExactly();
    void chainsPagesAndUnknownPaths_data();
    void chainsPagesAndUnknownPaths();
    void streams_data();
    void streams();

private:
    // Returns null when the answer has not finished in time, so a caller checks the pointer before
    // using it.
    std::unique_ptr<HttpProbe> get(const QByteArray &path);

    SampleDirectoryServer m_server;
    QByteArray m_stream; // the station's stream address
};

void TestSampleDirectoryListen::initTestCase()
{
    // Listening comes first: the stream address taken below contains the port.
    QVERIFY(m_server.listen());
    // Later tests dereference station(kStation) without a check of their own and rely on this one.
    QVERIFY(m_server.catalogue().station(kStation));
    // The "unknown station" row needs this id to stay unused.
    QVERIFY(!m_server.catalogue().station(999999));
    m_stream = m_server.streamUrls(kStation).constFirst().toUtf8();
}

std::unique_ptr<HttpProbe> TestSampleDirectoryListen::get(const QByteArray &path)
{
    auto probe = std::make_unique<HttpProbe>(m_server.port(), path);
    // The spy is connected before wait() starts the event loop, so a finish reported from that
    // loop is counted.
    QSignalSpy finished(probe.get(), &HttpProbe::finished);
    // Ten seconds without the signal give false. The probe is then destroyed, and the caller fails
    // at its QVERIFY instead of hanging.
    if (!finished.wait(10000))
        return nullptr;
    return probe;
}

void TestSampleDirectoryListen::playlistsCarryTheirTypes_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<bool>("namesStream"); // the stream's absolute address is in it

    // The expected paths are written out by hand, not taken from playlistUrl(), so that the test
    // can notice a change in the addresses.
    const QByteArray d = "/listen/1042/";
    QTest::newRow("PLS") << Kind::Pls << d + "station.pls" << QByteArray("audio/x-scpls")
                         << QByteArray("[playlist]\r\nNumberOfEntries=2\r\nTitle1=") << true;
    QTest::newRow("PLS as text") << Kind::PlsAsText << d + "text.pls" << QByteArray("text/plain; charset=utf-8")
                                 << QByteArray("[Playlist]\nfile1=http://") << true;
    QTest::newRow("M3U") << Kind::M3u << d + "station.m3u" << QByteArray("audio/x-mpegurl") << QByteArray("http://")
                         << true;
    // The body opens with the three bytes of a UTF-8 byte order mark, ahead of #EXTM3U. The escape
    // \xbf ends by itself here because "#" is no hexadecimal digit.
    QTest::newRow("extended M3U") << Kind::ExtendedM3u << d + "extended.m3u" << QByteArray("audio/mpegurl")
                                  << QByteArray("\xef\xbb\xbf#EXTM3U\r\n#RADIOBROWSERUUID:") << true;
    QTest::newRow("M3U as octet-stream") << Kind::M3uAsOctetStream << d + "download.m3u"
                                         << QByteArray("application/octet-stream") << QByteArray("#EXTM3U\n#EXTINF:-1,")
                                         << true;
    QTest::newRow("HLS master") << Kind::HlsMaster << d + "master.m3u8" << QByteArray("application/vnd.apple.mpegurl")
                                << QByteArray("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-STREAM-INF:") << false;
    QTest::newRow("HLS media") << Kind::HlsMedia << d + "media.m3u8" << QByteArray("audio/x-mpegurl")
                               << QByteArray("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:6\n") << false;
    QTest::newRow("XSPF") << Kind::Xspf << d + "station.xspf" << QByteArray("application/xspf+xml")
                          << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<playlist version=\"1\" "
                                        "xmlns=\"http://xspf.org/ns/0/\"><trackList><track><title>")
                          << true;
    QTest::newRow("ASX") << Kind::Asx << d + "station.asx" << QByteArray("video/x-ms-asf")
                         << QByteArray("<ASX version=\"3.0\">\r\n  <TITLE>") << true;
    QTest::newRow("relative") << Kind::Relative << d + "relative.m3u" << QByteArray("audio/x-mpegurl")
                              << QByteArray("#EXTM3U\n#EXTINF:-1,") << false;
    // The single entry is another playlist, named relative to this one, so the stream's address
    // must not show up in the body.
    QTest::newRow("nested") << Kind::Nested << d + "nested.pls" << QByteArray("audio/x-scpls")
                            << QByteArray("[playlist]\nnumberofentries=1\nFile1=station.xspf\n") << false;
    QTest::newRow("local files only") << Kind::LocalFilesOnly << d + "local.pls" << QByteArray("audio/x-scpls")
                                      << QByteArray("[playlist]\nnumberofentries=5\nFile1=file:///") << false;
}

void TestSampleDirectoryListen::playlistsCarryTheirTypes()
{
    QFETCH(Kind, kind);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, start);
    QFETCH(bool, namesStream);

    // Checks the address the server hands out; the request below then uses the same path.
    QCOMPARE(target(m_server.playlistUrl(kStation, kind)), path);
    const auto probe = get(path);
    QVERIFY(probe);
    QVERIFY(probe->received().startsWith("HTTP/1.0 200 OK\r\n"));
    QCOMPARE(probe->header("content-type"), contentType);
    const QByteArray body = probe->body();
    // Both sides count bytes, so a length taken from characters would differ as soon as a name
    // holds a non-ASCII letter.
    QCOMPARE(probe->header("content-length").toLongLong(), body.size());
    QVERIFY2(body.startsWith(start), body.constData());
    // Works in both directions: a row with false fails if the stream's absolute address does turn
    // up.
    QCOMPARE(body.contains(m_stream), namesStream);
}

// Compares the whole body, where the table above looks at its start and the stream's address. This
// pins the CR LF line ends, the blank line after each entry, and the second entry, which repeats
// the name with " (relay)" and the stream's address with "?relay=2".
void TestSampleDirectoryListen::radioBrowserShapeExactly()
{
    const auto probe = get(target(m_server.playlistUrl(kStation, Kind::Pls)));
    QVERIFY(probe);
    const QByteArray name = m_server.catalogue().station(kStation)->name.toUtf8();
    QCOMPARE(probe->body(), "[playlist]\r\nNumberOfEntries=2\r\nTitle1=" + name + "\r\nFile1=" + m_stream
                                + "\r\n\r\nTitle2=" + name + " (relay)\r\nFile2=" + m_stream + "?relay=2\r\n\r\n");
}

void TestSampleDirectoryListen::chainsPagesAndUnknownPaths_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body"); // STREAM: the stream's address; empty: not compared

    // Level 1 ends the chain with the stream itself. Level 4 names level 3 by a bare file name,
    // which a client has to resolve against the address it fetched.
    QTest::newRow("chain, last level") << target(m_server.playlistChainUrl(kStation, 1)) << 200
                                       << QByteArray("audio/x-mpegurl") << QByteArray("STREAM\n");
    QTest::newRow("chain, a level naming the next") << target(m_server.playlistChainUrl(kStation, 4)) << 200
                                                    << QByteArray("audio/x-mpegurl") << QByteArray("chain-3.m3u\n");
    // Written out by hand because the path is meant to lie beyond the levels the server answers.
    QTest::newRow("chain, too long") << QByteArray("/listen/1042/chain-10.m3u") << 404 << QByteArray() << QByteArray();
    // No body is given, so the check for paths ending in ".html" is what looks at the page's
    // start.
    QTest::newRow("station page") << target(m_server.stationPageUrl(kStation)) << 200
                                  << QByteArray("text/html; charset=utf-8") << QByteArray();
    QTest::newRow("unknown station") << QByteArray("/listen/999999/station.pls") << 404 << QByteArray() << QByteArray();
    QTest::newRow("unknown name") << QByteArray("/listen/1042/station.wpl") << 404 << QByteArray() << QByteArray();
    QTest::newRow("too deep a path") << QByteArray("/listen/1042/x/station.pls") << 404 << QByteArray() << QByteArray();
}

void TestSampleDirectoryListen::chainsPagesAndUnknownPaths()
{
    QFETCH(QByteArray, path);
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    const auto probe = get(path);
    QVERIFY(probe);
    QCOMPARE(probe->status(), status);
    // The 404 rows leave the type empty, and it is then not compared.
    if (!contentType.isEmpty())
        QCOMPARE(probe->header("content-type"), contentType);
    // The replacement changes the fetched copy in place. "STREAM\n" becomes the station's address
    // and a line feed, while "chain-3.m3u\n" holds no such word and is compared as it stands.
    if (!body.isEmpty())
        QCOMPARE(probe->body(), body.replace("STREAM", m_stream));
    if (path.endsWith(".html"))
        QVERIFY(probe->body().startsWith("<!DOCTYPE html>\n<html>"));
}

void TestSampleDirectoryListen::streams_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("statusLine");
    QTest::addColumn<QByteArray>("contentType");
    // The status line starts with "ICY" where an HTTP version would stand; the headers after it
    // are still read by name.
    QTest::newRow("ICY status line") << m_server.icyStatusStreamUrl(kStation) << QByteArray("ICY 200 OK\r\n")
                                     << QByteArray("audio/mpeg");
    QTest::newRow("vague type") << m_server.octetStreamUrl(kStation) << QByteArray("HTTP/1.0 200 OK\r\n")
                                << QByteArray("application/octet-stream");
}

void TestSampleDirectoryListen::streams()
{
    QFETCH(QString, url);
    QFETCH(QByteArray, statusLine);
    QFETCH(QByteArray, contentType);
    // The probe is made here and not through get(), which waits for the answer to finish: this
    // connection is still open while it is checked. The extra header asks for titles within the
    // stream, which the server acknowledges with icy-metaint.
    HttpProbe probe(m_server.port(), target(url), {"Icy-MetaData: 1"});
    // Four bytes are the length of an MPEG audio frame header; by then the status line and headers
    // have arrived too.
    QTRY_VERIFY(probe.body().size() >= 4);
    QVERIFY(probe.received().startsWith(statusLine));
    QCOMPARE(probe.header("content-type"), contentType);
    QCOMPARE(probe.header("icy-metaint"), QByteArray("16000"));
    // MPEG audio from its first byte.
    QCOMPARE(probe.body().left(2), QByteArray("\xff\xfb"));
    QCOMPARE(m_server.openStreams(), 1);
    // The server learns of the close a little later, so its count is polled. It has to be back at
    // 0 before the next row, which again expects exactly one open stream.
    probe.close();
    QTRY_COMPARE(m_server.openStreams(), 0);
}

// Runs the tests under a QCoreApplication: there is an event loop for the sockets, and no display
// is needed.
QTEST_GUILESS_MAIN(TestSampleDirectoryListen)
#include "tst_sampledirlisten.moc"
