#pragma once

#include "DirectoryChoice.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Edit → Preferences: the recordings folder offered first, song
// notifications, the watched titles (a window of their own), the player's
// audio output, how long a dropped station is waited for, whether the lists
// show the songs playing now, and the directory. OK keeps them; the
// directory, when changed, is handed on for the window to switch.
class PreferencesDialog : public QDialog
{
    Q_OBJECT
public:
    PreferencesDialog(const DirectoryChoice &directory, QWidget *parent = nullptr);

    // The fields, for the dialog's own use and for tests.
    QLineEdit *folderField() const { return m_folder; }
    QCheckBox *notificationsBox() const { return m_notifications; }
    QComboBox *audioOutputBox() const { return m_audioOutput; }
    QCheckBox *keepTryingBox() const { return m_keepTrying; }
    QCheckBox *songsPlayingNowBox() const { return m_songsNow; }
    QComboBox *directoryBox() const { return m_directory; }
    QPushButton *titleWatchButton() const { return m_titleWatch; }
    QLineEdit *addressField() const { return m_address; }

    void accept() override;

Q_SIGNALS:
    void directoryChosen(const DirectoryChoice &choice);
    void notificationsChanged(bool enabled);
    void keepTryingChanged(bool on);
    void songsPlayingNowChanged(bool on);
    // "Watched Titles..." was pressed: the title watch window is wanted.
    void titleWatchRequested();

private:
    void chooseFolder();
    void showAddressWhenClassic();
    std::optional<DirectoryChoice> chosenDirectory() const;

    DirectoryChoice m_current;
    QLineEdit *m_folder;
    QCheckBox *m_notifications;
    QPushButton *m_titleWatch;
    QComboBox *m_audioOutput;
    QCheckBox *m_keepTrying;
    QCheckBox *m_songsNow;
    QComboBox *m_directory;
    QLineEdit *m_address;
};
