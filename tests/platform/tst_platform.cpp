/*
 * Checks the platform services one by one: finding resources, settings with environment overrides,
 * text lookup, SIGTERM as a Qt signal, and scripted dialogs. Environment variables and the current
 * dialogs belong to the whole process, so what one test sets can reach the next. The signal and
 * folder sheet tests need the event loop, because their results arrive after the call that causes
 * them.
 */
#include "Localisation.h"
#include "Resources.h"
#include "ScriptedDialogs.h"
#include "Settings.h"
#include "TerminationSignal.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;

class TestPlatform : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void resourcesComeFromTheResourceFolder();
    void settingsTakeEnvironmentOverrides();
    void localisationFallsBackToEnglish();
    void sigtermBecomesAQuitRequest();
    void scriptedDialogsAnswerAsTold();
};

void TestPlatform::resourcesComeFromTheResourceFolder()
{
    QTemporaryDir dir;
    // An empty file will do: the lookup goes by name and does not ask for content or execute
    // permission.
    QFile launcher(dir.filePath(u"mplayer"_s));
    QVERIFY(launcher.open(QIODevice::WriteOnly));
    launcher.close();
    const QByteArray saved = qgetenv("TUNORA_RESOURCES");
    qputenv("TUNORA_RESOURCES", QFile::encodeName(dir.path()));
    QCOMPARE(Resources::pathForResource(u"mplayer"_s), dir.filePath(u"mplayer"_s));
    QVERIFY(Resources::pathForResource(u"streamripper"_s).isEmpty());
    QVERIFY(Resources::pathForResource(u"../mplayer"_s).isEmpty());
    qputenv("TUNORA_RESOURCES", saved);
}

void TestPlatform::settingsTakeEnvironmentOverrides()
{
    qputenv("TUNORA_DIRECTORY_URL", "http://127.0.0.1:9/");
    // The slash at the end is dropped, so paths that begin with "/" can be appended.
    QCOMPARE(Settings::directoryBaseURL(), u"http://127.0.0.1:9"_s);
    qunsetenv("TUNORA_DIRECTORY_URL");
    // The variable is gone by now, so the stored value is the one read back.
    Settings::setDirectoryBaseURL(u"http://127.0.0.1:10"_s);
    QCOMPARE(Settings::directoryBaseURL(), u"http://127.0.0.1:10"_s);
    qputenv("TUNORA_UPDATE_FEED_URL", "http://127.0.0.1:11/tunora/updates.xml");
    QCOMPARE(Settings::updateFeedURL(), u"http://127.0.0.1:11/tunora/updates.xml"_s);
    qunsetenv("TUNORA_UPDATE_FEED_URL");
    QVERIFY(Settings::updateFeedURL().endsWith(u"/tunora/updates.xml"_s));
    QVERIFY(Settings::homePageURL().endsWith(u"/tunora/"_s));
    QVERIFY(!Settings::applicationVersion().isEmpty());
}

void TestPlatform::localisationFallsBackToEnglish()
{
    // A text without a translation comes back as its own key.
    QCOMPARE(L("Player error."), u"Player error."_s);
}

void TestPlatform::sigtermBecomesAQuitRequest()
{
    TerminationSignal *signal = TerminationSignal::install(this);
    QVERIFY(signal);
    QSignalSpy requested(signal, &TerminationSignal::terminationRequested);
    ::raise(SIGTERM);
    // wait() counts only signals that arrive after it is called, so the request must come through
    // the event loop and not from inside raise().
    QVERIFY(requested.wait(5000));
    QCOMPARE(requested.count(), 1);
    signal_handler(SIGINT); // other signals are ignored
    QVERIFY(!requested.wait(200));
}

void TestPlatform::scriptedDialogsAnswerAsTold()
{
    ScriptedDialogs dialogs;
    dialogs.installAsCurrent();
    // One answer serves one panel: the first takes it, and the second, with none left, gets the
    // default button.
    dialogs.pushAnswer(Dialogs::AlternateButton);
    QCOMPARE(Dialogs::current().runAlertPanel(u"T"_s, u"M"_s, u"Quit"_s, u"Cancel"_s, {}),
             Dialogs::AlternateButton);
    QCOMPARE(Dialogs::current().runCriticalAlertPanel(u"T2"_s, u"M2"_s, {}, {}, {}),
             Dialogs::DefaultButton);
    dialogs.setNextFolder(u"/music"_s);
    // A value no dialog result here uses, so it shows whether the callback has run.
    int code = -5;
    QString folder;
    Dialogs::current().beginFolderSheet(u"For recordings"_s, u"/start"_s, [&](int c, const QString &f) {
        code = c;
        folder = f;
    });
    QCOMPARE(code, -5); // a sheet ends later
    // The callback writes to local variables by reference, so the test has to stay here until it
    // has run.
    QTRY_COMPARE(code, Dialogs::OkCode);
    QCOMPARE(folder, u"/music"_s);
    // Two panels and the folder sheet, in the order they were shown.
    QCOMPARE(dialogs.shown().size(), 3);
    QCOMPARE(dialogs.shown().at(0).alternateButton, u"Cancel"_s);
}

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
