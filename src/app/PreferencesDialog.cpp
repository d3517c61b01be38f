/*
 * Shows the kept preferences in a form and writes them back when OK is pressed. The constructor
 * fills the widgets from UserPreferences and RecordingFolderChoice; accept() checks the directory
 * first, then compares each switch with its kept value and emits a signal for those that changed.
 * A new directory is not stored here but handed on through directoryChosen, after the dialog has
 * been accepted.
 */
#include "PreferencesDialog.h"

#include "Dialogs.h"
#include "Localisation.h"
#include "RecordingFolderChoice.h"
#include "UserPreferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using Kind = DirectoryChoice::Kind;
} // namespace

PreferencesDialog::PreferencesDialog(const DirectoryChoice &directory, QWidget *parent)
    : QDialog(parent), m_current(directory), m_folder(new QLineEdit(this)),
      m_notifications(new QCheckBox(L("Show the new song when the window is out of sight"), this)),
      m_titleWatch(new QPushButton(L("Watched Titles..."), this)),
      m_audioOutput(new QComboBox(this)), m_keepTrying(new QCheckBox(L("Keep trying"), this)),
      m_songsNow(new QCheckBox(L("Show the songs playing now"), this)), m_directory(new QComboBox(this)),
      m_address(new QLineEdit(this))
{
    setWindowTitle(L("Preferences"));
    auto *form = new QFormLayout;

    // Filled only through the folder dialog, so nobody can type a path here; the text is also what
    // accept() reads back.
    m_folder->setReadOnly(true);
    m_folder->setText(RecordingFolderChoice::startFolder());
    auto *choose = new QPushButton(L("Choose..."), this);
    choose->setObjectName(QStringLiteral("chooseFolder"));
    connect(choose, &QPushButton::clicked, this, &PreferencesDialog::chooseFolder);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(choose);
    form->addRow(L("Recordings folder:"), folderRow);

    m_notifications->setChecked(UserPreferences::notificationsEnabled());
    form->addRow(L("Notifications:"), m_notifications);

    // Kept as it is edited, as My stations are: outside OK and Cancel.
    m_titleWatch->setToolTip(L("Be told when a station plays a song you look for."));
    connect(m_titleWatch, &QPushButton::clicked, this, &PreferencesDialog::titleWatchRequested);
    auto *watchRow = new QHBoxLayout;
    watchRow->addWidget(m_titleWatch);
    watchRow->addStretch(1);
    form->addRow(L("Title watch:"), watchRow);

    // The shown text is translated, so the value to keep travels as the item's data.
    m_audioOutput->addItem(L("Automatic"), QString());
    for (const QString &output : UserPreferences::audioOutputs())
        m_audioOutput->addItem(output, output);
    // findData() gives -1 for an output that is no longer on the list; max() turns that into 0,
    // which is Automatic.
    m_audioOutput->setCurrentIndex(std::max(0, m_audioOutput->findData(UserPreferences::audioOutput())));
    if (!qEnvironmentVariableIsEmpty("TUNORA_MPLAYER_AO")) {
        // The environment wins; say so rather than offer a choice that does nothing.
        m_audioOutput->setEnabled(false);
        m_audioOutput->setToolTip(L("Set by TUNORA_MPLAYER_AO."));
    }
    form->addRow(L("Audio output:"), m_audioOutput);

    m_keepTrying->setChecked(UserPreferences::keepTrying());
    m_keepTrying->setToolTip(L("Reconnect to a station that dropped for as long as it takes; "
                               "otherwise it is given up after 10 minutes away."));
    form->addRow(L("Dropped station:"), m_keepTrying);

    m_songsNow->setChecked(UserPreferences::showSongsPlayingNow());
    m_songsNow->setToolTip(L("Ask each station on screen for its song, where the directory names none."));
    form->addRow(L("Station lists:"), m_songsNow);

    // The kind is stored with each entry, so the entries can be reordered without changing what a
    // choice means.
    m_directory->addItem(L("Radio Browser"), int(Kind::RadioBrowser));
    m_directory->addItem(L("Icecast Directory"), int(Kind::Icecast));
    m_directory->addItem(L("Sample Directory"), int(Kind::Sample));
    m_directory->addItem(L("Classic Directory at an Address"), int(Kind::Classic));
    m_directory->setCurrentIndex(m_directory->findData(int(directory.kind)));
    // For the other kinds the field starts with the scheme alone, ready to be completed if the
    // user switches to a classic directory.
    m_address->setText(directory.kind == Kind::Classic ? directory.address : QStringLiteral("https://"));
    connect(m_directory, &QComboBox::currentIndexChanged, this, &PreferencesDialog::showAddressWhenClassic);
    form->addRow(L("Directory:"), m_directory);
    form->addRow(QString(), m_address);
    // The current entry was chosen before the signal was connected, so the address field has to be
    // shown or hidden by hand once.
    showAddressWhenClassic();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Bound to this class's accept(), which may decline and leave the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, &PreferencesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PreferencesDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void PreferencesDialog::chooseFolder()
{
    // The folder dialog answers through a callback, by which time this dialog may be gone; the
    // QPointer is null then and the answer is dropped.
    const QPointer<PreferencesDialog> alive(this);
    Dialogs::current().beginFolderSheet(L("Choose the folder for recordings"), m_folder->text(),
                                        [alive](int returnCode, const QString &folder) {
                                            // A cancelled choice leaves the old folder in the
                                            // field. A new one is only shown here and is kept when
                                            // OK is pressed.
                                            if (alive && returnCode == Dialogs::OkCode)
                                                alive->m_folder->setText(folder);
                                        });
}

void PreferencesDialog::showAddressWhenClassic()
{
    // Only hidden, not cleared: an address typed before switching to another kind is there again
    // on the way back.
    m_address->setVisible(Kind(m_directory->currentData().toInt()) == Kind::Classic);
}

std::optional<DirectoryChoice> PreferencesDialog::chosenDirectory() const
{
    const auto kind = Kind(m_directory->currentData().toInt());
    // Text left in the hidden address field does not matter for the other kinds.
    if (kind != Kind::Classic)
        return DirectoryChoice{kind, {}};
    // The text must parse, and parse as a classic directory; one that stands for another kind is
    // refused as well. Surrounding spaces are forgiven.
    const std::optional<DirectoryChoice> choice = DirectoryChoice::parse(m_address->text().trimmed());
    if (!choice || choice->kind != Kind::Classic)
        return std::nullopt;
    return choice;
}

void PreferencesDialog::accept()
{
    // Checked before anything is written, so a refused address leaves the kept preferences as they
    // were.
    const std::optional<DirectoryChoice> directory = chosenDirectory();
    if (!directory) {
        Dialogs::current().runAlertPanel(L("This is not a directory's address."),
                                         L("Give an http or https address, such as https://radio.example.org."));
        return; // the dialog stays for a correction
    }
    // An untouched folder is not remembered, so pressing OK does not by itself turn the start
    // folder into a choice.
    if (m_folder->text() != RecordingFolderChoice::startFolder())
        RecordingFolderChoice::remember(m_folder->text());
    const bool notify = m_notifications->isChecked();
    // Stored before the signal goes out, so a listener that reads the preference already finds the
    // new value. The two switches below keep the same order.
    if (notify != UserPreferences::notificationsEnabled()) {
        UserPreferences::setNotificationsEnabled(notify);
        Q_EMIT notificationsChanged(notify);
    }
    const bool keepTrying = m_keepTrying->isChecked();
    if (keepTrying != UserPreferences::keepTrying()) {
        UserPreferences::setKeepTrying(keepTrying);
        Q_EMIT keepTryingChanged(keepTrying);
    }
    const bool songsNow = m_songsNow->isChecked();
    if (songsNow != UserPreferences::showSongsPlayingNow()) {
        UserPreferences::setShowSongsPlayingNow(songsNow);
        Q_EMIT songsPlayingNowChanged(songsNow);
    }
    // The list is disabled while the environment decides the output; the kept preference then
    // stays as it is.
    if (m_audioOutput->isEnabled())
        UserPreferences::setAudioOutput(m_audioOutput->currentData().toString());
    // The dialog is closed before the new directory is announced, so it is no longer in the way
    // while listeners act on the change.
    QDialog::accept();
    // The address counts too: going from one classic directory to another keeps the kind but is
    // still a change.
    if (directory->kind != m_current.kind || directory->address != m_current.address)
        Q_EMIT directoryChosen(*directory);
}
