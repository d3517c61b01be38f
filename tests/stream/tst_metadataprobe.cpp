// The metadata probe against servers on loopback: the sample service's
// stations, and a raw server for each exact shape (intervals seen in the
// wild, no metadata, a web page, titles too far apart, a trickle); and the
// pool that probes the stations a list shows.

#include "Catalogue.h"
#include "IcyMetadata.h"
#include "MetadataProbe.h"
#include "SampleDirectoryServer.h"
#include "SongProbePool.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Answers every request with the same bytes once its head has come, at
// once or one byte at a time; the connection is left open.
class RawServer : public QObject
{
public:
    QByteArray answer;
    int trickleMs = 0;

    bool listen()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().isEmpty() && !socket->property("answered").toBool()) {
                        socket->setProperty("answered", true);
                        send(socket);
                    }
                });
            }
        });
        return m_server.listen(QHostAddress::LocalHost, 0);
    }
    QUrl url() const { return QUrl(u"http://127.0.0.1:%1/live"_s.arg(m_server.serverPort())); }

private:
    void send(QTcpSocket *socket)
    {
        if (trickleMs <= 0) {
            socket->write(answer);
            return;
        }
        auto *timer = new QTimer(socket);
        auto at = std::make_shared<qsizetype>(0);
        connect(timer, &QTimer::timeout, socket, [this, socket, at] {
            if (*at < answer.size())
                socket->write(answer.mid((*at)++, 1));
        });
        timer->start(trickleMs);
    }

    QTcpServer m_server;
};

QByteArray icyAnswer(qint64 interval, const QByteArray &type = "audio/mpeg")
{
    QByteArray head = "ICY 200 OK\r\nContent-Type: " + type + "\r\n";
    if (interval > 0)
        head += "icy-metaint: " + QByteArray::number(interval) + "\r\n";
    return head + "\r\n";
}

} // namespace

class TestMetadataProbe : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sampleStationsSayTheirSong_data();
    void sampleStationsSayTheirSong();
    void shapes_data();
    void shapes();
    void trickleEndsAtTheDeadline();
    void poolLearnsWhatIsWantedWithinItsBounds();
    void poolForgetsWhatIsNoLongerWanted();
    void poolTakesASongTold();
};

// The ways the sample's stations send their titles, as its Radio Browser
// list gives them: every interval real servers use, and none at all.
void TestMetadataProbe::sampleStationsSayTheirSong_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<MetadataProbe::Outcome>("outcome");
    QTest::addColumn<qint64>("interval");
    QTest::newRow("every 16000 bytes") << QString() << MetadataProbe::Outcome::Song << qint64(16000);
    for (const qint64 interval : {8192, 32768, 65536}) {
        QTest::addRow("every %lld bytes", interval)
            << u"?metaint="_s + QString::number(interval) << MetadataProbe::Outcome::Song << interval;
    }
    QTest::newRow("no titles") << u"?metadata=none"_s << MetadataProbe::Outcome::NoMetadata << qint64(0);
}

void TestMetadataProbe::sampleStationsSayTheirSong()
{
    QFETCH(QString, shape);
    QFETCH(MetadataProbe::Outcome, outcome);
    QFETCH(qint64, interval);
    SampleDirectoryServer server;
    QVERIFY(server.listen());
    const int id = server.catalogue().stations().constFirst().id;
    MetadataProbe probe(QUrl(server.streamUrls(id).constFirst() + shape));
    QSignalSpy finished(&probe, &MetadataProbe::finished);
    probe.start();
    QVERIFY(finished.wait(20000));
    QCOMPARE(probe.outcome(), outcome);
    if (outcome == MetadataProbe::Outcome::Song)
        QVERIFY2(server.catalogue().streamTitles(id).contains(probe.song()), qPrintable(probe.song()));
    // Up to the first block, not a byte of audio beyond it.
    QVERIFY2(probe.bytesRead() <= interval + 1 + IcyMetadata::kMaxText, qPrintable(QString::number(probe.bytesRead())));
    // Closed once read: the station serves nobody.
    QTRY_COMPARE(server.openStreams(), 0);
}

void TestMetadataProbe::shapes_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<MetadataProbe::Outcome>("outcome");
    QTest::addColumn<QString>("said"); // the song, or the reason
    QTest::addColumn<qint64>("mostRead");

    const QByteArray block = IcyMetadata::block(u"Zoë - Ça va"_s);
    for (const qint64 interval : {8192, 16000, 32768, 65536}) {
        QTest::addRow("interval %lld", interval)
            << icyAnswer(interval) + QByteArray(interval, 'a') + block + QByteArray(100000, 'b')
            << MetadataProbe::Outcome::Song << u"Zoë - Ça va"_s << interval + 1 + IcyMetadata::kMaxText;
    }
    QTest::newRow("empty first block")
        << icyAnswer(8192) + QByteArray(8192, 'a') + '\0' + QByteArray(100000, 'b') << MetadataProbe::Outcome::Song
        << QString() << qint64(8192 + 1 + IcyMetadata::kMaxText);
    QTest::newRow("no metadata") << icyAnswer(0) + QByteArray(100000, 'a') << MetadataProbe::Outcome::NoMetadata
                                 << QString() << qint64(0);
    QTest::newRow("web page") << icyAnswer(8192, "text/html; charset=utf-8") + "<html>"
                              << MetadataProbe::Outcome::Failed << u"This address is a web page, not a stream."_s
                              << qint64(0);
    QTest::newRow("titles too far apart")
        << icyAnswer(StreamLimits().songProbeBytes) + QByteArray(100000, 'a') << MetadataProbe::Outcome::Failed
        << u"The station's titles come too far apart to be read."_s << qint64(0);
    QTest::newRow("not found") << QByteArray("HTTP/1.0 404 Not Found\r\n\r\n") << MetadataProbe::Outcome::Failed
                               << u"The station answered with status 404 instead of its stream."_s << qint64(0);
}

void TestMetadataProbe::shapes()
{
    QFETCH(QByteArray, answer);
    QFETCH(MetadataProbe::Outcome, outcome);
    QFETCH(QString, said);
    QFETCH(qint64, mostRead);
    RawServer server;
    server.answer = answer;
    QVERIFY(server.listen());
    MetadataProbe probe(server.url());
    QSignalSpy finished(&probe, &MetadataProbe::finished);
    probe.start();
    QVERIFY(finished.wait(20000));
    QCOMPARE(probe.outcome(), outcome);
    QCOMPARE(outcome == MetadataProbe::Outcome::Song ? probe.song() : probe.errorString(), said);
    QVERIFY2(probe.bytesRead() <= mostRead, qPrintable(QString::number(probe.bytesRead())));
    QCOMPARE(finished.size(), 1);
}

// Each byte keeps the connection alive; the probe's deadline holds anyway.
void TestMetadataProbe::trickleEndsAtTheDeadline()
{
    RawServer server;
    server.answer = icyAnswer(8192) + QByteArray(8192, 'a');
    server.trickleMs = 10;
    QVERIFY(server.listen());
    MetadataProbe probe(server.url());
    StreamLimits limits;
    limits.songProbeDeadlineMs = 1500;
    probe.setLimits(limits);
    QSignalSpy finished(&probe, &MetadataProbe::finished);
    probe.start();
    QVERIFY(finished.wait(20000));
    QCOMPARE(probe.outcome(), MetadataProbe::Outcome::Failed);
    QCOMPARE(probe.errorString(), u"The station did not answer in time."_s);
}

// Six stations on each of two servers, playlists among them: every song is
// learned once, one probe at a time per server, and a song learned is kept.
void TestMetadataProbe::poolLearnsWhatIsWantedWithinItsBounds()
{
    SampleDirectoryServer first;
    SampleDirectoryServer second;
    QVERIFY(first.listen());
    QVERIFY(second.listen());
    QList<QUrl> addresses;
    QHash<QUrl, QStringList> titles;
    for (SampleDirectoryServer *server : {&first, &second}) {
        for (const Catalogue::Station &station : server->catalogue().stations().mid(0, 6)) {
            const QUrl address(addresses.size() % 2 ? server->playlistUrl(station.id) : server->streamUrls(station.id).constFirst());
            addresses.append(address);
            titles.insert(address, server->catalogue().streamTitles(station.id));
        }
    }
    SongProbePool pool;
    QSignalSpy learned(&pool, &SongProbePool::learned);
    int mostAtOnce = 0;
    int mostStreamsOnOneServer = 0;
    connect(&pool, &SongProbePool::learned, this, [&] {
        mostAtOnce = std::max(mostAtOnce, pool.running());
        mostStreamsOnOneServer = std::max({mostStreamsOnOneServer, first.openStreams(), second.openStreams()});
    });
    pool.want(addresses);
    QCOMPARE(pool.running(), 2); // one per server
    QTRY_COMPARE_WITH_TIMEOUT(learned.size(), addresses.size(), 60000);
    QVERIFY(mostAtOnce <= 2);
    QVERIFY(mostStreamsOnOneServer <= 1);
    for (const QList<QVariant> &arguments : std::as_const(learned)) {
        const QUrl address = arguments.at(0).toUrl();
        QVERIFY2(titles.value(address).contains(arguments.at(1).toString()), qPrintable(arguments.at(1).toString()));
        QCOMPARE(pool.song(address), arguments.at(1).toString());
    }
    // Known songs are not asked again.
    const int asked = first.requests().size() + second.requests().size();
    pool.want(addresses);
    QCOMPARE(pool.running(), 0);
    QCOMPARE(first.requests().size() + second.requests().size(), asked);
}

// Rows scrolled away: their probes end, their connections with them, and
// nothing is learned for them.
void TestMetadataProbe::poolForgetsWhatIsNoLongerWanted()
{
    SampleDirectoryServer server;
    QVERIFY(server.listen());
    server.setLatency(300);
    QList<QUrl> addresses;
    for (const Catalogue::Station &station : server.catalogue().stations().mid(0, 3))
        addresses.append(QUrl(server.streamUrls(station.id).constFirst()));
    SongProbePool pool;
    QSignalSpy learned(&pool, &SongProbePool::learned);
    pool.want(addresses);
    QCOMPARE(pool.running(), 1);
    QTRY_VERIFY(server.openConnections() > 0);
    pool.want({addresses.constLast()});
    QTRY_COMPARE_WITH_TIMEOUT(learned.size(), 1, 30000);
    QCOMPARE(learned.constFirst().at(0).toUrl(), addresses.constLast());
    QVERIFY(!pool.song(addresses.constFirst()));
    QTRY_COMPARE(server.openConnections(), 0);
}

// A song told (the station playing says it) is kept and told as a probe's
// would be; the probe of it under way ends, and so never overwrites it.
void TestMetadataProbe::poolTakesASongTold()
{
    SampleDirectoryServer server;
    QVERIFY(server.listen());
    server.setLatency(300);
    QList<QUrl> addresses;
    for (const Catalogue::Station &station : server.catalogue().stations().mid(0, 2))
        addresses.append(QUrl(server.streamUrls(station.id).constFirst()));
    SongProbePool pool;
    QSignalSpy learned(&pool, &SongProbePool::learned);
    pool.want(addresses);
    QCOMPARE(pool.running(), 1); // one per server: the second waits
    QTRY_VERIFY(server.openConnections() > 0);
    const QString told = u"Told - Song"_s;
    pool.tell(addresses.constFirst(), told);
    QCOMPARE(pool.song(addresses.constFirst()), told);
    QTRY_COMPARE_WITH_TIMEOUT(learned.size(), 2, 30000);
    QTRY_COMPARE(pool.running(), 0);
    QCOMPARE(learned.size(), 2);
    QCOMPARE(learned.at(0), (QList<QVariant>{addresses.constFirst(), told}));
    QCOMPARE(learned.at(1).at(0).toUrl(), addresses.constLast());
    QCOMPARE(pool.song(addresses.constFirst()), told);
}

QTEST_GUILESS_MAIN(TestMetadataProbe)
#include "tst_metadataprobe.moc"
