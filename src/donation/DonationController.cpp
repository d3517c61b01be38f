/*
 * Runs the donation window from start-up to closing. awakeFromNib() starts the update check if
 * enabled, places the window and shows it unless a stored setting hides it. Donate, Not now,
 * Escape and Return all end in the window's close(), whose event the filter catches to store the
 * check box. The update check reports later on its own, and an accepted new version opens the home
 * page.
 */
#include "DonationController.h"

#include "DonationAddress.h"
#include "Dialogs.h"
#include "Settings.h"
#include "ui_DonationWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {
const QString kHideDonation = u"hideDonation"_s;
}

DonationController::DonationController(QObject *parent)
    : QObject(parent),
      donationWindow(std::make_unique<QWidget>()),
      m_ui(std::make_unique<Ui::DonationWindow>())
{
    m_ui->setupUi(donationWindow.get());
    // Borrowed pointers: the window owns both widgets, and they go with it.
    donationPopUp = m_ui->donationPopUp;
    askSwitch = m_ui->askSwitch;
    connect(m_ui->donateButton, &QPushButton::clicked, this, &DonationController::donate);
    connect(m_ui->notNowButton, &QPushButton::clicked, this, &DonationController::notnow);
    connect(m_ui->homePageButton, &QPushButton::clicked, this, &DonationController::gotoweb);
    // Escape goes through close() like the buttons, so the check box is stored on this way out
    // too.
    auto *escape = new QShortcut(QKeySequence::Cancel, donationWindow.get());
    connect(escape, &QShortcut::activated, donationWindow.get(), &QWidget::close);
}

DonationController::~DonationController()
{
    // The window goes without a close event, so the filter must not outlive us.
    donationWindow->removeEventFilter(this);
}

void DonationController::setHomePageShown(bool shown)
{
    m_ui->homePageButton->setVisible(shown);
}

// The enabled flag is read here and nowhere else in the class, so setUpdateCheckEnabled() has to
// be called before this.
void DonationController::awakeFromNib()
{
    if (m_updateCheckEnabled)
        checkForUpdate();

    // Sized first, because centring uses the size: a 400 by 300 window on a free area of 1920 by
    // 1040 starting at 0, 0 lands at 760, 370.
    donationWindow->adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        donationWindow->move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                                 donationWindow->size(),
                                                 screen->availableGeometry())
                                 .topLeft());
    // Above every ordinary window, those of other applications included.
    donationWindow->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // In place before the window can be shown, so that no closing by the user escapes the filter.
    donationWindow->installEventFilter(this);
    prefs = std::make_unique<QSettings>();

    // A key never stored reads as 0, so the window appears on a first start.
    if (prefs->value(kHideDonation, 0).toInt() == 0) {
        // Shown only after the stay-on-top flag is set, since changing window flags hides a
        // visible widget.
        donationWindow->show();
        donationWindow->raise();
        donationWindow->activateWindow();
        // Return says "Not now": nothing leaves for the payment site by accident.
        m_ui->notNowButton->setFocus();
    }
}

void DonationController::checkForUpdate()
{
    auto *checker = new UpdateChecker(QUrl(Settings::updateFeedURL()),
                                      Settings::applicationVersion(), this);
    m_updateChecker = checker;
    connect(checker, &UpdateChecker::finished, this, [this, checker](UpdateChecker::Outcome outcome) {
        if (outcome == UpdateChecker::Outcome::NewVersionAccepted)
            gotoweb();
        // Cleared before updateCheckFinished() goes out, so its listeners already see
        // updateChecker() as null. The checker is still emitting its own signal at this point,
        // hence deleteLater() and not delete.
        m_updateChecker = nullptr;
        checker->deleteLater();
        Q_EMIT updateCheckFinished(outcome);
    });
    checker->start();
}

void DonationController::donate()
{
    const QString address = DonationAddress::build(
        Settings::donationBaseURL(), Settings::donationAccount(), donationPopUp->currentIndex());
    Dialogs::current().openUrl(QUrl(address));
    donationWindow->close();
}

void DonationController::notnow()
{
    donationWindow->close();
}

void DonationController::gotoweb()
{
    Dialogs::current().openUrl(QUrl(Settings::homePageURL()));
}

// Makes prefs itself if need be, as it is public and may be called before awakeFromNib(). sync()
// writes the choice out at once instead of leaving it for a later turn of the event loop.
bool DonationController::windowShouldClose()
{
    if (!prefs)
        prefs = std::make_unique<QSettings>();
    prefs->setValue(kHideDonation, askSwitch->isChecked() ? 1 : 0);
    prefs->sync();
    return true;
}

bool DonationController::eventFilter(QObject *watched, QEvent *event)
{
    // A Return that no focused button took is the default answer, as in a dialog.
    if (watched == donationWindow.get() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // close() delivers its event at once, so this filter is entered again for the Close
            // event, and stores the check box, before notnow() returns. Returning true then keeps
            // the key from going any further.
            notnow();
            return true;
        }
    }
    if (watched == donationWindow.get() && event->type() == QEvent::Close) {
        if (!windowShouldClose()) {
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
