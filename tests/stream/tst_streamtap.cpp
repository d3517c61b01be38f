/*
 * Runs a StreamTap between a sample radio server and local listeners, all on the loopback
 * interface, and checks what each side sees. The tap turns a station's address into a local one,
 * connects upstream once a listener asks for it, and passes the sound on to that station's
 * listeners with ICY framing of its own. Most tests open an address, attach signal spies to its
 * TappedStation and only then start an HttpProbe, since the listener is what sets the traffic
 * going. The bodies received are taken apart by unframe() and compared with the known tone and
 * titles. Server and tap are made afresh for each test and each data row.
 */
#include "Catalogue.h"
#include "HttpProbe.h"
#include "LoopbackHttpServer.h"
#include "OggReader.h"
#include "SampleDirectoryServer.h"
#include "StreamTap.h"
#include "TapConsumer.h"
#include "TappedStation.h"
#include "TestCertificate.h"
#include "ToneAudio.h"

#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A body with ICY metadata taken apart independently of the tap's own
// reader: audio, then per block its title (null for an empty block).
struct Framed
{
    QByteArray audio;
    // A null entry is a block of length 0, meaning no news; an empty but non-null one is a block
    // that announces an empty title. titles() depends on this difference.
    QStringList blocks;
    QString fault; // what broke the framing, if anything

    // The titles announced, each once where it repeats.
    QStringList titles() const
    {
        // Drops repeats only where they follow one another: A, null, A, B, A gives A, B, A. A song
        // that comes back later therefore still counts as a new title.
        QStringList out;
        for (const QString &t : blocks) {
            if (!t.isNull() && (out.isEmpty() || out.last() != t))
                out.append(t);
        }
        return out;
    }
};

// Splits a body into runs of metaint audio bytes, each followed by one metadata block. It is
// called again and again on a body that is still growing, so an incomplete end just stops it,
// while a malformed block sets fault and keeps what was read so far.
Framed unframe(const QByteArray &body, int metaint)
{
    Framed f;
    // A missing icy-metaint header reads as 0 through toInt(), so this is also the result for a
    // listener whose response head has not come yet.
    if (metaint <= 0) {
        f.fault = u"no interval"_s;
        return f;
    }
    qsizetype at = 0;
    while (at < body.size()) {
        const qsizetype n = std::min<qsizetype>(metaint, body.size() - at);
        f.audio += body.mid(at, n);
        at += n;
        // The audio has ended the body, perhaps exactly where the length byte is due, so there is
        // no byte to read below.
        if (at >= body.size())
            break;
        // The length byte counts units of 16 bytes, up to 255 * 16 = 4080. Without quint8, values
        // from 128 up would turn negative where char is signed.
        const qsizetype length = quint8(body.at(at)) * 16;
        if (at + 1 + length > body.size())
            break; // a block cut off by the end of what has come
        QByteArray text = body.mid(at + 1, length);
        at += 1 + length;
        if (length == 0) {
            f.blocks.append(QString());
            continue;
        }
        // Blocks are filled up to a multiple of 16 with NULs, which have to go before the closing
        // quote and semicolon can be checked.
        while (text.endsWith('\0'))
            text.chop(1);
        // Only the two ends are matched, so quotes and even "';" within a title come through
        // whole.
        if (!text.startsWith("StreamTitle='") || !text.endsWith("';")) {
            f.fault = u"block "_s + QString::fromLatin1(text.toPercentEncoding());
            break;
        }
        // A decoder of its own for each block, so that an error or a half-read character does not
        // carry over into the next title.
        QStringDecoder utf8(QStringDecoder::Utf8);
        // The opening takes 13 bytes and the closing 2: "StreamTitle='Next';" is 19 bytes long,
        // and mid(13, 4) leaves Next.
        const QString title = utf8.decode(text.mid(13, text.size() - 15));
        if (utf8.hasError()) {
            f.fault = u"not UTF-8: "_s + QString::fromLatin1(text.toPercentEncoding());
            break;
        }
        // Keeps an empty title from being stored as null, which would make it look like a block
        // without news.
        f.blocks.append(title.isNull() ? u""_s : title);
    }
    return f;
}

// The sample stream's audio from its start: the tone, looped.
QByteArray toneAudio(qsizetype size)
{
    const QByteArray &tone = ToneAudio::instance().bytes();
    // One copy more than the whole division gives is enough for any size: two and a half tones
    // need three copies, of which left() cuts the rest. A size of 0 gives an empty array.
    return tone.repeated(size / tone.size() + 1).left(size);
}

QByteArray target(const QUrl &local)
{
    // The path alone, without a query. A recorder's address carries a query, so
    // recorderHearsANameForEverySong() builds its request target differently.
    return local.path(QUrl::FullyEncoded).toLatin1();
}

// Seconds where the program has minutes.
StreamLimits quickLimits()
{
    // Fields not set here keep their defaults, among them giveUpMs at ten minutes, so a test that
    // wants a station to be given up sets that itself. Tests pass the limits to the tap before
    // they open an address.
    StreamLimits limits;
    limits.stallMs = 1500;
    limits.headDeadlineMs = 3000;
    limits.silenceMs = 1000;
    limits.firstRetryMs = 100;
    limits.retryEveryMs = 500;
    return limits;
}

// Upstreams that send no icy-metaint.
enum class Untitled { OggVorbis, OggOpus, Mp3 };

} // namespace

// Needed for the "kind" column and the QFETCH that reads it.
Q_DECLARE_METATYPE(Untitled)

// The stream tap against the sample service: consumers are plain sockets.
class TestStreamTap : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void openGivesOneAddressPerStation();
    void openRefusesOtherAddresses_data();
    void openRefusesOtherAddresses();
    void consumersShareOneConnection();
    void titlesArriveAsUtf8_data();
    void titlesArriveAsUtf8();
    void recorderHearsANameForEverySong();
    void streamsWithoutIcyMetadataPassAsTheyCome_data();
    void streamsWithoutIcyMetadataPassAsTheyCome();
    void slowConsumerIsCutOff();
    void dropIsBridgedUntilTheStationIsGone_data();
    void dropIsBridgedUntilTheStationIsGone();
    void stationAwayTooLongEnds();
    void retryNowCutsTheWaitShort();
    void goneAfterADropEnds_data();
    void goneAfterADropEnds();
    void silentConnectionsLeaveTheTapServing();
    void otherRequestsGet404_data();
    void otherRequestsGet404();
    void httpsUpstream();
    void upstreamThatDoesNotAnswer_data();
    void upstreamThatDoesNotAnswer();
    void connectionLastsWhileSomeoneListens();
    void addressHandedOutAgainWaitsAnew();

private:
    const Catalogue::Station &station() const;
    QString streamPath() const { return u"/stream/"_s + QString::number(station().id); }
    // Asks the server each time, because init() replaces it and its address with it.
    QUrl upstream() const { return QUrl(m_server->streamUrls(station().id).constFirst()); }

    // Declared before the tap, so that the tap is destroyed first, the same order as in cleanup().
    std::unique_ptr<SampleDirectoryServer> m_server;
    std::unique_ptr<StreamTap> m_tap;
    // Holds the certificate files and deletes them when the test object goes, so it has to last as
    // long as the tests that load them.
    QTemporaryDir m_certificates;
    TestCertificate m_trusted;
    TestCertificate m_untrusted;
};

void TestStreamTap::initTestCase()
{
    QVERIFY(m_certificates.isValid());
    QString error;
    m_trusted = TestCertificate::make(m_certificates.path(), u"trusted"_s, &error);
    QVERIFY2(!m_trusted.certificateFile.isEmpty(), qPrintable(error));
    // Made in the same way as the trusted one but left out of the environment variable below; that
    // alone makes the tap refuse it in upstreamThatDoesNotAnswer().
    m_untrusted = TestCertificate::make(m_certificates.path(), u"untrusted"_s, &error);
    QVERIFY2(!m_untrusted.certificateFile.isEmpty(), qPrintable(error));
    // The tap's connections trust this one besides the system's.
    qputenv("TUNORA_EXTRA_CA_CERTS", QFile::encodeName(m_trusted.certificateFile));
}

// Qt Test calls this before each test function and again before each data row, so request counts
// and open streams start from zero every time.
void TestStreamTap::init()
{
    m_server = std::make_unique<SampleDirectoryServer>();
    QVERIFY(m_server->listen());
    m_tap = std::make_unique<StreamTap>();
}

void TestStreamTap::cleanup()
{
    // The tap goes first, while the server it is connected to still exists.
    m_tap.reset();
    m_server.reset();
}

// Returns a reference into the built-in catalogue: the first station that fits, so the same one on
// each call. The two titles must differ because the tests wait for a change from the first to the
// second.
const Catalogue::Station &TestStreamTap::station() const
{
    // Letters beyond ASCII in the name and in the first two songs.
    const Catalogue &catalogue = Catalogue::builtIn();
    // An ASCII character takes one byte in UTF-8 and others take more, so the sizes differ as soon
    // as one letter is beyond ASCII: é is 1 unit in a QString and 2 bytes here.
    const auto nonAscii = [](const QString &t) { return t.toUtf8().size() != t.size(); };
    for (const auto &s : catalogue.stations()) {
        const QStringList titles = catalogue.streamTitles(s.id);
        if (!s.song.isEmpty() && nonAscii(s.name) && nonAscii(titles.at(0)) && nonAscii(titles.at(1))
            && titles.at(0) != titles.at(1))
            return s;
    }
    qFatal("The catalogue has no station for this test");
}

void TestStreamTap::openGivesOneAddressPerStation()
{
    const QUrl local = m_tap->open(upstream());
    QCOMPARE(local.scheme(), u"http"_s);
    QCOMPARE(local.host(), u"127.0.0.1"_s);
    QCOMPARE(local.port(), int(m_tap->port()));
    // 128 random bits as the path: nobody guesses it.
    static const QRegularExpression token(u"^/[0-9a-f]{32}$"_s);
    QVERIFY2(token.match(local.path()).hasMatch(), qPrintable(local.toString()));

    QCOMPARE(m_tap->open(upstream()), local);
    QUrl icy = upstream();
    icy.setScheme(u"icy"_s);
    QCOMPARE(m_tap->open(icy), local);

    // A second address of the same station is a different upstream and gets a path of its own.
    const QUrl other = m_tap->open(QUrl(m_server->streamUrls(station().id).at(1)));
    QVERIFY(!other.isEmpty());
    QVERIFY(other.path() != local.path());

    TappedStation *tapped = m_tap->station(local);
    QVERIFY(tapped);
    // A station can be looked up by its local address or by the one it was opened with.
    QCOMPARE(m_tap->station(upstream()), tapped);
    QCOMPARE(tapped->upstream(), upstream());
    QCOMPARE(tapped->localUrl(), local);
    // Nothing is fetched before someone listens.
    QVERIFY(!tapped->isConnected());
    QCOMPARE(m_server->timesRequested(streamPath()), 0);
}

void TestStreamTap::openRefusesOtherAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("local file") << u"file:///etc/passwd"_s;
    QTest::newRow("ftp") << u"ftp://127.0.0.1/stream"_s;
    QTest::newRow("no host") << u"http:///stream/1"_s;
    QTest::newRow("relative") << u"stream/1"_s;
    QTest::newRow("option-like") << u"-ao"_s;
    QTest::newRow("empty") << QString();
}

void TestStreamTap::openRefusesOtherAddresses()
{
    QFETCH(QString, address);
    // A refusal is an empty QUrl, and the lookup below shows that it left no station behind.
    QCOMPARE(m_tap->open(QUrl(address)), QUrl());
    QVERIFY(!m_tap->station(QUrl(address)));
}

void TestStreamTap::consumersShareOneConnection()
{
    const Catalogue::Station &s = station();
    const QStringList stationTitles = Catalogue::builtIn().streamTitles(s.id);
    m_server->setTitleInterval(1);
    // Both join before the station answers, so both hear it from its first byte.
    m_server->holdRequests(u"/stream/"_s);
    const QUrl local = m_tap->open(upstream());
    HttpProbe withTitles(m_tap->port(), target(local), {"Icy-MetaData: 1"});
    HttpProbe plain(m_tap->port(), target(local));
    TappedStation *tapped = m_tap->station(local);
    // Both listeners have to be counted, and the single request has to be waiting at the server,
    // before it is released. The spies are attached in between, so they miss neither the first
    // title nor the station's details.
    QTRY_COMPARE(tapped->consumerCount(), 2);
    QTRY_COMPARE(m_server->heldRequests(), 1);
    QSignalSpy titles(tapped, &TappedStation::titleChanged);
    QSignalSpy info(tapped, &TappedStation::infoChanged);
    m_server->stopHolding();
    QCOMPARE(m_server->releaseHeld(), 1);

    // Gives 0 until the response head has arrived. unframe() then finds no titles, which keeps the
    // wait below from ending too early.
    const auto metaint = [&] { return withTitles.header("icy-metaint").toInt(); };
    QTRY_VERIFY_WITH_TIMEOUT(unframe(withTitles.body(), metaint()).titles().size() >= 2
                                 && plain.body().size() >= 3 * metaint(), 15000);
    for (HttpProbe *probe : {&withTitles, &plain}) {
        QCOMPARE(probe->status(), 200);
        QCOMPARE(probe->header("content-type"), QByteArray("audio/mpeg"));
        QCOMPARE(probe->header("icy-name"), s.name.toUtf8());
        QCOMPARE(probe->header("icy-genre"), s.genre.trimmed().toUtf8());
        QCOMPARE(probe->header("icy-br"), QByteArray("128"));
    }
    // The tap frames metadata at an interval of its own, not the station's.
    QVERIFY(metaint() > 0 && metaint() != 16000);
    // The second listener sent no Icy-MetaData header, so it must get bare sound without an
    // interval.
    QVERIFY(plain.header("icy-metaint").isEmpty());

    const Framed framed = unframe(withTitles.body(), metaint());
    QVERIFY2(framed.fault.isEmpty(), qPrintable(framed.fault));
    // Compared with a tone of the same length, this fails on a lost or repeated byte and on
    // metadata that has slipped into the sound.
    QCOMPARE(framed.audio, toneAudio(framed.audio.size()));
    QCOMPARE(plain.body(), toneAudio(plain.body().size()));
    // More titles may have come by now, so only the two that were waited for are compared.
    QCOMPARE(framed.titles().mid(0, 2), stationTitles.mid(0, 2));
    QCOMPARE(titles.value(0).value(0).toString(), stationTitles.at(0));
    // Name, genre and bit rate are announced together in one signal.
    QCOMPARE(info.size(), 1);
    QCOMPARE(tapped->name(), s.name);
    QCOMPARE(tapped->genre(), s.genre.trimmed());
    QCOMPARE(tapped->bitRate(), 128);

    // One who joins later hears the current title in the first block.
    HttpProbe late(m_tap->port(), target(local), {"Icy-MetaData: 1"});
    QTRY_VERIFY(!unframe(late.body(), metaint()).blocks.isEmpty());
    const QString first = unframe(late.body(), metaint()).blocks.constFirst();
    // Which song is playing by now depends on timing, so any title of the station will do; an
    // empty block would give a null string and fail.
    QVERIFY2(stationTitles.contains(first), qPrintable(first));

    // All of it through one connection to the station.
    QCOMPARE(m_server->timesRequested(streamPath()), 1);
    QCOMPARE(m_server->openStreams(), 1);
}

void TestStreamTap::titlesArriveAsUtf8_data()
{
    using Encoding = SampleDirectoryServer::TitleEncoding;
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QStringList>("sent");
    // In UTF-8 the title is 510 bytes. With the 15 bytes around it that is 525, so the tap needs a
    // block of 33 * 16 = 528 bytes where the station's 270 fit into 272.
    const QString latin(255, u'é'); // 255 bytes in Windows-1252, twice that in UTF-8
    // The euro sign, curly quotes, dash and trade mark lie in the range 0x80 to 0x9f, where
    // Windows-1252 has characters and Latin-1 has control codes. Reading the title as Latin-1
    // would spoil them.
    QTest::newRow("Windows-1252") << Encoding::Windows1252
                                  << QStringList{u"Café Señorita - Ça va"_s, u"€uro “Quoted” – Dash™"_s};
    QTest::newRow("255 bytes of Windows-1252") << Encoding::Windows1252 << QStringList{latin, u"After"_s};
    QTest::newRow("UTF-8 with quotes") << Encoding::Utf8
                                       << QStringList{u"Guns N' Roses - Sweet Child O' Mine"_s,
                                                      u"Don';t Stop - Łódź"_s, u"Rock 'n' Rollin'"_s};
    QTest::newRow("an empty title") << Encoding::Utf8 << QStringList{u""_s, u"Next"_s};
}

void TestStreamTap::titlesArriveAsUtf8()
{
    QFETCH(SampleDirectoryServer::TitleEncoding, encoding);
    QFETCH(QStringList, sent);
    m_server->setTitleEncoding(encoding);
    m_server->setStreamTitles(sent);
    m_server->setTitleInterval(1);
    const QUrl local = m_tap->open(upstream());
    // Attached before the listener exists, and so before the tap fetches anything; the first title
    // cannot be missed.
    QSignalSpy changes(m_tap->station(local), &TappedStation::titleChanged);
    HttpProbe listener(m_tap->port(), target(local), {"Icy-MetaData: 1"});
    const auto framed = [&] { return unframe(listener.body(), listener.header("icy-metaint").toInt()); };
    // Has to come before the next wait: without a head the interval is 0, unframe() reports a
    // fault, and that wait would end at once.
    QTRY_VERIFY(listener.hasHead());
    // A fault ends the wait too, so that the next line can show it instead of the test running
    // into its timeout.
    QTRY_VERIFY_WITH_TIMEOUT(framed().titles().size() >= sent.size() || !framed().fault.isEmpty(), 15000);
    QVERIFY2(framed().fault.isEmpty(), qPrintable(framed().fault));
    QCOMPARE(framed().titles().mid(0, sent.size()), sent);
    QStringList signalled;
    for (const QList<QVariant> &change : std::as_const(changes))
        signalled.append(change.value(0).toString());
    QCOMPARE(signalled.mid(0, sent.size()), sent);
}

// A recorder (the ripper, through forRecorder()) and a player on one
// station that gives some songs an empty title: the recorder hears the
// station's name for them, and for the start before any title, in blocks
// of its own interval; the player hears the station as it is.
void TestStreamTap::recorderHearsANameForEverySong()
{
    m_server->setStreamTitles({u""_s, u"Next"_s, u""_s});
    m_server->setTitleInterval(1);
    const QUrl local = m_tap->open(upstream());
    const QUrl forRecorder = StreamTap::forRecorder(local);
    QCOMPARE(m_tap->station(forRecorder), m_tap->station(local));
    // Leaves the path together with the query that marks a recorder; target() would lose the query
    // and make this an ordinary listener.
    HttpProbe recorder(m_tap->port(), forRecorder.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).toLatin1(),
                       {"Icy-MetaData: 1"});
    HttpProbe player(m_tap->port(), target(local), {"Icy-MetaData: 1"});
    QTRY_VERIFY(recorder.hasHead() && player.hasHead());
    QCOMPARE(recorder.status(), 200);
    // The interval belongs to the listener and not to the station, so two listeners on one
    // connection are framed differently.
    QCOMPARE(recorder.header("icy-metaint"), QByteArray::number(TapConsumer::kRecorderMetaInterval));
    QCOMPARE(player.header("icy-metaint"), QByteArray::number(TapConsumer::kMetaInterval));
    const auto framed = [](const HttpProbe &probe) {
        return unframe(probe.body(), probe.header("icy-metaint").toInt());
    };
    QTRY_VERIFY_WITH_TIMEOUT(framed(player).titles().size() >= 3 && framed(recorder).titles().size() >= 3, 15000);
    QVERIFY2(framed(recorder).fault.isEmpty(), qPrintable(framed(recorder).fault));
    QVERIFY2(framed(player).fault.isEmpty(), qPrintable(framed(player).fault));
    const QString name = station().name;
    // The name stands in for the time before any title and for the empty first title. The two come
    // in a row, and titles() counts them once, hence three entries and not four.
    QCOMPARE(framed(recorder).titles().mid(0, 3), (QStringList{name, u"Next"_s, name}));
    QCOMPARE(framed(player).titles().mid(0, 3), (QStringList{u""_s, u"Next"_s, u""_s}));
    // The same audio to both.
    const qsizetype both = std::min(framed(recorder).audio.size(), framed(player).audio.size());
    QCOMPARE(framed(recorder).audio.left(both), framed(player).audio.left(both));
}

void TestStreamTap::streamsWithoutIcyMetadataPassAsTheyCome_data()
{
    QTest::addColumn<Untitled>("kind");
    QTest::newRow("Ogg Vorbis") << Untitled::OggVorbis;
    QTest::newRow("Ogg Opus") << Untitled::OggOpus;
    QTest::newRow("MP3 without metadata") << Untitled::Mp3;
}

// A program that asks for ICY metadata, as mplayer and streamripper do,
// gets none for a station that sends none: no icy-metaint, and the
// station's bytes as they come. An Ogg station's titles are read from the
// comment header of each link.
void TestStreamTap::streamsWithoutIcyMetadataPassAsTheyCome()
{
    QFETCH(Untitled, kind);
    using Codec = SampleDirectoryServer::OggCodec;
    const int id = station().id;
    const QStringList stationTitles = m_server->catalogue().streamTitles(id);
    const bool ogg = kind != Untitled::Mp3;
    // The sample service sends ICY metadata to whoever asks: a plain MP3
    // station of ours that never does, with no end (half its body, then silence).
    LoopbackHttpServer plain;
    QVERIFY(plain.listen());
    LoopbackHttpServer::Reply mp3;
    mp3.contentType = "audio/mpeg";
    mp3.extraHeaders = "icy-name: Plain\r\n";
    mp3.body = toneAudio(80000);
    // Half of 80000 bytes is sent and the connection then stays open, so 40000 is the size to wait
    // for below.
    mp3.stallMidBody = true;
    plain.setReply(u"/plain"_s, mp3);
    const QUrl address(kind == Untitled::OggVorbis ? m_server->oggUrl(id, Codec::Vorbis)
                       : kind == Untitled::OggOpus ? m_server->oggUrl(id, Codec::Opus)
                                                   : plain.baseUrl() + u"/plain"_s);
    const QUrl local = m_tap->open(address);
    TappedStation *tapped = m_tap->station(local);
    QSignalSpy titles(tapped, &TappedStation::titleChanged);
    HttpProbe listener(m_tap->port(), target(local), {"Icy-MetaData: 1"});
    // Each connection to the station begins alike: the same bytes.
    HttpProbe direct(quint16(address.port()), target(address));
    const auto links = [](const HttpProbe &probe) {
        QList<OggReader::Link> read;
        // The result is ignored here because the body is still growing and may end in the middle
        // of a page; the links read so far are enough for the wait.
        OggReader::read(probe.body(), &read);
        return read;
    };
    if (ogg) {
        // Two links are compared below; waiting for a third makes sure that the stream has gone on
        // beyond both.
        QTRY_VERIFY_WITH_TIMEOUT(links(listener).size() >= 3 && links(direct).size() >= 3, 20000);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(listener.body().size() >= 40000 && direct.body().size() >= 40000, 15000);
    }

    QCOMPARE(listener.status(), 200);
    QVERIFY(listener.header("icy-metaint").isEmpty());
    QCOMPARE(listener.header("content-type"), direct.header("content-type"));
    QCOMPARE(listener.header("icy-name"), direct.header("icy-name"));
    const qsizetype common = std::min(listener.body().size(), direct.body().size());
    QCOMPARE(listener.body().left(common), direct.body().left(common));
    if (!ogg) {
        // With neither ICY metadata nor Ogg comments there is no source for a title, so none may
        // be signalled.
        QCOMPARE(titles.size(), 0);
        return;
    }
    QList<OggReader::Link> relayed;
    QVERIFY(OggReader::read(listener.body(), &relayed));
    // The signals are waited for separately, since the listener's bytes were the only thing the
    // wait above looked at.
    QTRY_VERIFY(titles.size() >= 2);
    for (qsizetype k = 0; k < 2; ++k) {
        const QString title = relayed.at(k).artist + u" - "_s + relayed.at(k).title;
        QCOMPARE(title, stationTitles.at(k));
        QCOMPARE(titles.at(k).at(0).toString(), title);
    }
}

void TestStreamTap::slowConsumerIsCutOff()
{
    StreamLimits limits;
    // A small queue, so that the listener that stops reading exceeds it soon. The limit applies to
    // each listener's backlog, and the one that keeps up must not suffer from it.
    limits.consumerQueueBytes = 64 * 1024;
    m_tap->setLimits(limits);
    const QUrl local = m_tap->open(upstream());
    TappedStation *tapped = m_tap->station(local);
    HttpProbe reader(m_tap->port(), target(local), {"Icy-MetaData: 1"});
    // One that asks, then reads no more: its socket takes a little and stops.
    QTcpSocket stalled;
    // Qt stops taking data from the system once 1024 bytes wait unread. The system's buffer then
    // fills, and the tap can no longer send, so its own queue for this listener grows.
    stalled.setReadBufferSize(1024);
    stalled.connectToHost(QHostAddress::LocalHost, m_tap->port());
    QVERIFY(stalled.waitForConnected(5000));
    // Set after connecting because Qt has no system socket to apply the option to before that.
    stalled.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    stalled.write("GET " + target(local) + " HTTP/1.0\r\n\r\n");
    QTRY_COMPARE(tapped->consumerCount(), 2);

    // The system's socket buffers on both sides have to fill before the tap's queue does, which is
    // why this wait is so long.
    QTRY_COMPARE_WITH_TIMEOUT(tapped->consumerCount(), 1, 60000);
    QVERIFY(tapped->isConnected());
    const qsizetype before = reader.body().size();
    // More than another second of sound after the cut shows that the station and the other
    // listener carried on.
    QTRY_VERIFY_WITH_TIMEOUT(reader.body().size() > before + ToneAudio::instance().bytesPerSecond(), 10000);
    QVERIFY(!reader.isFinished());

    // It sees the end once it reads again.
    stalled.setReadBufferSize(0);
    QByteArray got;
    connect(&stalled, &QTcpSocket::readyRead, this, [&] { got += stalled.readAll(); });
    // What was already buffered brings no new readyRead, so it is fetched by hand after the slot
    // is connected.
    got += stalled.readAll();
    QTRY_COMPARE_WITH_TIMEOUT(stalled.state(), QAbstractSocket::UnconnectedState, 10000);
    QVERIFY(got.startsWith("HTTP/1.0 200 OK\r\n"));
    QCOMPARE(m_server->openStreams(), 1);
}

void TestStreamTap::dropIsBridgedUntilTheStationIsGone_data()
{
    // Each row gives the station one fault, with 0 in the column of the other.
    QTest::addColumn<int>("durationS");
    QTest::addColumn<int>("stallS");
    QTest::addColumn<QString>("reason");
    QTest::newRow("the station ends its stream") << 2 << 0 << u"The station ended its stream."_s;
    QTest::newRow("the station falls silent") << 0 << 1 << u"The station stopped sending sound."_s;
}

// A station that has played and drops is reconnected while its programs
// stay connected: they hear a gap, each with its own unbroken ICY framing.
// Once it answers that it is gone, they see the end.
void TestStreamTap::dropIsBridgedUntilTheStationIsGone()
{
    QFETCH(int, durationS);
    QFETCH(int, stallS);
    QFETCH(QString, reason);
    m_server->setStreamDuration(durationS);
    m_server->setStreamStall(stallS);
    m_tap->setLimits(quickLimits());
    // Holding the station back until both listeners are counted lets them start at the same byte;
    // the comparison of their sound at the end needs that.
    m_server->holdRequests(u"/stream/"_s);
    const QUrl local = m_tap->open(upstream());
    TappedStation *tapped = m_tap->station(local);
    QSignalSpy dropped(tapped, &TappedStation::dropped);
    QSignalSpy reconnecting(tapped, &TappedStation::reconnecting);
    QSignalSpy reconnected(tapped, &TappedStation::reconnected);
    QSignalSpy ended(tapped, &TappedStation::ended);
    HttpProbe withTitles(m_tap->port(), target(local), {"Icy-MetaData: 1"});
    HttpProbe plain(m_tap->port(), target(local));
    QTRY_COMPARE(tapped->consumerCount(), 2);
    QTRY_COMPARE(m_server->heldRequests(), 1);
    m_server->stopHolding();
    QCOMPARE(m_server->releaseHeld(), 1);

    // wait() sees only signals that come while it runs. No event loop turns between this wait and
    // the one for reconnected, so the reconnection cannot slip through unseen.
    QVERIFY(dropped.wait(15000));
    QCOMPARE(dropped.at(0).at(0).toString(), reason);
    QVERIFY(tapped->isReconnecting());
    const qsizetype atDrop = plain.body().size();
    QVERIFY(atDrop >= ToneAudio::instance().bytesPerSecond());
    QVERIFY(reconnected.wait(15000));
    QCOMPARE(reconnecting.value(0).value(0).toInt(), 1);
    QVERIFY(!tapped->isReconnecting());
    // New sound after the reconnection reaches a listener that never had to connect again.
    QTRY_VERIFY_WITH_TIMEOUT(plain.body().size() > atDrop + ToneAudio::instance().bytesPerSecond() / 2, 15000);
    QVERIFY(!withTitles.isFinished() && !plain.isFinished());
    QCOMPARE(ended.size(), 0);

    // Gone for good: its next answer is 404.
    m_server->setStatusForNext(404, 1000);
    // The fault set at the start strikes the new connection too, so the station drops once more,
    // and this time the retry is answered with 404.
    QVERIFY(ended.wait(15000));
    QCOMPARE(ended.at(0).at(0).toString(), u"The station answered with status 404 instead of its stream."_s);
    QTRY_VERIFY(withTitles.isFinished() && plain.isFinished());
    // The listener had its 200 long before the station failed; all that is left to tell it of the
    // end is closing the connection.
    QCOMPARE(plain.status(), 200);
    // Both got the same audio, the one with titles in one framing end to end.
    const Framed framed = unframe(withTitles.body(), withTitles.header("icy-metaint").toInt());
    QVERIFY2(framed.fault.isEmpty(), qPrintable(framed.fault));
    // Equal over the whole length, so the gap fell at the same byte for both, and the framed
    // listener's block positions were not shifted by the reconnection.
    QCOMPARE(framed.audio, plain.body());
    // Each connection starts the sample sound from its beginning, so the whole body is not one run
    // of the tone. Only its front, well before the drop, can be compared with it.
    QVERIFY(plain.body().startsWith(toneAudio(atDrop / 2)));
    QVERIFY(!tapped->isConnected());
}

// A station that does not come back within the limit ends, with the last
// reason it gave.
void TestStreamTap::stationAwayTooLongEnds()
{
    StreamLimits limits = quickLimits();
    limits.giveUpMs = 1500;
    m_tap->setLimits(limits);
    m_server->setStreamDuration(1);
    const QUrl local = m_tap->open(upstream());
    TappedStation *tapped = m_tap->station(local);
    QSignalSpy dropped(tapped, &TappedStation::dropped);
    QSignalSpy reconnecting(tapped, &TappedStation::reconnecting);
    QSignalSpy ended(tapped, &TappedStation::ended);
    HttpProbe listener(m_tap->port(), target(local));
    // The station has to have played first. One that fails before any sound is not retried but
    // ends at once, as upstreamThatDoesNotAnswer() shows.
    QTRY_VERIFY(listener.body().size() > 0);
    // Set while the first stream is still running, so that the very first attempt after the drop
    // is turned away.
    m_server->refuseNext(1000);
    QVERIFY(dropped.wait(15000));
    QVERIFY(ended.wait(15000));
    // The words after the colon are the reason for the last failed attempt and may come from the
    // system, so only the start is fixed.
    QVERIFY2(ended.at(0).at(0).toString().startsWith(u"The station did not come back: "_s),
             qPrintable(ended.at(0).at(0).toString()));
    // The station was tried more than once within the 1500 ms before it was given up.
    QVERIFY(reconnecting.size() >= 2);
    QTRY_VERIFY(listener.isFinished());
}

// The network back (QNetworkInformation says so), the station is tried at
// once rather than at the end of the wait.
void TestStreamTap::retryNowCutsTheWaitShort()
{
    StreamLimits limits = quickLimits();
    // Both waits are raised to 600000 ms. No attempt then falls due by itself within the 15 s
    // allowed below, so a reconnection proves that retryNow() caused it.
    limits.firstRetryMs = 10 * 60 * 1000;
    limits.retryEveryMs = limits.firstRetryMs;
    m_tap->setLimits(limits);
    const QUrl local = m_tap->open(upstream());
    TappedStation *tapped = m_tap->station(local);
    QSignalSpy dropped(tapped, &TappedStation::dropped);
    QSignalSpy reconnected(tapped, &TappedStation::reconnected);
    HttpProbe listener(m_tap->port(), target(local));
    QTRY_VERIFY(listener.body().size() > 0);
    // The count shows that there was a running stream to cut; with none, the drop waited for next
    // would not come.
    QVERIFY(m_server->cutStreams() > 0);
    QVERIFY(dropped.wait(15000));
    // Waiting its ten minutes for the first attempt.
    QCOMPARE(tapped->attempt(), 1);
    QVERIFY(tapped->isReconnecting() && !tapped->isConnected());
    m_tap->retryNow();
    QVERIFY(reconnected.wait(15000));
    QVERIFY(!listener.isFinished());
}

void TestStreamTap::goneAfterADropEnds_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("reason");
    QTest::newRow("404") << 404 << QByteArray("text/html")
                         << u"The station answered with status 404 instead of its stream."_s;
    QTest::newRow("410") << 410 << QByteArray("text/html")
                         << u"The station answered with status 410 instead of its stream."_s;
    // Status 200 alone does not mean that the station is back: a content type of text/html counts
    // as gone just as 404 does.
    QTest::newRow("a web page") << 200 << QByteArray("text/html; charset=utf-8")
                                << u"This address is a web page, not a stream."_s;
}

// A station whose answer after a drop says it is gone ends at once, with
// that reason; nothing more is tried.
void TestStreamTap::goneAfterADropEnds()
{
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, reason);
    // Hides the member function station() within this test.
    LoopbackHttpServer station;
    QVERIFY(station.listen());
    LoopbackHttpServer::Reply audio;
    audio.contentType = "audio/mpeg";
    audio.body = toneAudio(2 * ToneAudio::instance().bytesPerSecond());
    station.setReply(u"/live"_s, audio);
    LoopbackHttpServer::Reply gone;
    gone.status = status;
    gone.contentType = contentType;
    gone.body = "<!DOCTYPE html>\n<html><body>This station has moved.</body></html>\n";
    // The answers after the first, which plays and ends.
    connect(&station, &LoopbackHttpServer::requested, this, [&] {
        if (station.requestCount() == 2)
            station.setReply(u"/live"_s, gone);
    });
    m_tap->setLimits(quickLimits());
    const QUrl local = m_tap->open(station.url(u"/live"_s));
    TappedStation *tapped = m_tap->station(local);
    QSignalSpy dropped(tapped, &TappedStation::dropped);
    QSignalSpy ended(tapped, &TappedStation::ended);
    HttpProbe listener(m_tap->port(), target(local));
    QVERIFY(ended.wait(15000));
    QCOMPARE(ended.at(0).at(0).toString(), reason);
    QVERIFY(tapped->isGone());
    // The refusal after the reconnect does not count as another drop; it leads straight to ended.
    QCOMPARE(dropped.size(), 1);
    QCOMPARE(dropped.at(0).at(0).toString(), u"The station ended its stream."_s);
    QTRY_VERIFY(listener.isFinished());
    QCOMPARE(listener.status(), 200);
    // Exactly the sound and nothing after it: the page the station sent last must not reach the
    // listener.
    QCOMPARE(listener.body(), audio.body);
    QCOMPARE(station.requestCount(), 2);
}

// Connections that never ask for anything cannot crowd out a program:
// past the limit, the oldest of them make room.
void TestStreamTap::silentConnectionsLeaveTheTapServing()
{
    StreamLimits limits = quickLimits();
    // The limit is for connections that have not sent a request yet. Of the 50 opened below, 46
    // have to be closed again.
    limits.unidentifiedConnections = 4;
    m_tap->setLimits(limits);
    const QUrl local = m_tap->open(upstream());
    // Held by pointer because a QTcpSocket can be neither copied nor moved when the vector grows.
    std::vector<std::unique_ptr<QTcpSocket>> flood;
    for (int i = 0; i < 50; ++i) {
        flood.push_back(std::make_unique<QTcpSocket>());
        flood.back()->connectToHost(QHostAddress::LocalHost, m_tap->port());
    }
    const auto closed = [&] {
        return std::count_if(flood.cbegin(), flood.cend(), [](const std::unique_ptr<QTcpSocket> &s) {
            // A socket leaves this state with connectToHost(), so finding it there again means
            // that its connection was closed.
            return s->state() == QAbstractSocket::UnconnectedState;
        });
    };
    QTRY_COMPARE(closed(), qsizetype(flood.size()) - 4);
    QCOMPARE(m_tap->unidentifiedConnections(), 4);
    // Joins while the four places are taken, so it is served only if an older silent connection
    // makes room.
    HttpProbe listener(m_tap->port(), target(local));
    QTRY_VERIFY(listener.body().size() > 0);
    QVERIFY(m_tap->unidentifiedConnections() <= 4);
}

void TestStreamTap::otherRequestsGet404_data()
{
    QTest::addColumn<QByteArray>("request"); // TOKEN stands for the station's
    QTest::addColumn<int>("status");
    QTest::newRow("another token") << QByteArray("GET /0123456789abcdef0123456789abcdef HTTP/1.0\r\n\r\n") << 404;
    QTest::newRow("no token") << QByteArray("GET / HTTP/1.0\r\n\r\n") << 404;
    QTest::newRow("token and more") << QByteArray("GET /TOKEN/x HTTP/1.0\r\n\r\n") << 404;
    QTest::newRow("token and a query") << QByteArray("GET /TOKEN?x=1 HTTP/1.0\r\n\r\n") << 404;
    QTest::newRow("a recorder's query and more") << QByteArray("GET /TOKEN?recorder&x=1 HTTP/1.0\r\n\r\n") << 404;
    QTest::newRow("more, then a recorder's query") << QByteArray("GET /TOKEN/x?recorder HTTP/1.0\r\n\r\n") << 404;
    // TOKEN_ becomes the token without its last character, so a mere beginning of the address must
    // not match.
    QTest::newRow("token cut short") << QByteArray("GET /TOKEN_ HTTP/1.0\r\n\r\n") << 404;
    QTest::newRow("HEAD") << QByteArray("HEAD /TOKEN HTTP/1.0\r\n\r\n") << 404;
    QTest::newRow("POST") << QByteArray("POST /TOKEN HTTP/1.0\r\nContent-Length: 0\r\n\r\n") << 404;
    // A line that is no HTTP request at all is told apart from a wrong one, with 400 instead of
    // 404.
    QTest::newRow("not HTTP") << QByteArray("hello there\r\n\r\n") << 400;
}

void TestStreamTap::otherRequestsGet404()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    const QUrl local = m_tap->open(upstream());
    QByteArray token = target(local).mid(1);
    // The longer word is replaced first; the other way round, TOKEN_ would become the whole token
    // with an underscore after it.
    request.replace("TOKEN_", token.chopped(1));
    request.replace("TOKEN", token);
    QTcpSocket socket;
    QByteArray answer;
    connect(&socket, &QTcpSocket::readyRead, this, [&] { answer += socket.readAll(); });
    socket.connectToHost(QHostAddress::LocalHost, m_tap->port());
    QVERIFY(socket.waitForConnected(5000));
    socket.write(request);
    // The tap closes the connection after its answer, so this state also means that the answer is
    // complete.
    QTRY_COMPARE(socket.state(), QAbstractSocket::UnconnectedState);
    QVERIFY2(answer.startsWith(QByteArray("HTTP/1.0 " + QByteArray::number(status) + ' ')), answer.constData());
    // A refused request must neither start a connection to the station nor count as a listener.
    QCOMPARE(m_server->timesRequested(streamPath()), 0);
    QCOMPARE(m_tap->station(local)->consumerCount(), 0);
}

void TestStreamTap::httpsUpstream()
{
    // A certificate made for this run, trusted through TUNORA_EXTRA_CA_CERTS.
    QVERIFY(m_server->listenTls(m_trusted.certificateFile, m_trusted.keyFile));
    const QUrl address(m_server->tlsStreamUrl(station().id));
    QCOMPARE(address.scheme(), u"https"_s);
    const QUrl local = m_tap->open(address);
    // TLS is spoken on the way to the station only; local programs still get a plain http address.
    QCOMPARE(local.scheme(), u"http"_s);
    TappedStation *tapped = m_tap->station(local);
    QSignalSpy ended(tapped, &TappedStation::ended);
    QSignalSpy titles(tapped, &TappedStation::titleChanged);
    HttpProbe listener(m_tap->port(), target(local), {"Icy-MetaData: 1"});
    const auto framed = [&] { return unframe(listener.body(), listener.header("icy-metaint").toInt()); };
    QTRY_VERIFY(listener.hasHead());
    QTRY_VERIFY_WITH_TIMEOUT(!framed().titles().isEmpty(), 10000);
    QCOMPARE(framed().audio, toneAudio(framed().audio.size()));
    QCOMPARE(framed().titles().constFirst(), station().song);
    QCOMPARE(titles.value(0).value(0).toString(), station().song);
    // One request shows that the encrypted connection worked at the first attempt and was not made
    // again.
    QCOMPARE(m_server->timesRequested(streamPath()), 1);
    QCOMPARE(ended.size(), 0);
}

void TestStreamTap::upstreamThatDoesNotAnswer_data()
{
    // This word picks the branch in the test that prepares the failure; "silent" is what remains
    // for the last else.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason"); // empty: the system's own words
    QTest::addColumn<bool>("asked");     // the station saw the request
    // The handshake fails before a request is sent, so the station never sees one.
    QTest::newRow("a certificate nobody trusts") << u"untrusted"_s << QString() << false;
    QTest::newRow("an error status") << u"status"_s
                                     << u"The station answered with status 503 instead of its stream."_s << true;
    QTest::newRow("nobody listening") << u"closed"_s << QString() << false;
    QTest::newRow("no answer in time") << u"silent"_s << u"The server did not answer in time."_s << true;
}

void TestStreamTap::upstreamThatDoesNotAnswer()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    QFETCH(bool, asked);
    QUrl address = upstream();
    if (fault == u"untrusted"_s) {
        QVERIFY(m_server->listenTls(m_untrusted.certificateFile, m_untrusted.keyFile));
        address = QUrl(m_server->tlsStreamUrl(station().id));
    } else if (fault == u"status"_s) {
        m_server->setStatusForNext(503);
    } else if (fault == u"closed"_s) {
        address.setPort(LoopbackHttpServer::closedPort());
    } else {
        // The request is taken and never released, so the headDeadlineMs of 3000 from
        // quickLimits() is what ends it.
        m_server->holdRequests(u"/stream/"_s);
    }
    m_tap->setLimits(quickLimits());
    const QUrl local = m_tap->open(address);
    TappedStation *tapped = m_tap->station(local);
    QSignalSpy ended(tapped, &TappedStation::ended);
    QSignalSpy titles(tapped, &TappedStation::titleChanged);
    HttpProbe listener(m_tap->port(), target(local), {"Icy-MetaData: 1"});

    QVERIFY(ended.wait(15000));
    const QString said = ended.at(0).at(0).toString();
    QVERIFY(!said.isEmpty());
    if (!reason.isEmpty())
        QCOMPARE(said, reason);
    // The program hears that the station failed, and nothing else.
    QTRY_VERIFY(listener.isFinished());
    // The listener is answered only once the outcome upstream is known. Had the tap sent its 200
    // beforehand, it could not report the failure as 502 any more.
    QCOMPARE(listener.status(), 502);
    QCOMPARE(listener.body(), QByteArray());
    QCOMPARE(titles.size(), 0);
    QVERIFY(!tapped->isConnected());
    // A single request: a station that has never played is not tried again.
    QCOMPARE(m_server->timesRequested(streamPath()), asked ? 1 : 0);
}

void TestStreamTap::connectionLastsWhileSomeoneListens()
{
    m_tap->setIdleTimeout(60000);
    const QUrl local = m_tap->open(upstream());
    // A QPointer turns null when the tap deletes the station, which is how the test sees the
    // address being given up.
    QPointer<TappedStation> tapped = m_tap->station(local);
    {
        // The inner block ends the listener's life, and with it its connection, at a known point.
        HttpProbe listener(m_tap->port(), target(local));
        QTRY_VERIFY(listener.body().size() > 0);
        QCOMPARE(m_server->openStreams(), 1);
        // -1 stands for no countdown while somebody is listening.
        QCOMPARE(tapped->idleRemainingMs(), -1);
    }
    // The last listener has gone: so has the connection to the station,
    // and the idle time runs.
    QTRY_COMPARE(m_server->openStreams(), 0);
    QVERIFY(tapped && !tapped->isConnected());
    QVERIFY(tapped->idleRemainingMs() > 0);
    // Nobody comes back within the idle time: the address is given up.
    m_tap->setIdleTimeout(0);
    QTRY_VERIFY(!tapped);
    QVERIFY(!m_tap->station(local));
    HttpProbe late(m_tap->port(), target(local));
    QTRY_VERIFY(late.isFinished());
    QCOMPARE(late.status(), 404);

    // An address nobody ever connects to goes away as well.
    const QUrl fresh = m_tap->open(upstream());
    // A given-up address is not revived: the same station gets a new random path.
    QVERIFY(fresh != local);
    // With a timeout of 0 the station goes as soon as events are processed, so it is fetched
    // before the next wait.
    QPointer<TappedStation> unused = m_tap->station(fresh);
    QVERIFY(unused);
    QTRY_VERIFY(!unused);
    // Still only the first listener's request: neither the late one, answered with 404, nor the
    // unused address reached the station.
    QCOMPARE(m_server->timesRequested(streamPath()), 1);
}

void TestStreamTap::addressHandedOutAgainWaitsAnew()
{
    // A station played again while its idle time runs: the player on its
    // way must not find the address given up.
    m_tap->setIdleTimeout(60000);
    const QUrl local = m_tap->open(upstream());
    QPointer<TappedStation> tapped = m_tap->station(local);
    // Lets more than one of the sixty seconds pass. Without that, the check after the second
    // open() would hold even if the countdown had not been restarted.
    QTRY_VERIFY_WITH_TIMEOUT(tapped->idleRemainingMs() < 59000, 10000);
    QCOMPARE(m_tap->open(upstream()), local);
    QVERIFY(tapped->idleRemainingMs() > 59000); // the whole idle time, anew
    HttpProbe listener(m_tap->port(), target(local));
    QTRY_VERIFY(listener.body().size() > 0);
}

// Sockets and timers need an event loop, so this test gets a QCoreApplication, which the other two
// do without.
QTEST_GUILESS_MAIN(TestStreamTap)
#include "tst_streamtap.moc"
