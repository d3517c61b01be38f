/*
 * Drives the preferences dialog through its widgets and compares what is stored and signalled once
 * it closes. Each test builds a dialog whose directory in use is the sample one, changes some
 * widgets and calls accept() or reject() itself, so the dialog is never shown. The stored settings
 * outlive a dialog and are shared by the tests, which is why they are cleared before each one.
 * Folder choices and messages go through the scripted dialogs, which must be given their answer
 * before the click that asks for it.
 */
#include "PreferencesDialog.h"
#include "RecordingFolderChoice.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "UserPreferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestPreferences : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void okKeepsWhatWasChosen();
    void cancelKeepsNothing();
    void directoryChoice_data();
    void directoryChoice();
    void environmentAudioOutputWins();

private:
    TestEnvironment m_env; // a home of its own: the settings are kept there
    ScriptedDialogs m_dialogs;
    QTemporaryDir m_folder;
};

// Qt Test runs this before each test function and again before each data row, so no row sees the
// settings or the messages of the one before.
void TestPreferences::init()
{
    QSettings().clear();
    m_dialogs.clear();
    m_dialogs.installAsCurrent();
    // A value from the caller's shell, or left by a test that stopped at a failed check, would
    // override the stored audio output.
    qunsetenv("TUNORA_MPLAYER_AO");
}

void TestPreferences::okKeepsWhatWasChosen()
{
    QVERIFY(UserPreferences::notificationsEnabled()); // on unless turned off
    PreferencesDialog dialog({DirectoryChoice::Kind::Sample, {}});
    // A spy records only what is emitted after it is made, so all three come before the first
    // change.
    QSignalSpy notifications(&dialog, &PreferencesDialog::notificationsChanged);
    QSignalSpy keepTrying(&dialog, &PreferencesDialog::keepTryingChanged);
    QSignalSpy directory(&dialog, &PreferencesDialog::directoryChosen);
    m_dialogs.setNextFolder(m_folder.path());
    QTest::mouseClick(dialog.findChild<QPushButton *>(u"chooseFolder"_s), Qt::LeftButton);
    QTRY_COMPARE(dialog.folderField()->text(), m_folder.path()); // the sheet answers later
    dialog.notificationsBox()->setChecked(false);
    QVERIFY(!dialog.keepTryingBox()->isChecked()); // given up after a while unless asked
    dialog.keepTryingBox()->setChecked(true);
    // findText() gives -1 for a driver not in the list, which would select nothing and fail the
    // comparison with "alsa" below.
    dialog.audioOutputBox()->setCurrentIndex(dialog.audioOutputBox()->findText(u"alsa"_s));
    dialog.accept();

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(RecordingFolderChoice::startFolder(), m_folder.path());
    QVERIFY(!UserPreferences::notificationsEnabled());
    QCOMPARE(notifications.size(), 1);
    // The first emission's first argument: the new state, off.
    QCOMPARE(notifications.at(0).at(0).toBool(), false);
    QCOMPARE(UserPreferences::audioOutput(), u"alsa"_s);
    QVERIFY(UserPreferences::keepTrying());
    QCOMPARE(keepTrying.size(), 1);
    QCOMPARE(directory.size(), 0); // unchanged
    // The next time the dialog shows what was kept.
    PreferencesDialog again({DirectoryChoice::Kind::Sample, {}});
    QCOMPARE(again.folderField()->text(), m_folder.path());
    QVERIFY(!again.notificationsBox()->isChecked());
    QVERIFY(again.keepTryingBox()->isChecked());
    QCOMPARE(again.audioOutputBox()->currentText(), u"alsa"_s);
}

void TestPreferences::cancelKeepsNothing()
{
    PreferencesDialog dialog({DirectoryChoice::Kind::Sample, {}});
    dialog.notificationsBox()->setChecked(false);
    dialog.keepTryingBox()->setChecked(true);
    dialog.audioOutputBox()->setCurrentIndex(dialog.audioOutputBox()->findText(u"null"_s));
    dialog.reject();
    QVERIFY(UserPreferences::notificationsEnabled());
    QVERIFY(!UserPreferences::keepTrying());
    // Empty stands for no driver chosen, the state init() leaves.
    QCOMPARE(UserPreferences::audioOutput(), QString());
}

void TestPreferences::directoryChoice_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("chosen"); // empty: no choice handed on
    QTest::newRow("another directory") << int(DirectoryChoice::Kind::RadioBrowser) << QString() << true
                                       << u"radio-browser"_s;
    QTest::newRow("the same one") << int(DirectoryChoice::Kind::Sample) << QString() << true << QString();
    // The blanks around the address are there on purpose: the choice handed on must come without
    // them.
    QTest::newRow("classic at an address") << int(DirectoryChoice::Kind::Classic) << u" https://radio.example.org "_s
                                           << true << u"https://radio.example.org"_s;
    QTest::newRow("not an address: the dialog stays")
        << int(DirectoryChoice::Kind::Classic) << u"file:///etc"_s << false << QString();
}

void TestPreferences::directoryChoice()
{
    QFETCH(int, kind);
    QFETCH(QString, address);
    QFETCH(bool, accepted);
    QFETCH(QString, chosen);
    PreferencesDialog dialog({DirectoryChoice::Kind::Sample, {}});
    QSignalSpy directory(&dialog, &PreferencesDialog::directoryChosen);
    dialog.directoryBox()->setCurrentIndex(dialog.directoryBox()->findData(kind));
    // isVisible() would be false for every field of a dialog not on screen; isVisibleTo() tells
    // whether the field would show with it.
    QCOMPARE(dialog.addressField()->isVisibleTo(&dialog), kind == int(DirectoryChoice::Kind::Classic));
    dialog.addressField()->setText(address);
    dialog.accept();
    // A refused accept() leaves the result at its initial 0, which is Rejected.
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    // A refusal shows exactly one message, an accepted choice none.
    QCOMPARE(m_dialogs.shown().size(), accepted ? 0 : 1);
    QCOMPARE(directory.size(), chosen.isEmpty() ? 0 : 1);
    if (!chosen.isEmpty())
        QCOMPARE(directory.at(0).at(0).value<DirectoryChoice>().toString(), chosen);
}

void TestPreferences::environmentAudioOutputWins()
{
    UserPreferences::setAudioOutput(u"pulse"_s);
    qputenv("TUNORA_MPLAYER_AO", "null");
    PreferencesDialog dialog({DirectoryChoice::Kind::Sample, {}});
    QVERIFY(!dialog.audioOutputBox()->isEnabled());
    dialog.accept();
    // Accepting with the box disabled must not write the environment's "null" over the stored
    // "pulse".
    QCOMPARE(UserPreferences::audioOutput(), u"pulse"_s);
    QCOMPARE(UserPreferences::effectiveAudioOutput(), u"null"_s);
    // Only a known driver is ever kept: the setting becomes a player option.
    UserPreferences::setAudioOutput(u"pcm:file=/tmp/x"_s);
    // The refused value does not leave "pulse" behind either: the setting reads back empty.
    QCOMPARE(UserPreferences::audioOutput(), QString());
    qunsetenv("TUNORA_MPLAYER_AO");
}

QTEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
