// The program as main() builds it, recording and playing: starts the
// application on the classic directory at BASE, plays ADDRESS and records
// it into FOLDER (the folder answered by scripted dialogs; HLS when MODE is
// "hls"), prints "recording PID" once the recording program has written
// some audio, then runs until it is ended. At its end it prints a
// "dialog TITLE" line for every dialog shown since.
// Usage: shell-recording-helper MODE BASE ADDRESS FOLDER
#include "ApplicationShell.h"
#include "ApplicationStart.h"
#include "FfmpegRecording.h"
#include "Recording.h"
#include "ScriptedDialogs.h"
#include "StreamAddress.h"
#include "StreamRecorder.h"
#include "Streamripper.h"
#include "TNTaskWrapper.h"
#include "TunoraController.h"

#include <QApplication>
#include <QProcess>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kAudioBeforeAnnounced = 16 * 1024;

qint64 processIdOf(Recording *recording)
{
    TNTaskWrapper *wrapper = nullptr;
    if (auto *ripper = qobject_cast<Streamripper *>(recording))
        wrapper = ripper->ripper();
    else if (auto *ffmpeg = qobject_cast<FfmpegRecording *>(recording))
        wrapper = ffmpeg->recorder();
    return wrapper && wrapper->task() ? wrapper->task()->processId() : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ApplicationStart::setUp();
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 5)
        return 2;
    const bool hls = args.at(1) == u"hls"_s;
    const QString address = args.at(3);

    ApplicationShell shell;
    ScriptedDialogs dialogs;
    dialogs.installAsCurrent();
    dialogs.setNextFolder(args.at(4));
    shell.start({DirectoryChoice::Kind::Classic, args.at(2)});
    shell.controller()->playAddress(address);
    shell.recorder()->recordAddress(StreamAddress{QUrl(address), hls, QString()}, u"Helper station"_s);

    QTimer watch;
    watch.setInterval(200);
    QObject::connect(&watch, &QTimer::timeout, &app, [&] {
        const std::vector<Recording *> recordings = shell.recorder()->recordings();
        if (recordings.empty() || recordings.front()->recordedBytes().value_or(0) < kAudioBeforeAnnounced)
            return;
        watch.stop();
        dialogs.clear(); // the folder sheet that started it
        std::printf("recording %lld\n", processIdOf(recordings.front()));
        std::fflush(stdout);
    });
    watch.start();

    const int status = app.exec();
    for (const ScriptedDialogs::Shown &shown : dialogs.shown())
        std::printf("dialog %s\n", qPrintable(shown.title));
    std::fflush(stdout);
    return status;
}
