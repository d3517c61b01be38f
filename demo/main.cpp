// tunora-tour: starts Tunora exactly as the program does, then walks through
// it with dialogs that answer by themselves, saving screenshots on the way.
#include "ApplicationShell.h"
#include "ApplicationStart.h"
#include "Tour.h"
#include "TourDialogs.h"
#include "TourOutput.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The tour's own settings, My stations, history, caches, music folder and
// temporary files, so it neither reads nor changes the user's (a hidden
// donation window, a saved window layout, stations kept) and leaves nothing
// behind.
bool isolateUserFolders(const QString &root)
{
    const QString config = root + u"/config"_s;
    const QString data = root + u"/data"_s;
    const QString cache = root + u"/cache"_s;
    const QString temporary = root + u"/tmp"_s;
    for (const QString &folder : QStringList{config, data, cache, root + u"/Music"_s, temporary}) {
        if (!QDir().mkpath(folder))
            return false;
    }
    QFile userDirs(config + u"/user-dirs.dirs"_s);
    if (!userDirs.open(QIODevice::WriteOnly))
        return false;
    userDirs.write("XDG_MUSIC_DIR=\"" + QFile::encodeName(root) + "/Music\"\n");
    userDirs.close();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
    qputenv("TMPDIR", QFile::encodeName(temporary));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir work(QDir::tempPath() + u"/tunora-tour-XXXXXX"_s);
    if (!work.isValid() || !isolateUserFolders(work.path())) {
        TourOutput::failure(u"cannot make a working folder in %1"_s.arg(QDir::tempPath()));
        return 1;
    }
    // Nothing to hear on a server; a caller may still choose an output.
    if (qEnvironmentVariableIsEmpty("TUNORA_MPLAYER_AO"))
        qputenv("TUNORA_MPLAYER_AO", "null");

    // The program's own start-up.
    QApplication app(argc, argv);
    ApplicationStart::setUp();

    QCommandLineParser parser;
    parser.setApplicationDescription(u"A scripted tour of Tunora that saves screenshots."_s);
    parser.addHelpOption();
    const QCommandLineOption screenshotsOption(u"screenshots"_s,
                                               u"Folder for the screenshots (default: screenshots)."_s,
                                               u"DIR"_s, u"screenshots"_s);
    parser.addOption(screenshotsOption);
    parser.process(app);
    const QString screenshots = QDir(parser.value(screenshotsOption)).absolutePath();
    if (!QDir().mkpath(screenshots)) {
        TourOutput::failure(u"cannot make the screenshot folder %1"_s.arg(screenshots));
        return 2;
    }
    const QString recordings = work.path() + u"/recordings"_s;
    QDir().mkpath(recordings);

    TourOutput::line(u"Tunora tour on the \"%1\" display; screenshots go to %2."_s
                         .arg(QApplication::platformName(), screenshots));
    TourOutput::line(u"Settings, My stations, history, caches, music folder, temporary files and recordings live in %1 and are removed at the end."_s
                         .arg(work.path()));

    TourDialogs dialogs(recordings); // outlives the shell it answers for
    int status = 1;
    {
        ApplicationShell shell;
        dialogs.installAsCurrent();
        shell.start();
        Tour tour(shell, dialogs, screenshots, recordings);
        status = tour.run();
    }
    return status;
}
