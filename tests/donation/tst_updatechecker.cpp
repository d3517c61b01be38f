/*
 * Runs an UpdateChecker on its own against well-formed, malformed, oversized, failing and missing
 * feeds, and checks the reported outcome together with the alert shown. A spy on finished() is
 * connected before start(), and the event loop then runs until the report arrives. A loopback
 * server with settable replies covers the table of cases, and a small raw TCP server covers a body
 * whose length is not announced. verifyAlerts() ties each outcome to the exact alert text and
 * buttons.
 */
#include "LoopbackHttpServer.h"
#include "ScriptedDialogs.h"
#include "UpdateChecker.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace Qt::StringLiterals;
using Outcome = UpdateChecker::Outcome;

namespace {

const QString kFeedPath = u"/tunora/updates.xml"_s;
// Passed to the checker explicitly, so the rows do not depend on the application's real version
// number.
const QString kOwnVersion = u"1.0.0"_s;

QByteArray feedNaming(const QByteArray &latest)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
           "\t<key>latest</key>\n\t<string>" + latest + "</string>\n</dict>\n</plist>\n";
}

// Answers every request with the given body and no Content-Length, so only
// the reader's own count can stop it.
class UnmeasuredBodyServer : public QObject
{
public:
    explicit UnmeasuredBodyServer(const QByteArray &body) : m_body(body)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so all of them are taken.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                // The socket is the context object, so this connection goes away together with it.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // Data may arrive in pieces: nothing is sent before a full line is there, and
                    // the property keeps later pieces of the same request from triggering a second
                    // answer.
                    if (!socket->canReadLine() || socket->property("answered").toBool())
                        return;
                    socket->setProperty("answered", true);
                    // Without a Content-Length the end of the body is marked by the closing of the
                    // connection, so the reader cannot know the size in advance.
                    socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n");
                    socket->write(m_body);
                    // Closes only after the buffered data has been written, so the large body is
                    // not cut short from this side.
                    socket->disconnectFromHost();
                });
            }
        });
        // Port 0 lets the system pick a free port, which url() then reads back.
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    QUrl url() const { return QUrl(u"http://127.0.0.1:%1/tunora/updates.xml"_s.arg(m_server.serverPort())); }

private:
    QTcpServer m_server;
    QByteArray m_body;
};

} // namespace

class TestUpdateChecker : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void endsInOneOfTwoOutcomes_data();
    void endsInOneOfTwoOutcomes();
    void unmeasuredHugeBodyIsCutOff();
    void unreachableServer();

private:
    void verifyAlerts(Outcome outcome);

    ScriptedDialogs m_dialogs;
    LoopbackHttpServer m_server;
};

void TestUpdateChecker::initTestCase()
{
    m_dialogs.installAsCurrent();
    QVERIFY(m_server.listen());
}

void TestUpdateChecker::init()
{
    m_dialogs.clear();
}

// No alert may appear for an up-to-date version, and exactly one for every other outcome. A failed
// check returns only from this helper, so a caller that goes on has to ask whether the test has
// failed.
void TestUpdateChecker::verifyAlerts(Outcome outcome)
{
    const QList<ScriptedDialogs::Shown> &shown = m_dialogs.shown();
    if (outcome == Outcome::UpToDate) {
        QVERIFY(shown.isEmpty());
        return;
    }
    QCOMPARE(shown.size(), 1);
    const ScriptedDialogs::Shown &alert = shown.first();
    QCOMPARE(alert.kind, ScriptedDialogs::Kind::AlertPanel);
    if (outcome == Outcome::ConnectionError) {
        QCOMPARE(alert.title, u"Connection error"_s);
        QCOMPARE(alert.message, u"Unable to connect to the upgrade server.\n"
                                u"Please check your internet link status and try again."_s);
        QCOMPARE(alert.defaultButton, u"OK"_s);
        QVERIFY(alert.alternateButton.isEmpty());
    } else {
        QCOMPARE(alert.title, u"A new version of Tunora is available"_s);
        QCOMPARE(alert.message, u"Do you want to download it now ?"_s);
        QCOMPARE(alert.defaultButton, u"Yes"_s);
        QCOMPARE(alert.alternateButton, u"No"_s);
    }
    QVERIFY(alert.otherButton.isEmpty());
}

void TestUpdateChecker::endsInOneOfTwoOutcomes_data()
{
    QTest::addColumn<LoopbackHttpServer::Reply>("reply");
    QTest::addColumn<int>("answer");
    QTest::addColumn<Outcome>("outcome");

    auto ok = [](const QByteArray &body) {
        LoopbackHttpServer::Reply r;
        r.body = body;
        return r;
    };
    const int yes = Dialogs::DefaultButton;
    const int no = Dialogs::AlternateButton;

    QTest::newRow("same version") << ok(feedNaming("1.0.0")) << yes << Outcome::UpToDate;
    QTest::newRow("newer, yes") << ok(feedNaming("1.1.0")) << yes << Outcome::NewVersionAccepted;
    QTest::newRow("newer, no") << ok(feedNaming("1.1.0")) << no << Outcome::NewVersionDeclined;
    QTest::newRow("older, yes") << ok(feedNaming("0.9")) << yes << Outcome::NewVersionAccepted;
    // A dictionary without a usable latest string still leads to the question, as this row and the
    // next show. A root that is not a dictionary counts as a connection error instead.
    QTest::newRow("no latest") << ok("<plist><dict><key>notes</key><string>1.0.0</string></dict></plist>")
                               << no << Outcome::NewVersionDeclined;
    QTest::newRow("latest not a string")
        << ok("<plist><dict><key>latest</key><real>1.0</real></dict></plist>") << no
        << Outcome::NewVersionDeclined;
    QTest::newRow("not XML") << ok("this is not a property list\n") << yes
                             << Outcome::ConnectionError;
    QTest::newRow("binary plist")
        << ok(QByteArray::fromHex("62706c6973743030d10102566c617465737455312e302e30080b120000000000"
                                  "000101000000000000000300000000000000000000000000000018"))
        << yes << Outcome::ConnectionError;
    QTest::newRow("array root") << ok("<plist><array><string>1.0.0</string></array></plist>") << yes
                                << Outcome::ConnectionError;
    QTest::newRow("empty body") << ok(QByteArray()) << yes << Outcome::ConnectionError;
    // The padding of 10,485,760 spaces stands before a valid feed naming our own version. Reading
    // all of it would end in UpToDate, so ConnectionError shows that the size was the reason.
    QTest::newRow("10 MB body") << ok(QByteArray(10 * 1024 * 1024, ' ') + feedNaming("1.0.0"))
                                << yes << Outcome::ConnectionError;

    // The body is a valid feed with our own version, so ignoring the status would show up as
    // UpToDate. The 500 row works the same way.
    LoopbackHttpServer::Reply notFound = ok(feedNaming("1.0.0"));
    notFound.status = 404;
    QTest::newRow("status 404 with a feed") << notFound << yes << Outcome::ConnectionError;
    LoopbackHttpServer::Reply serverError = ok(feedNaming("1.0.0"));
    serverError.status = 500;
    QTest::newRow("status 500") << serverError << yes << Outcome::ConnectionError;
    LoopbackHttpServer::Reply cut = ok(feedNaming("1.0.0"));
    cut.closeBeforeBody = true;
    QTest::newRow("connection drops mid-body") << cut << yes << Outcome::ConnectionError;
    LoopbackHttpServer::Reply silent;
    silent.neverAnswer = true;
    QTest::newRow("never answers") << silent << yes << Outcome::ConnectionError;
}

void TestUpdateChecker::endsInOneOfTwoOutcomes()
{
    QFETCH(LoopbackHttpServer::Reply, reply);
    QFETCH(int, answer);
    QFETCH(Outcome, outcome);

    m_server.setReply(kFeedPath, reply);
    m_dialogs.pushAnswer(answer);
    // The server keeps counting across rows, so the number is compared as a difference.
    const int requestsBefore = m_server.requestCount();

    UpdateChecker checker(m_server.url(kFeedPath), kOwnVersion);
    // Stands in for the platform's 30 s for the server that never answers.
    checker.setTransferTimeout(1000);
    QSignalSpy finished(&checker, &UpdateChecker::finished);
    checker.start();
    QVERIFY(finished.isEmpty()); // start() returns before the answer is in
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().value<Outcome>(), outcome);
    verifyAlerts(outcome);
    // Needed because a failure inside verifyAlerts() does not leave this function by itself.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_server.requestCount(), requestsBefore + 1); // no retry
    // Gives a queued second signal the chance to arrive before the count is checked again.
    QCoreApplication::processEvents();
    QCOMPARE(finished.size(), 1); // and no second report
}

void TestUpdateChecker::unmeasuredHugeBodyIsCutOff()
{
    // A feed naming our own version, behind 10 MB of padding.
    UnmeasuredBodyServer server(QByteArray(10 * 1024 * 1024, ' ') + feedNaming("1.0.0"));
    UpdateChecker checker(server.url(), kOwnVersion);
    QSignalSpy finished(&checker, &UpdateChecker::finished);
    checker.start();
    // No transfer timeout is set here, and this wait is shorter than the platform's 30 s, so a
    // checker that merely timed out would fail the test.
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.first().first().value<Outcome>(), Outcome::ConnectionError);
    verifyAlerts(Outcome::ConnectionError);
}

void TestUpdateChecker::unreachableServer()
{
    UpdateChecker checker(
        QUrl(u"http://127.0.0.1:%1/tunora/updates.xml"_s.arg(LoopbackHttpServer::closedPort())),
        kOwnVersion);
    QSignalSpy finished(&checker, &UpdateChecker::finished);
    checker.start();
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.first().first().value<Outcome>(), Outcome::ConnectionError);
    verifyAlerts(Outcome::ConnectionError);
}

// An event loop is needed for the network, but no GUI application, since the alerts go to the
// scripted dialogs.
QTEST_GUILESS_MAIN(TestUpdateChecker)
#include "tst_updatechecker.moc"
