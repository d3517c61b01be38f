/*
 * Runs the controller's start-up update check against a SampleDirectoryServer, covering the
 * outcome, the alerts, the opened page and the requests the service saw. Each data row gets a new
 * server and cleared settings, and the server's address is put into the environment before a
 * controller starts. The scripted answer has to be queued before the check reports, because the
 * alert comes up while the test is waiting in the event loop.
 */
#include "DonationController.h"
#include "SampleDirectoryServer.h"
#include "ScriptedDialogs.h"
#include "Settings.h"
#include "TestEnvironment.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using Outcome = UpdateChecker::Outcome;

// The update check against the sample directory service's own feed.
class TestDonationSampleDirectory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void checksTheServicesFeed_data();
    void checksTheServicesFeed();
    void windowAnswersWhileTheFeedIsSlow();

private:
    TestEnvironment m_env;
    ScriptedDialogs m_dialogs;
    // Held by pointer so that a row can stop the service by destroying it. It is null from then
    // until the next init().
    std::unique_ptr<SampleDirectoryServer> m_server;
};

void TestDonationSampleDirectory::initTestCase()
{
    m_dialogs.installAsCurrent();
}

void TestDonationSampleDirectory::init()
{
    // A new server also begins with an empty request list, which lets a row compare the whole list
    // and not a difference.
    m_server = std::make_unique<SampleDirectoryServer>();
    QVERIFY(m_server->listen());
    // Has to follow listen(), and is repeated for each row because every server may have another
    // address.
    qputenv("TUNORA_UPDATE_FEED_URL", (m_server->baseUrl() + u"/tunora/updates.xml"_s).toUtf8());
    QSettings().clear();
    QSettings().sync();
}

void TestDonationSampleDirectory::cleanup()
{
    // Resetting a pointer that is already null does nothing, so this also suits the row that
    // stopped the service itself.
    m_server.reset();
    m_dialogs.clear();
}

void TestDonationSampleDirectory::checksTheServicesFeed_data()
{
    QTest::addColumn<QString>("latest");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<int>("answer");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QStringList>("titles");

    const QString own = Settings::applicationVersion();
    QTest::newRow("same version") << own << false << int(Dialogs::DefaultButton)
                                  << Outcome::UpToDate << QStringList();
    QTest::newRow("other version, yes")
        << own + u".1"_s << false << int(Dialogs::DefaultButton) << Outcome::NewVersionAccepted
        << QStringList{u"A new version of Tunora is available"_s};
    QTest::newRow("other version, no")
        << own + u".1"_s << false << int(Dialogs::AlternateButton) << Outcome::NewVersionDeclined
        << QStringList{u"A new version of Tunora is available"_s};
    QTest::newRow("service stopped") << own << true << int(Dialogs::DefaultButton)
                                        << Outcome::ConnectionError
                                        << QStringList{u"Connection error"_s};
}

void TestDonationSampleDirectory::checksTheServicesFeed()
{
    QFETCH(QString, latest);
    QFETCH(bool, stopped);
    QFETCH(int, answer);
    QFETCH(Outcome, outcome);
    QFETCH(QStringList, titles);

    m_server->setLatestVersion(latest);
    // Comes after setLatestVersion(), which needs the server. The environment keeps the old
    // address, so the controller asks where nothing is listening any more.
    if (stopped)
        m_server.reset();
    m_dialogs.pushAnswer(answer);

    DonationController controller;
    QSignalSpy checked(&controller, &DonationController::updateCheckFinished);
    controller.awakeFromNib();
    QVERIFY(checked.wait(20000));
    QCOMPARE(checked.first().first().value<Outcome>(), outcome);
    QStringList shown;
    for (const ScriptedDialogs::Shown &s : m_dialogs.shown())
        shown.append(s.title);
    QCOMPARE(shown, titles);
    QCOMPARE(m_dialogs.openedUrls(), outcome == Outcome::NewVersionAccepted
                                         ? QList<QUrl>{QUrl(Settings::homePageURL())}
                                         : QList<QUrl>());
    // Skipped when the service was stopped. Otherwise the list must hold this one path exactly
    // once, so a second request or a retry fails the row.
    if (m_server)
        QCOMPARE(m_server->requests(), QStringList{u"/tunora/updates.xml"_s});
}

void TestDonationSampleDirectory::windowAnswersWhileTheFeedIsSlow()
{
    m_server->setLatestVersion(Settings::applicationVersion() + u".1"_s);
    // Long enough for the clicks below to finish before the feed arrives, and well under the 20000
    // ms the final wait allows.
    m_server->setLatency(3000);
    m_dialogs.pushAnswer(Dialogs::AlternateButton);

    DonationController controller;
    QSignalSpy checked(&controller, &DonationController::updateCheckFinished);
    controller.awakeFromNib();
    QWidget *window = controller.window();
    QVERIFY(window->isVisible());
    QTest::mouseClick(window->findChild<QCheckBox *>(u"askSwitch"_s), Qt::LeftButton);
    QTest::mouseClick(window->findChild<QPushButton *>(u"notNowButton"_s), Qt::LeftButton);
    QVERIFY(!window->isVisible());
    // The choice is already stored while the check is still pending.
    QCOMPARE(QSettings().value(u"hideDonation"_s).toInt(), 1);
    // The window was handled while the feed was still on its way.
    QVERIFY(checked.isEmpty());
    QVERIFY(m_dialogs.shown().isEmpty());

    // Closing the window does not cancel the check: it still asks its question afterwards and
    // takes the queued answer.
    QVERIFY(checked.wait(20000));
    QCOMPARE(checked.first().first().value<Outcome>(), Outcome::NewVersionDeclined);
}

QTEST_MAIN(TestDonationSampleDirectory)
#include "tst_donationsampledir.moc"
