// One Tunora per session, on a private session bus: the first start takes
// the name, a later one hands its locations over and is done; a holder
// that does not answer refuses the start, and without a bus each runs alone.
#include "ApplicationAdaptor.h"
#include "SingleInstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <future>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Must stand at global scope, outside the anonymous namespace, because the macro specialises a Qt
// template.
Q_DECLARE_METATYPE(SingleInstance::Outcome)

namespace {

// Each name stands for a connection of its own with its own unique address on the bus, so one
// process can play several programs. Asking again for a name that is still open gives back the
// same connection.
QDBusConnection connection(const QString &name)
{
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
}

// A later start, in a thread of its own as in a process of its own: it
// waits for the answer while this thread's event loop gives it.
std::future<SingleInstance::Outcome> startLater(const QString &connectionName, const QStringList &locations)
{
    // The async policy forces a real thread. A deferred task would not run until get(), and
    // ready() would wait for it in vain. The arguments are copied in because the caller's may be
    // gone before the thread reads them.
    return std::async(std::launch::async, [connectionName, locations] {
        SingleInstance::Outcome outcome;
        {
            // The inner scope ends the instance before its connection is closed below.
            SingleInstance later(connection(connectionName));
            outcome = later.claim(locations);
        }
        QDBusConnection::disconnectFromBus(connectionName);
        return outcome;
    });
}

bool ready(const std::future<SingleInstance::Outcome> &outcome)
{
    // A wait of zero only polls, so QTRY_VERIFY can run the event loop between two looks.
    return outcome.wait_for(0s) == std::future_status::ready;
}

QString nameOwner(const QDBusConnection &bus)
{
    // With no owner the bus replies with an error and value() comes out empty, which the tests
    // read as "the name is free".
    return bus.interface()->serviceOwner(SingleInstance::kServiceName).value();
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void firstStartTakesTheName();
    void laterStartHandsItsLocationsOver_data();
    void laterStartHandsItsLocationsOver();
    void nameIsFreeOnceTheFirstHasGone();
    void holderThatDoesNotAnswerRefusesTheStart();
    void holderOfAnotherKindRefusesTheStart();
    void withoutABusEachStartRunsAlone();
    void actionsAreRefused();
};

void TestSingleInstance::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, so none of them runs against a missing
    // bus.
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "the test needs a private session bus");
    qRegisterMetaType<SingleInstance::Outcome>();
}

void TestSingleInstance::cleanup()
{
    // Runs after each test function and each data row, even a failed one. Closing a connection
    // makes the bus release the names it held, so the next claim starts with the name free. Names
    // that were not opened do no harm.
    for (const QString &name : {u"first"_s, u"second"_s, u"holder"_s})
        QDBusConnection::disconnectFromBus(name);
    // A token left behind would leak into the next row: the row "an address" sets none and would
    // still see "token-123".
    qunsetenv("XDG_ACTIVATION_TOKEN");
}

void TestSingleInstance::firstStartTakesTheName()
{
    const QDBusConnection bus = connection(u"first"_s);
    // Asked over the shared session connection, not over "first", so the answer is what an
    // outsider on the bus sees.
    QVERIFY(nameOwner(QDBusConnection::sessionBus()).isEmpty());
    SingleInstance first(bus);
    QCOMPARE(first.claim({u"http://127.0.0.1:8000/one.pls"_s}), SingleInstance::Outcome::First);
    QVERIFY(first.isFirst());
    // The bus reports an owner by its unique connection name, which is what baseService() returns.
    QCOMPARE(nameOwner(QDBusConnection::sessionBus()), bus.baseService());
    // Its own locations are the caller's to open: nothing was sent anywhere.
    QSignalSpy opened(&first, &SingleInstance::openRequested);
    QCoreApplication::processEvents();
    QCOMPARE(opened.size(), 0);
}

void TestSingleInstance::laterStartHandsItsLocationsOver_data()
{
    // Whether the list is empty decides which signal is expected: activationRequested without
    // locations, openRequested with them. An empty token means the environment variable stays
    // unset.
    QTest::addColumn<QStringList>("locations");
    QTest::addColumn<QString>("token");
    QTest::newRow("nothing: come forward") << QStringList() << QString();
    QTest::newRow("nothing, with a Wayland token") << QStringList() << u"token-123"_s;
    QTest::newRow("an address") << QStringList{u"http://127.0.0.1:8000/listen/1/station.pls"_s} << QString();
    QTest::newRow("a file and an address, with a token")
        << QStringList{u"file:///home/me/Jazz%20stations.m3u"_s, u"icy://127.0.0.1:8000/stream/2"_s} << u"t"_s;
}

void TestSingleInstance::laterStartHandsItsLocationsOver()
{
    QFETCH(QStringList, locations);
    QFETCH(QString, token);
    // Set before the second thread starts: the environment belongs to the whole process, and
    // changing it while another thread reads it is a race.
    if (!token.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
    SingleInstance first(connection(u"first"_s));
    QCOMPARE(first.claim(), SingleInstance::Outcome::First);
    QSignalSpy activated(&first, &SingleInstance::activationRequested);
    QSignalSpy opened(&first, &SingleInstance::openRequested);

    std::future<SingleInstance::Outcome> later = startLater(u"second"_s, locations);
    // The wait has to run the event loop, since the first instance answers from this thread.
    // Calling get() straight away would block it, and the later start would go unanswered.
    QTRY_VERIFY(ready(later));
    QCOMPARE(later.get(), SingleInstance::Outcome::HandedOver);
    if (locations.isEmpty()) {
        QTRY_COMPARE(activated.size(), 1);
        // The token is the sole argument looked at here; openRequested below carries the locations
        // first and the token second.
        QCOMPARE(activated.constFirst().constFirst().toString(), token);
        QCOMPARE(opened.size(), 0);
    } else {
        QTRY_COMPARE(opened.size(), 1);
        QCOMPARE(opened.constFirst().at(0).toStringList(), locations);
        QCOMPARE(opened.constFirst().at(1).toString(), token);
        QCOMPARE(activated.size(), 0);
    }
    // The first keeps the name.
    QVERIFY(first.isFirst());
    // This constructor looks up the open connection of that name and does not make a new one.
    QCOMPARE(nameOwner(QDBusConnection::sessionBus()), QDBusConnection(u"first"_s).baseService());
}

void TestSingleInstance::nameIsFreeOnceTheFirstHasGone()
{
    {
        // Only the object ends with this scope. The connection "first" stays open until cleanup(),
        // so the name must be given up by the instance itself, not by a disconnect.
        SingleInstance first(connection(u"first"_s));
        QCOMPARE(first.claim(), SingleInstance::Outcome::First);
    }
    QTRY_VERIFY(nameOwner(QDBusConnection::sessionBus()).isEmpty());
    SingleInstance next(connection(u"second"_s));
    QCOMPARE(next.claim({u"http://127.0.0.1:8000/one.pls"_s}), SingleInstance::Outcome::First);
    QCOMPARE(nameOwner(QDBusConnection::sessionBus()), QDBusConnection(u"second"_s).baseService());
}

void TestSingleInstance::holderThatDoesNotAnswerRefusesTheStart()
{
    // The first is on this thread, which the later start blocks: it cannot answer.
    SingleInstance first(connection(u"first"_s));
    QCOMPARE(first.claim(), SingleInstance::Outcome::First);
    SingleInstance later(connection(u"second"_s));
    // claim() blocks the thread that would have to answer, so the wait runs its full length; a
    // short timeout keeps the test quick.
    later.setAnswerTimeout(300ms);
    QString why;
    QCOMPARE(later.claim({u"http://127.0.0.1:8000/one.pls"_s}, &why), SingleInstance::Outcome::Unanswered);
    QVERIFY2(!why.isEmpty(), "the bus's own words are handed on");
    QVERIFY(!later.isFirst());
    QCOMPARE(nameOwner(QDBusConnection::sessionBus()), QDBusConnection(u"first"_s).baseService());
}

void TestSingleInstance::holderOfAnotherKindRefusesTheStart()
{
    // Something holds the name but offers no application there.
    QDBusConnection holder = connection(u"holder"_s);
    // Takes the name without registering an object on the connection, so the call from claim() has
    // nothing to reach. The outcome is the same as for a silent holder.
    QVERIFY(holder.registerService(SingleInstance::kServiceName));
    SingleInstance later(connection(u"second"_s));
    QString why;
    QCOMPARE(later.claim({}, &why), SingleInstance::Outcome::Unanswered);
    QVERIFY(!why.isEmpty());
    QCOMPARE(nameOwner(QDBusConnection::sessionBus()), holder.baseService());
}

void TestSingleInstance::withoutABusEachStartRunsAlone()
{
    // No socket exists at this path, so connecting fails and leaves a connection object that is
    // not connected.
    const QString address = u"unix:path="_s + QDir::tempPath() + u"/no-bus-here"_s;
    const QDBusConnection none = QDBusConnection::connectToBus(address, u"none"_s);
    QVERIFY(!none.isConnected());
    SingleInstance one(none);
    QCOMPARE(one.claim({u"http://127.0.0.1:8000/one.pls"_s}), SingleInstance::Outcome::Alone);
    // The first instance is still alive here: with a bus, this second claim would not end as
    // Alone.
    SingleInstance two(none);
    QCOMPARE(two.claim(), SingleInstance::Outcome::Alone);
    // cleanup() does not know this name, so the test closes it itself.
    QDBusConnection::disconnectFromBus(u"none"_s);
}

void TestSingleInstance::actionsAreRefused()
{
    SingleInstance first(connection(u"first"_s));
    QCOMPARE(first.claim(), SingleInstance::Outcome::First);
    QSignalSpy activated(&first, &SingleInstance::activationRequested);
    // call() blocks until the reply comes, so it is made from another thread while this one serves
    // the request.
    std::future<QDBusMessage> answer = std::async(std::launch::async, [] {
        QDBusMessage call = QDBusMessage::createMethodCall(SingleInstance::kServiceName, SingleInstance::kObjectPath,
                                                           ApplicationAdaptor::kInterface, u"ActivateAction"_s);
        // The arguments must match the method's D-Bus signature: a string, a variant list (av) and
        // a string-to-variant map (a{sv}).
        call << u"record"_s << QVariantList() << QVariantMap();
        const QDBusMessage reply = connection(u"second"_s).call(call);
        QDBusConnection::disconnectFromBus(u"second"_s);
        return reply;
    });
    QTRY_VERIFY(answer.wait_for(0s) == std::future_status::ready);
    const QDBusMessage reply = answer.get();
    QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
    // The error name tells a deliberate refusal from a missing method, which would come back as
    // UnknownMethod.
    QCOMPARE(reply.errorName(), u"org.freedesktop.DBus.Error.NotSupported"_s);
    QCoreApplication::processEvents();
    // A refused action must not bring the window forward as a side effect.
    QCOMPARE(activated.size(), 0);
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
