// A stand-in for the program's way out while it records: records ADDRESS
// into FOLDER, prints the ripper's process id once the ripper has written
// some audio, and on SIGTERM stops the recording the way the quit path does
// (SIGTERM to the ripper, no waiting) and leaves at once.
#include "Streamripper.h"
#include "TNTaskWrapper.h"
#include "TerminationSignal.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3)
        return 2;
    QString error;
    // Never destroyed, like the recordings of the program.
    Streamripper *recording = Streamripper::create(args.at(1), args.at(2), &error).release();
    if (!recording) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    bool announced = false;
    QObject::connect(recording, &Streamripper::changed, &app, [&] {
        if (announced || !recording->size().contains(u"kb"_s) || recording->size().trimmed() == u"1kb"_s)
            return;
        announced = true;
        std::printf("%lld\n", qlonglong(recording->ripper()->task()->processId()));
        std::fflush(stdout);
    });
    TerminationSignal *signal = TerminationSignal::install(&app);
    QObject::connect(signal, &TerminationSignal::terminationRequested, &app, [&] {
        recording->stopRip();
        QCoreApplication::exit(0);
    });
    return app.exec();
}
