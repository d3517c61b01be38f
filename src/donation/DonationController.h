#pragma once

#include "UpdateChecker.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QCheckBox;
class QComboBox;
class QSettings;
class QWidget;
namespace Ui {
class DonationWindow;
}

// The donation window (amount choice, Donate, Not now, home page, and the
// check box that hides the window on later starts) and the update check
// started with it. Create it after the main window, then call awakeFromNib().
class DonationController : public QObject
{
    Q_OBJECT
public:
    explicit DonationController(QObject *parent = nullptr);
    ~DonationController() override;

    // Start-up: starts the update check, then places the window (centred,
    // above all others) and shows it unless the user has hidden it.
    void awakeFromNib();

    // Starts the update check against Settings::updateFeedURL().
    void checkForUpdate();

    // Only where there is a feed or a home page (the directory publishes
    // them, or one was set for the build or the run): with neither, no
    // update check is made at start and the home-page button is hidden.
    void setUpdateCheckEnabled(bool enabled) { m_updateCheckEnabled = enabled; }
    void setHomePageShown(bool shown);

    // Stores the check box as "hideDonation" and allows the window to close.
    // Runs for every way of closing it.
    bool windowShouldClose();

    QWidget *window() const { return donationWindow.get(); }
    // The running update check; null before it starts and after it ends.
    UpdateChecker *updateChecker() const { return m_updateChecker; }

public Q_SLOTS:
    void donate();
    void notnow();
    void gotoweb();

Q_SIGNALS:
    void updateCheckFinished(UpdateChecker::Outcome outcome);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<QWidget> donationWindow;
    std::unique_ptr<Ui::DonationWindow> m_ui;
    QComboBox *donationPopUp = nullptr;
    QCheckBox *askSwitch = nullptr;
    std::unique_ptr<QSettings> prefs;
    QPointer<UpdateChecker> m_updateChecker;
    bool m_updateCheckEnabled = true;
};
