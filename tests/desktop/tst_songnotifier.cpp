/*
 * Checks song notifications by sending them over a real session bus to a small fake server in the
 * same process. The fake sits on a connection of its own and records what it is asked to show; the
 * notifier reports back through its shown signal, whose first argument is the id given by the
 * server. init() makes a fresh fake for each test, but it is reachable only after startService(),
 * so a test can change its capabilities first or leave the service out.
 */
#include "SongNotifier.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Qt's name for the connection within this process, not a name on the bus.
const QString kServiceConnection = u"notification-service"_s;

// The arguments of one Notify call that the tests look at; icon, actions and hints are dropped.
struct NotifyCall
{
    QString appName;
    uint replacesId = 0;
    QString summary;
    QString body;
    int expireTimeout = 0;
};

// A notification server as small as the desktop's protocol allows: records
// each Notify and hands out fresh ids.
class FakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QList<NotifyCall> calls;
    // Without "body-markup" the body counts as plain text; stationNamesAreNeverMarkup() swaps the
    // list before the service starts.
    QStringList capabilities{u"body"_s};

public Q_SLOTS:
    QStringList GetCapabilities() { return capabilities; }

    // The slot is exported as it stands: its name is the D-Bus method name, and the order and
    // types of its parameters make the signature. Changing either would keep the notifier's calls
    // from finding it.
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout)
    {
        Q_UNUSED(appIcon);
        Q_UNUSED(actions);
        Q_UNUSED(hints);
        NotifyCall call;
        call.appName = appName;
        call.replacesId = replacesId;
        call.summary = summary;
        call.body = body;
        call.expireTimeout = expireTimeout;
        calls.append(call);
        // As a server does: a replaced notification keeps its id.
        return replacesId ? replacesId : m_nextId++;
    }

private:
    // Must not start at 0, because a replacesId of 0 means "nothing to replace". The first new
    // notification gets 41, and calls that replace it get 41 again.
    uint m_nextId = 41;
};

} // namespace

class TestSongNotifier : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void eachReplacesThePrevious();
    void songsInQuickSuccessionMakeOneNotification();
    void shownOnlyWhenEnabledAndOutOfSight_data();
    void shownOnlyWhenEnabledAndOutOfSight();
    void stationNamesAreNeverMarkup_data();
    void stationNamesAreNeverMarkup();
    void withoutServiceNothingHappens();
    void withoutBusNothingHappens();

private:
    bool startService();

    // QDBusConnection has no default constructor, so an empty name fills the place until
    // initTestCase() connects.
    QDBusConnection m_serviceBus{QString()};
    // The bus registration holds a bare pointer to this object, so cleanup() unregisters it before
    // it is destroyed.
    std::unique_ptr<FakeNotifications> m_service;
};

void TestSongNotifier::initTestCase()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "the test needs a private session bus");
    // The service on a connection of its own, so calls travel through the bus.
    m_serviceBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kServiceConnection);
    QVERIFY(m_serviceBus.isConnected());
}

void TestSongNotifier::cleanupTestCase()
{
    QDBusConnection::disconnectFromBus(kServiceConnection);
}

void TestSongNotifier::init()
{
    m_service = std::make_unique<FakeNotifications>();
}

void TestSongNotifier::cleanup()
{
    // Runs after each test and data row. The path has to be free again, or registerObject() in the
    // next startService() would fail. For a test that never started the service these calls change
    // nothing.
    m_serviceBus.unregisterService(u"org.freedesktop.Notifications"_s);
    m_serviceBus.unregisterObject(u"/org/freedesktop/Notifications"_s);
    m_service.reset();
}

bool TestSongNotifier::startService()
{
    // The object goes first and the name second: once the name can be seen on the bus, calls to it
    // find something to answer them.
    return m_serviceBus.registerObject(u"/org/freedesktop/Notifications"_s, m_service.get(),
                                       QDBusConnection::ExportAllSlots)
        && m_serviceBus.registerService(u"org.freedesktop.Notifications"_s);
}

void TestSongNotifier::eachReplacesThePrevious()
{
    QVERIFY(startService());
    SongNotifier notifier;
    QSignalSpy shown(&notifier, &SongNotifier::shown);

    notifier.songChanged(u"Daft Punk - One More Time"_s, u"Radio One"_s, false);
    // Waiting for shown between songs makes sure the id has come back before the next song needs
    // it.
    QVERIFY(shown.wait(20000));
    notifier.songChanged(u"Nina Simone - Feeling Good"_s, u"Radio One"_s, false);
    QVERIFY(shown.wait(20000));
    notifier.songChanged(u"Jingle & News"_s, u"Radio <Two>"_s, false);
    QVERIFY(shown.wait(20000));

    const QList<NotifyCall> &calls = m_service->calls;
    QCOMPARE(calls.size(), 3);
    QCOMPARE(calls[0].replacesId, 0u);
    // Each call must name the id reported for the one before. Here the first call passes 0 and
    // gets 41, and the second and third pass 41.
    for (qsizetype i = 1; i < calls.size(); ++i)
        QCOMPARE(calls[i].replacesId, shown[i - 1].at(0).toUInt());
    QCOMPARE(calls[1].summary, u"Nina Simone - Feeling Good"_s);
    QCOMPARE(calls[2].summary, u"Jingle & News"_s);
    // The fake offers no markup, so the angle brackets arrive unescaped.
    QCOMPARE(calls[2].body, u"Radio <Two>"_s);
    for (const NotifyCall &call : calls) {
        QCOMPARE(call.appName, u"Tunora"_s);
        // In the notification protocol, -1 leaves the time on screen to the server.
        QCOMPARE(call.expireTimeout, -1);
    }
}

// Songs that come before the service has answered for the last one: no
// second notification beside the first, and the newest one is what shows.
void TestSongNotifier::songsInQuickSuccessionMakeOneNotification()
{
    QVERIFY(startService());
    SongNotifier notifier;
    QSignalSpy shown(&notifier, &SongNotifier::shown);
    notifier.songChanged(u"First"_s, u"Radio One"_s, false);
    QVERIFY(shown.wait(20000));
    // No event loop runs between these three calls, so no answer from the service can be handled
    // until all of them are made.
    notifier.songChanged(u"Second"_s, u"Radio One"_s, false);
    notifier.songChanged(u"Third"_s, u"Radio One"_s, false);
    notifier.songChanged(u"Fourth"_s, u"Radio One"_s, false);
    // The isEmpty() test guards constLast(), which must not be called on an empty list.
    QTRY_VERIFY_WITH_TIMEOUT(!m_service->calls.isEmpty() && m_service->calls.constLast().summary == u"Fourth"_s, 20000);
    // Waits until the calls have been answered, so no late shown arrives while the results are
    // checked.
    QTRY_COMPARE(shown.size(), m_service->calls.size());
    const QList<NotifyCall> &calls = m_service->calls;
    // One call per song would make four. Three leaves room for First, one song sent while the
    // others came in, and Fourth.
    QVERIFY(calls.size() <= 3);
    for (qsizetype i = 1; i < calls.size(); ++i)
        QCOMPARE(calls[i].replacesId, shown.at(0).at(0).toUInt());
}

void TestSongNotifier::shownOnlyWhenEnabledAndOutOfSight_data()
{
    // Each row must lead to no notification. The last one has a title of a single blank, which
    // counts as no song even though the notifier is on and the window is out of sight.
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("windowInView");
    QTest::addColumn<QString>("song");

    QTest::newRow("turned off") << false << false << u"A - B"_s;
    QTest::newRow("window in view") << true << true << u"A - B"_s;
    QTest::newRow("turned off, window in view") << false << true << u"A - B"_s;
    QTest::newRow("no song") << true << false << u" "_s;
}

void TestSongNotifier::shownOnlyWhenEnabledAndOutOfSight()
{
    QFETCH(bool, enabled);
    QFETCH(bool, windowInView);
    QFETCH(QString, song);
    QVERIFY(startService());
    SongNotifier notifier;
    // A new notifier is on by default, without any call to setEnabled().
    QVERIFY(notifier.isEnabled());
    QSignalSpy shown(&notifier, &SongNotifier::shown);

    notifier.setEnabled(enabled);
    notifier.songChanged(song, u"Radio One"_s, windowInView);
    // A call that must go through, sent after: calls arrive in order, so if
    // the one above had been sent it would be seen first.
    notifier.setEnabled(true);
    notifier.songChanged(u"Shown"_s, u"Radio One"_s, false);
    QVERIFY(shown.wait(20000));

    QCOMPARE(m_service->calls.size(), 1);
    QCOMPARE(m_service->calls[0].summary, u"Shown"_s);
    // An id of 0 confirms that nothing had been shown before for this call to replace.
    QCOMPARE(m_service->calls[0].replacesId, 0u);
}

void TestSongNotifier::stationNamesAreNeverMarkup_data()
{
    QTest::addColumn<QStringList>("capabilities");
    QTest::addColumn<QString>("body");
    // The same station name is expected in two forms: unchanged for a plain body, and with & < >
    // written as entities when the server lists "body-markup".
    QTest::newRow("plain body") << QStringList{u"body"_s} << u"Rock & <Roll> FM"_s;
    QTest::newRow("body read as markup") << QStringList{u"body"_s, u"body-markup"_s}
                                         << u"Rock &amp; &lt;Roll&gt; FM"_s;
}

void TestSongNotifier::stationNamesAreNeverMarkup()
{
    QFETCH(QStringList, capabilities);
    QFETCH(QString, body);
    // Set before the service can be reached, so the notifier cannot have seen the default list.
    m_service->capabilities = capabilities;
    QVERIFY(startService());
    SongNotifier notifier;
    QSignalSpy shown(&notifier, &SongNotifier::shown);
    notifier.songChanged(u"A <b>song</b>"_s, u"Rock & <Roll> FM"_s, false);
    QVERIFY(shown.wait(20000));
    QCOMPARE(m_service->calls.constFirst().body, body);
    QCOMPARE(m_service->calls.constFirst().summary, u"A <b>song</b>"_s); // the summary is never markup
}

void TestSongNotifier::withoutServiceNothingHappens()
{
    // startService() has not been called, so nobody owns the notification name and the call comes
    // back as an error.
    SongNotifier notifier;
    QSignalSpy shown(&notifier, &SongNotifier::shown);
    notifier.songChanged(u"Lost"_s, u"Radio One"_s, false);
    // The bus's refusal has come back once the pending call is gone.
    QTRY_VERIFY_WITH_TIMEOUT(notifier.findChildren<QDBusPendingCallWatcher *>().isEmpty(), 20000);
    QCOMPARE(shown.size(), 0);

    // A service that appears later gets a fresh notification, not a stale id.
    QVERIFY(startService());
    notifier.songChanged(u"Found"_s, u"Radio One"_s, false);
    QVERIFY(shown.wait(20000));
    QCOMPARE(m_service->calls.size(), 1);
    QCOMPARE(m_service->calls[0].replacesId, 0u);
}

void TestSongNotifier::withoutBusNothingHappens()
{
    // The scope below ends the notifier and the connection object before the connection is closed
    // by this name.
    const QString name = u"no-bus"_s;
    {
        const QDBusConnection noBus =
            QDBusConnection::connectToBus(u"unix:path=/nonexistent/tunora-bus"_s, name);
        QVERIFY(!noBus.isConnected());
        SongNotifier notifier(noBus);
        QSignalSpy shown(&notifier, &SongNotifier::shown);
        notifier.songChanged(u"A - B"_s, u"Radio One"_s, false);
        // Checked without running the event loop: no call may even be started, as opposed to one
        // that is started and then fails.
        QVERIFY(notifier.findChildren<QDBusPendingCallWatcher *>().isEmpty());
        QCOMPARE(shown.size(), 0);
    }
    QDBusConnection::disconnectFromBus(name);
}

QTEST_GUILESS_MAIN(TestSongNotifier)
#include "tst_songnotifier.moc"
