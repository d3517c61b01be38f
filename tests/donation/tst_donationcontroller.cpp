/*
 * Drives a DonationController through its real widgets and checks window visibility, stored
 * settings and opened URLs, with a loopback server playing the update feed and scripted dialogs
 * recording alerts and links. The server, the dialogs and the feed address are set up once, while
 * the feed reply and the settings are reset before every data row. The controller finds the feed
 * through an environment variable, which is shared by the whole process, so a test that changes it
 * has to put it back. Tests that want a settled window go through startController(), which waits
 * for the update check; the others watch the check themselves.
 */
#include "DonationController.h"
#include "LoopbackHttpServer.h"
#include "ScriptedDialogs.h"
#include "Settings.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace Qt::StringLiterals;
using Outcome = UpdateChecker::Outcome;

namespace {

const QString kFeedPath = u"/tunora/updates.xml"_s;

// The version is pasted in without XML escaping, so it must not contain characters such as & or <.
QByteArray feedNaming(const QString &latest)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
           "\t<key>latest</key>\n\t<string>" + latest.toUtf8() + "</string>\n</dict>\n</plist>\n";
}

enum class CloseBy { CloseButton, Donate, NotNow, EscapeKey, ReturnKey };

// What the settings file on disk says, read past any in-process cache.
QByteArray settingsOnDisk()
{
    // If the file cannot be opened the result is empty, so a contains() check on it fails instead
    // of passing by accident.
    QFile file(QSettings().fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Lets CloseBy travel through the closeBy test column. The macro specializes a Qt template, so it
// has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(CloseBy)

class TestDonationController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void shownOnlyWhileHideDonationIsZero_data();
    void shownOnlyWhileHideDonationIsZero();
    void closingStoresTheCheckBox_data();
    void closingStoresTheCheckBox();
    void windowIsCentredAndStaysOnTop();
    void tabGoesLeftToRight();
    void donateOpensThePaymentPage_data();
    void donateOpensThePaymentPage();
    void homePageButtonOpensTheHomePage();
    void updateCheckAtStart_data();
    void updateCheckAtStart();
    void windowAnswersWhileTheFeedIsSilent();

private:
    // Starts a controller as the application does, and waits for its update check.
    std::unique_ptr<DonationController> startController();
    // Searches all descendants of the window by object name and type. The result is null if either
    // does not match, so a widget renamed in the window has to be renamed in these tests too.
    template <typename T> T *widget(DonationController &c, const char *name)
    {
        return c.window()->findChild<T *>(QLatin1StringView(name));
    }

    // Declared first, so it is constructed before the dialogs and the server and destroyed after
    // them.
    TestEnvironment m_env;
    ScriptedDialogs m_dialogs;
    LoopbackHttpServer m_server;
};

void TestDonationController::initTestCase()
{
    m_dialogs.installAsCurrent();
    QVERIFY(m_server.listen());
    // Set once for the run; updateCheckAtStart() overrides it for a single start and then restores
    // this value.
    qputenv("TUNORA_UPDATE_FEED_URL", m_server.url(kFeedPath).toEncoded());
}

void TestDonationController::init()
{
    // By default the feed names our own version, so the check shows nothing.
    m_server.setReply(kFeedPath, 200, feedNaming(Settings::applicationVersion()));
    // A hideDonation value left by the previous row would keep the next window hidden. The sync()
    // writes the emptied settings out, so settingsOnDisk() does not find an old value either.
    QSettings().clear();
    QSettings().sync();
}

void TestDonationController::cleanup()
{
    m_dialogs.clear();
}

std::unique_ptr<DonationController> TestDonationController::startController()
{
    auto controller = std::make_unique<DonationController>();
    // The spy has to be connected before awakeFromNib() starts the check, or an early signal would
    // be missed.
    QSignalSpy checked(controller.get(), &DonationController::updateCheckFinished);
    controller->awakeFromNib();
    // A timeout only warns, because QVERIFY expands to a plain return, which does not compile in a
    // function that returns a value. The caller still gets its controller and fails, if at all, on
    // its own checks.
    if (!checked.wait(20000))
        qWarning("update check did not finish");
    return controller;
}

void TestDonationController::shownOnlyWhileHideDonationIsZero_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("shown");

    // An invalid QVariant marks the row in which the key is not written at all.
    QTest::newRow("absent") << QVariant() << true;
    QTest::newRow("0") << QVariant(0) << true;
    QTest::newRow("1") << QVariant(1) << false;
    QTest::newRow("7") << QVariant(7) << false;
    // QVariant converts this text to the integer 0, so the window is expected just as for a stored
    // 0.
    QTest::newRow("not a number") << QVariant(u"yes"_s) << true;
}

void TestDonationController::shownOnlyWhileHideDonationIsZero()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, shown);

    if (stored.isValid())
        QSettings().setValue(u"hideDonation"_s, stored);
    // The server is shared by all the tests, so only the difference in its count says anything
    // about this start.
    const int requestsBefore = m_server.requestCount();
    auto controller = startController();
    QCOMPARE(controller->window()->isVisible(), shown);
    // The update check runs either way.
    QCOMPARE(m_server.requestCount(), requestsBefore + 1);
}

void TestDonationController::closingStoresTheCheckBox_data()
{
    QTest::addColumn<CloseBy>("closeBy");
    QTest::addColumn<bool>("ticked");

    QTest::newRow("close button, ticked") << CloseBy::CloseButton << true;
    QTest::newRow("close button, unticked") << CloseBy::CloseButton << false;
    QTest::newRow("Donate, ticked") << CloseBy::Donate << true;
    QTest::newRow("Donate, unticked") << CloseBy::Donate << false;
    QTest::newRow("Not now, ticked") << CloseBy::NotNow << true;
    QTest::newRow("Not now, unticked") << CloseBy::NotNow << false;
    QTest::newRow("Escape, ticked") << CloseBy::EscapeKey << true;
    // Return says "Not now", never "Donate".
    QTest::newRow("Return, unticked") << CloseBy::ReturnKey << false;
}

void TestDonationController::closingStoresTheCheckBox()
{
    QFETCH(CloseBy, closeBy);
    QFETCH(bool, ticked);

    {
        // The controller lives only in this block. It is gone before the second start below, which
        // therefore depends on what was stored and not on a living object.
        auto controller = startController();
        QWidget *window = controller->window();
        QVERIFY(window->isVisible());
        auto *askSwitch = widget<QCheckBox>(*controller, "askSwitch");
        // The first click ticks the box and the second one unticks it again, so the unticked rows
        // also go through a change of state. They would catch a stored 1 left over from the first
        // click.
        QTest::mouseClick(askSwitch, Qt::LeftButton);
        if (!ticked) // changed the user's mind
            QTest::mouseClick(askSwitch, Qt::LeftButton);
        QCOMPARE(askSwitch->isChecked(), ticked);

        switch (closeBy) {
        case CloseBy::CloseButton:
            // Closing the QWindow takes the route of the title bar button, not that of a button
            // inside the window. The call returns false if the close is refused.
            QVERIFY(window->windowHandle()->close());
            break;
        case CloseBy::Donate:
            QTest::mouseClick(widget<QPushButton>(*controller, "donateButton"), Qt::LeftButton);
            break;
        case CloseBy::NotNow:
            QTest::mouseClick(widget<QPushButton>(*controller, "notNowButton"), Qt::LeftButton);
            break;
        case CloseBy::EscapeKey:
        case CloseBy::ReturnKey:
            window->activateWindow();
            // There is no focus widget until the window is active, and the key press below is sent
            // to that widget.
            QVERIFY(QTest::qWaitForWindowActive(window));
            // The key goes to whichever widget has the focus after start, as it would for a user
            // who has not clicked anything yet.
            QTest::keyClick(QApplication::focusWidget(),
                            closeBy == CloseBy::EscapeKey ? Qt::Key_Escape : Qt::Key_Return);
            break;
        }
        QVERIFY(!window->isVisible());
        // Only Donate may open a page; for the other four ways of closing, the list has to stay
        // empty.
        QCOMPARE(m_dialogs.openedUrls().size(), closeBy == CloseBy::Donate ? 1 : 0);
        // Written to disk at once, not when the settings object goes.
        QVERIFY(settingsOnDisk().contains(ticked ? "hideDonation=1" : "hideDonation=0"));
    }

    // Checks the whole round trip: a ticked box stores 1 and the next window stays hidden, an
    // unticked one stores 0 and the window comes back.
    QCOMPARE(QSettings().value(u"hideDonation"_s).toInt(), ticked ? 1 : 0);
    auto nextStart = startController();
    QCOMPARE(nextStart->window()->isVisible(), !ticked);
}

void TestDonationController::windowIsCentredAndStaysOnTop()
{
    auto controller = startController();
    QWidget *window = controller->window();
    QVERIFY(window->isWindow());
    QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The available geometry leaves out areas such as task bars, so the centre meant here can
    // differ from that of the full screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Centred to within the thickness of the window frame.
    const QPoint offset = window->frameGeometry().center() - screen.center();
    const QSize frame = window->frameGeometry().size() - window->size();
    // The frame size is what the frame adds to both sides together. If it adds 8 pixels to the
    // width, an offset of up to 8 / 2 + 1 = 5 is accepted; the extra pixel absorbs integer
    // rounding.
    QVERIFY2(qAbs(offset.x()) <= frame.width() / 2 + 1 && qAbs(offset.y()) <= frame.height() / 2 + 1,
             qPrintable(u"off centre by %1,%2"_s.arg(offset.x()).arg(offset.y())));
}

void TestDonationController::tabGoesLeftToRight()
{
    auto controller = startController();
    QStringList order;
    QWidget *w = widget<QWidget>(*controller, "donationPopUp");
    // The focus chain is a ring without an end, so the walk stops after five names. It starts at
    // donationPopUp, which makes that the first name expected.
    for (int i = 0; i < 5; ++i, w = w->nextInFocusChain()) {
        // The chain also holds widgets that cannot take the focus; Tab passes over them, and so
        // does this loop.
        while (w->focusPolicy() == Qt::NoFocus)
            w = w->nextInFocusChain();
        order.append(w->objectName());
    }
    QCOMPARE(order, (QStringList{u"donationPopUp"_s, u"askSwitch"_s, u"homePageButton"_s,
                                 u"notNowButton"_s, u"donateButton"_s}));
}

void TestDonationController::donateOpensThePaymentPage_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("amountPart");

    // Index 2 is the third entry, so 15 euros here matches the row for index 2 in the address
    // test.
    QTest::newRow("15 euros") << 2 << u"&amount=15"_s;
    QTest::newRow("other amount") << 5 << QString();
    QTest::newRow("no selection") << -1 << QString();
}

void TestDonationController::donateOpensThePaymentPage()
{
    QFETCH(int, index);
    QFETCH(QString, amountPart);

    auto controller = startController();
    auto *popUp = widget<QComboBox>(*controller, "donationPopUp");
    // Six entries give the indexes 0 to 5, with the entry for another amount last.
    QCOMPARE(popUp->count(), 6);
    // An index of -1 clears the selection of a QComboBox, which is how the last row gets its
    // state.
    popUp->setCurrentIndex(index);
    QTest::mouseClick(widget<QPushButton>(*controller, "donateButton"), Qt::LeftButton);

    QCOMPARE(m_dialogs.openedUrls().size(), 1);
    // Base URL and account are taken from Settings, so this checks that the controller passes
    // those on, while the fixed parameters are spelled out.
    QCOMPARE(m_dialogs.openedUrls().first().toString(),
             Settings::donationBaseURL() + u"/xclick/business="_s + Settings::donationAccount()
                 + u"&item_name=Tunora&no_note=1&tax=0&currency_code=EUR&lc=US"_s + amountPart);
    QVERIFY(!controller->window()->isVisible());
}

void TestDonationController::homePageButtonOpensTheHomePage()
{
    auto controller = startController();
    QTest::mouseClick(widget<QPushButton>(*controller, "homePageButton"), Qt::LeftButton);
    QCOMPARE(m_dialogs.openedUrls(), QList<QUrl>{QUrl(Settings::homePageURL())});
    // Unlike Donate, this button leaves the window open.
    QVERIFY(controller->window()->isVisible());
}

void TestDonationController::updateCheckAtStart_data()
{
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<QString>("latest");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<int>("answer");
    QTest::addColumn<Outcome>("outcome");

    const QString own = Settings::applicationVersion();
    const int yes = Dialogs::DefaultButton;
    const int no = Dialogs::AlternateButton;
    QTest::newRow("same version") << true << own << false << yes << Outcome::UpToDate;
    QTest::newRow("newer, yes") << true << u"99.0"_s << false << yes << Outcome::NewVersionAccepted;
    // Any version that differs is offered, an older one included: a declined outcome is only
    // possible if the question was asked. The literals 99.0 and 0.1 therefore only have to differ
    // from the application's own version.
    QTest::newRow("older, no") << true << u"0.1"_s << false << no << Outcome::NewVersionDeclined;
    QTest::newRow("newer, window hidden")
        << true << u"99.0"_s << true << yes << Outcome::NewVersionAccepted;
    QTest::newRow("unreachable") << false << own << false << yes << Outcome::ConnectionError;
}

void TestDonationController::updateCheckAtStart()
{
    QFETCH(bool, reachable);
    QFETCH(QString, latest);
    QFETCH(bool, hidden);
    QFETCH(int, answer);
    QFETCH(Outcome, outcome);

    m_server.setReply(kFeedPath, 200, feedNaming(latest));
    if (!reachable)
        qputenv("TUNORA_UPDATE_FEED_URL",
                "http://127.0.0.1:" + QByteArray::number(LoopbackHttpServer::closedPort())
                    + kFeedPath.toLatin1());
    QSettings().setValue(u"hideDonation"_s, hidden ? 1 : 0);
    m_dialogs.pushAnswer(answer);

    // Created here and not by startController(), because the outcome is an argument of the signal
    // and has to be read from the spy.
    DonationController controller;
    QSignalSpy checked(&controller, &DonationController::updateCheckFinished);
    controller.awakeFromNib();
    // Restored before the first check that could leave the function, so a failing row does not
    // pass the closed port on to later tests. The unreachable row relies on the address having
    // been read during awakeFromNib().
    qputenv("TUNORA_UPDATE_FEED_URL", m_server.url(kFeedPath).toEncoded());
    QVERIFY(checked.wait(20000));
    QCOMPARE(checked.first().first().value<Outcome>(), outcome);

    // Accepted and declined share one title, since the same question comes before both; they are
    // told apart by the outcome and the opened URLs.
    const QStringList expectedTitles = outcome == Outcome::UpToDate ? QStringList()
        : outcome == Outcome::ConnectionError
        ? QStringList{u"Connection error"_s}
        : QStringList{u"A new version of Tunora is available"_s};
    QStringList titles;
    for (const ScriptedDialogs::Shown &s : m_dialogs.shown())
        titles.append(s.title);
    QCOMPARE(titles, expectedTitles);
    const QList<QUrl> expectedUrls = outcome == Outcome::NewVersionAccepted
        ? QList<QUrl>{QUrl(Settings::homePageURL())} : QList<QUrl>();
    QCOMPARE(m_dialogs.openedUrls(), expectedUrls);
    // Visibility depends on hideDonation alone, whatever the check found.
    QCOMPARE(controller.window()->isVisible(), !hidden);
}

void TestDonationController::windowAnswersWhileTheFeedIsSilent()
{
    LoopbackHttpServer::Reply silent;
    silent.neverAnswer = true;
    m_server.setReply(kFeedPath, silent);
    // Connected before the controller starts, so the request cannot slip past unseen.
    QSignalSpy requested(&m_server, &LoopbackHttpServer::requested);

    {
        DonationController controller;
        controller.awakeFromNib();
        QVERIFY(controller.window()->isVisible());
        QVERIFY(requested.wait(20000)); // the feed is asked, and holds the answer back
        QVERIFY(controller.updateChecker());

        QTest::mouseClick(widget<QCheckBox>(controller, "askSwitch"), Qt::LeftButton);
        QTest::mouseClick(widget<QPushButton>(controller, "notNowButton"), Qt::LeftButton);
        QVERIFY(!controller.window()->isVisible());
        QVERIFY(settingsOnDisk().contains("hideDonation=1"));
        QVERIFY(controller.updateChecker()); // still waiting
    }
    // Quitting with the check under way shows nothing.
    QCoreApplication::processEvents();
    // One pass of the event loop has run since the controller was destroyed with its request
    // pending, so a leftover queued event had its chance to raise an alert.
    QVERIFY(m_dialogs.shown().isEmpty());
}

// Creates the QApplication before the test object, so the members of the class are constructed
// with the application already in place.
QTEST_MAIN(TestDonationController)
#include "tst_donationcontroller.moc"
