// The playback state a station that cannot be played ends in: Failed, with
// the reason the address gave, which the window's status line, the title
// and the command line show.
#include "LoopbackHttpServer.h"
#include "PlaybackSession.h"
#include "Station.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using State = PlaybackSession::State;

// Plays addresses that cannot be played, one fresh session for each row, and follows the session
// from Connecting to Failed and then to Stopped. The local server supplies the bad answers and is
// shared by all rows.
class TestPlaybackSession : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void failsWithTheAddressReason_data();
    void failsWithTheAddressReason();

private:
    LoopbackHttpServer m_server;
};

void TestPlaybackSession::initTestCase()
{
    // Listening comes first because the addresses below, in the playlist's body and in the rows,
    // contain the port. Qt Test calls this function before it asks for the rows.
    QVERIFY(m_server.listen());
    LoopbackHttpServer::Reply page;
    page.body = "<!DOCTYPE html>\n<html><head><title>Radio</title></head><body>Listen here</body></html>\n";
    m_server.setReply(u"/page"_s, page);
    // A playlist whose one entry the server does not have.
    LoopbackHttpServer::Reply playlist;
    playlist.contentType = "audio/x-mpegurl";
    playlist.body = m_server.url(u"/missing.mp3"_s).toString().toUtf8() + '\n';
    m_server.setReply(u"/radio.m3u"_s, playlist);
    LoopbackHttpServer::Reply text;
    text.contentType = "text/plain";
    // 3000 random bytes become 4000 characters of Base64, since each 3 bytes give 4. The result is
    // true text, on one line, with no address in it.
    QByteArray noise(3000, Qt::Uninitialized);
    for (char &c : noise)
        c = char(QRandomGenerator::global()->bounded(256));
    text.body = noise.toBase64();
    m_server.setReply(u"/random.txt"_s, text);
}

void TestPlaybackSession::failsWithTheAddressReason_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a web page") << m_server.url(u"/page"_s).toString()
                                << u"This address is a web page, not a stream."_s;
    QTest::newRow("a playlist whose entry answers 404") << m_server.url(u"/radio.m3u"_s).toString()
                                                        << u"The server answered 404 Not Found."_s;
    QTest::newRow("random text") << m_server.url(u"/random.txt"_s).toString()
                                 << u"This address gives neither a stream nor a playlist."_s;
    QTest::newRow("a closed port") << u"http://127.0.0.1:%1/stream.mp3"_s.arg(LoopbackHttpServer::closedPort())
                                   << u"Connection refused"_s;
}

void TestPlaybackSession::failsWithTheAddressReason()
{
    QFETCH(QString, address);
    QFETCH(QString, reason);
    PlaybackSession session;
    QList<State> states;
    // Connected before play(), so that Connecting is recorded too. The signal may come without a
    // change of state, so a state equal to the last one is not added again.
    connect(&session, &PlaybackSession::changed, this, [&] {
        if (states.isEmpty() || states.constLast() != session.state())
            states.append(session.state());
    });
    session.play(Station::entryForAddress(QUrl(address)));
    // The state is checked before the event loop runs again, so play() itself has to set it.
    QCOMPARE(session.state(), State::Connecting);
    QVERIFY(session.isActive());
    QTRY_COMPARE_WITH_TIMEOUT(session.state(), State::Failed, 30000);
    // Exactly these two: the session never claims to play on the way to its failure.
    QCOMPARE(states, (QList<State>{State::Connecting, State::Failed}));
    QCOMPARE(session.reason(), reason);
    QCOMPARE(session.statusText(), reason);
    QVERIFY(!session.isActive());
    QVERIFY(session.song().isEmpty());
    // The station is still named, with its reason, until something else plays.
    QCOMPARE(session.stationName(), QUrl(address).toDisplayString());

    // Stopping a session that has already failed also clears the name and the reason.
    session.stop();
    QCOMPARE(session.state(), State::Stopped);
    QVERIFY(session.stationName().isEmpty());
    QVERIFY(session.statusText().isEmpty());
}

QTEST_GUILESS_MAIN(TestPlaybackSession)
#include "tst_playbacksession.moc"
