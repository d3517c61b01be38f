/*
 * Checks the sample server's audio stream as a client sees it: headers, metadata blocks between
 * stretches of audio, pacing and the end of the stream. A stream test opens an HttpProbe on the
 * current server, waits with the QTRY macros while the body grows, and compares what came with
 * ToneAudio's bytes and the catalogue's titles; unframe separates the two where metadata was asked
 * for. Block layout and title index are checked by calling IcyStream's static functions directly.
 * Server settings such as the title interval are made before the probe connects.
 */
#include "Catalogue.h"
#include "HttpProbe.h"
#include "IcyStream.h"
#include "SampleDirectoryServer.h"
#include "ToneAudio.h"

#include <QElapsedTimer>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// One malformed block turns wellFormed false for good, but its title is still appended, so the
// position in titles stays the block number.
struct Framed
{
    QByteArray audio;
    QStringList titles;   // one per metadata block
    bool wellFormed = true;
};

// Splits a body into audio and metadata blocks at the given interval; a
// block cut off by the end of the data is left out.
Framed unframe(const QByteArray &body, int metaint)
{
    Framed f;
    qsizetype i = 0;
    while (true) {
        // Equality counts as the end too: audio that stops right at the interval has no length
        // byte to read yet, and at(i) would lie past the end.
        if (i + metaint >= body.size()) {
            f.audio += body.mid(i, metaint);
            break;
        }
        f.audio += body.mid(i, metaint);
        i += metaint;
        // The length byte counts units of 16 bytes, so 2 announces 32. The cast keeps values above
        // 127 from turning negative where char is signed.
        const int length = quint8(body.at(i)) * 16;
        if (i + 1 + length > body.size())
            break;
        const QByteArray block = body.mid(i + 1, length);
        const qsizetype end = block.indexOf("';");
        // Only NUL padding may follow the closing "';". In a 32-byte block with "';" at 25, the 5
        // bytes from 27 on must all be NUL. A zero-length block counts as malformed too, so the
        // server has to repeat the title each time.
        if (!block.startsWith("StreamTitle='") || end < 0 || block.mid(end + 2).count('\0') != block.size() - end - 2)
            f.wellFormed = false;
        f.titles.append(QString::fromUtf8(block.mid(13, end - 13)));
        i += 1 + length;
    }
    return f;
}

} // namespace

class TestIcyStream : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void metadataBlocksFollowEveryInterval_data();
    void metadataBlocksFollowEveryInterval();
    void plainAudioWithoutMetadata();
    void audioIsPacedAtItsBitRate();
    void streamEndsAfterItsDuration();
    void metadataBlockLayout_data();
    void metadataBlockLayout();
    void titleChangesWithAudioTime_data();
    void titleChangesWithAudioTime();

private:
    const Catalogue::Station &awkwardStation() const;
    std::unique_ptr<SampleDirectoryServer> m_server;
};

void TestIcyStream::initTestCase()
{
    // A shorter tone would end the audio comparison before the first metadata block.
    QVERIFY(ToneAudio::instance().bytes().size() > IcyStream::metaInterval);
    QCOMPARE(ToneAudio::instance().bitrateKbps(), 128);
    // MPEG-1 Layer III frame sync at the start, no tag in front.
    QCOMPARE(quint8(ToneAudio::instance().bytes().at(0)), quint8(0xff));
    // The mask drops the lowest bit, which only tells whether a checksum follows, so 0xfa and 0xfb
    // both pass.
    QCOMPARE(quint8(ToneAudio::instance().bytes().at(1)) & 0xfe, 0xfa);
}

void TestIcyStream::init()
{
    // A new server for each test keeps a title interval or duration from carrying over into the
    // next one.
    m_server = std::make_unique<SampleDirectoryServer>();
    QVERIFY(m_server->listen());
}

const Catalogue::Station &TestIcyStream::awkwardStation() const
{
    // One with a current song, and a name and song with letters beyond ASCII.
    for (const auto &s : m_server->catalogue().stations()) {
        // The UTF-8 and UTF-16 sizes differ as soon as one letter lies beyond ASCII: "Zoë" has 3
        // units but 4 bytes.
        if (!s.song.isEmpty() && s.name.toUtf8().size() != s.name.size() && s.song.toUtf8().size() != s.song.size())
            return s;
    }
    return m_server->catalogue().stations().first();
}

void TestIcyStream::metadataBlocksFollowEveryInterval_data()
{
    QTest::addColumn<int>("interval"); // 0: the default
    QTest::addColumn<int>("blocks");
    QTest::newRow("a new title every second") << 1 << 3;
    QTest::newRow("default: every three seconds") << 0 << 4;
}

void TestIcyStream::metadataBlocksFollowEveryInterval()
{
    QFETCH(int, interval);
    QFETCH(int, blocks);
    if (interval)
        m_server->setTitleInterval(interval);
    const Catalogue::Station &s = awkwardStation();
    const QStringList titles = m_server->catalogue().streamTitles(s.id);

    HttpProbe stream(m_server->port(), "/stream/" + QByteArray::number(s.id), {"Icy-MetaData: 1"});
    QTRY_VERIFY(stream.hasHead());
    QVERIFY(stream.received().startsWith("HTTP/1.0 200 OK\r\n"));
    QCOMPARE(stream.header("content-type"), QByteArray("audio/mpeg"));
    QCOMPARE(stream.header("icy-name"), s.name.toUtf8());
    QCOMPARE(stream.header("icy-genre"), s.genre.trimmed().toUtf8());
    QCOMPARE(stream.header("icy-br"), QByteArray("128"));
    QCOMPARE(stream.header("icy-metaint"), QByteArray("16000"));

    QTRY_VERIFY_WITH_TIMEOUT(unframe(stream.body(), 16000).titles.size() >= blocks, 10000);
    const Framed f = unframe(stream.body(), 16000);
    QVERIFY(f.wellFormed);
    const QByteArray &tone = ToneAudio::instance().bytes();
    // Both sides are cut to the shorter length, as the stream may have sent less or more than one
    // pass of the tone.
    QCOMPARE(f.audio.left(tone.size()), tone.left(f.audio.size()));
    // At 128 kbit/s, 16000 bytes last one second, so seconds per title equal blocks per title.
    // With 3, blocks 0 to 2 carry title 0 and block 3 carries title 1.
    const int perTitle = interval ? interval : 3;
    for (int k = 0; k < blocks; ++k)
        QCOMPARE(f.titles.at(k), titles.at((k / perTitle) % titles.size()));
    QCOMPARE(f.titles.first(), s.song);
    // Without this, a list of equal titles would pass although no change was seen.
    QVERIFY(f.titles.at(blocks - 1) != f.titles.first());
}

void TestIcyStream::plainAudioWithoutMetadata()
{
    const int id = awkwardStation().id;
    const QByteArray relay = QUrl(m_server->streamUrls(id).at(1)).toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    HttpProbe stream(m_server->port(), relay);
    const QByteArray &tone = ToneAudio::instance().bytes();
    // 20000 bytes reach past 16000, where a metadata block would show up if it were sent unasked.
    QTRY_VERIFY(stream.body().size() >= 20000);
    QVERIFY(stream.header("icy-metaint").isEmpty());
    QCOMPARE(stream.header("icy-name"), awkwardStation().name.toUtf8());
    QCOMPARE(stream.body().left(20000), tone.left(20000));
}

void TestIcyStream::audioIsPacedAtItsBitRate()
{
    const int rate = ToneAudio::instance().bytesPerSecond();
    QElapsedTimer clock;
    clock.start();
    HttpProbe stream(m_server->port(), "/stream/" + QByteArray::number(awkwardStation().id));
    const qint64 burst = qint64(rate) * IcyStream::burstSeconds;
    // Waiting for half a second of audio beyond the burst makes sure that the paced part is
    // measured as well.
    QTRY_VERIFY(stream.body().size() > burst + rate / 2);
    // An upper bound only: a slow machine sends less, never more.
    const qint64 allowed = burst + rate * (clock.elapsed() + 100) / 1000;
    // With 500 ms elapsed at 16000 bytes a second, 9600 bytes are allowed beyond the burst, 100 ms
    // of that being slack.
    QVERIFY2(stream.body().size() <= allowed, qPrintable(u"%1 > %2"_s.arg(stream.body().size()).arg(allowed)));
    QTRY_VERIFY(m_server->streamBytesSent() >= stream.body().size());
    QCOMPARE(m_server->openStreams(), 1);
}

void TestIcyStream::streamEndsAfterItsDuration()
{
    m_server->setStreamDuration(1);
    HttpProbe stream(m_server->port(), "/stream/" + QByteArray::number(awkwardStation().id), {"Icy-MetaData: 1"});
    QTRY_VERIFY(stream.isFinished());
    // A lower bound only, since the body holds metadata blocks besides the audio.
    QVERIFY(stream.body().size() >= qint64(ToneAudio::instance().bytesPerSecond()) * IcyStream::burstSeconds);
    QTRY_COMPARE(m_server->openStreams(), 0);
}

void TestIcyStream::metadataBlockLayout_data()
{
    using Encoding = SampleDirectoryServer::TitleEncoding;
    QTest::addColumn<QString>("title");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QByteArray>("expected");
    const auto utf8 = Encoding::Utf8;
    const auto cp1252 = Encoding::Windows1252;
    // The explicit size is needed because the constructor would otherwise stop at the first NUL: 1
    // length byte, 15 bytes of text and 1 of padding make 17.
    QTest::newRow("empty") << QString() << utf8 << QByteArray("\x01StreamTitle='';\0\0\0", 17);
    QTest::newRow("exactly 32 bytes") << u"Artist - Title 12"_s << utf8
                                      << QByteArray("\x02StreamTitle='Artist - Title 12';");
    // The literal is split after \x99 because the c of "cka" would be read as another hex digit.
    QTest::newRow("UTF-8") << u"Zoë Łęcka"_s << utf8
                           << QByteArray("\x02StreamTitle='Zo\xc3\xab \xc5\x81\xc4\x99" "cka';") + QByteArray(5, '\0');
    QTest::newRow("Windows-1252") << u"Zoë €"_s << cp1252
                                  << QByteArray("\x02StreamTitle='Zo\xeb \x80';") + QByteArray(12, '\0');
    QTest::newRow("beyond Windows-1252") << u"Łęcka"_s << cp1252
                                         << QByteArray("\x02StreamTitle='??cka';") + QByteArray(12, '\0');
}

void TestIcyStream::metadataBlockLayout()
{
    QFETCH(QString, title);
    QFETCH(SampleDirectoryServer::TitleEncoding, encoding);
    QFETCH(QByteArray, expected);
    QCOMPARE(IcyStream::metadataBlock(title, encoding), expected);
}

void TestIcyStream::titleChangesWithAudioTime_data()
{
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("index");
    // Titles count from the first block, not from the start of the audio: block 3 gives (3 - 1) /
    // 3 = 0, block 4 gives 3 / 3 = 1, and block 8 at one second each gives 7 % 6 = 1.
    QTest::newRow("first block") << 1 << 3 << 0;
    QTest::newRow("third block") << 3 << 3 << 0;
    QTest::newRow("fourth block") << 4 << 3 << 1;
    QTest::newRow("every second") << 2 << 1 << 1;
    QTest::newRow("wraps around") << 8 << 1 << 1; // six titles
}

void TestIcyStream::titleChangesWithAudioTime()
{
    QFETCH(int, block);
    QFETCH(int, interval);
    QFETCH(int, index);
    QCOMPARE(IcyStream::titleIndexAt(qint64(block) * IcyStream::metaInterval, 16000, interval, 6), index);
}

QTEST_GUILESS_MAIN(TestIcyStream)
#include "tst_icystream.moc"
