// Listening that lasts: one station of the sample service played (the real
// mplayer, null audio) and recorded (the real streamripper) through the
// stream tap for a while, its upstream cut every few minutes in turn by a
// connection reset, a 3 s stall, 8 s of refused connections and a server
// restart. Prints, side by side: time connected against wall time, audio
// recorded (ffprobe) against audio the server sent, the player's and the
// ripper's process ids at start and end, resident memory at the start, the
// middle and the end, and open descriptors at start and end. The sample
// service runs in this process (its knobs are calls); its share of the
// memory is small and flat. The audio sent is the server's stream bytes
// less their ICY blocks, at the tone's bit rate; no cut comes in the last
// half minute, whose effect could not be seen. Asserts nothing.
//
//   bench_soak [MINUTES [CUT_EVERY_SECONDS]]     (default 10 and 120; the long form is 60)
#include "Dialogs.h"
#include "IcyStream.h"
#include "PlayerProcess.h"
#include "Recording.h"
#include "RecordingFactory.h"
#include "SampleDirectoryServer.h"
#include "Catalogue.h"
#include "ScriptedDialogs.h"
#include "Station.h"
#include "StationDelegate.h"
#include "StreamTap.h"
#include "Streamripper.h"
#include "TNTaskWrapper.h"
#include "TappedStation.h"
#include "ToneAudio.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class Delegate : public StationDelegate
{
public:
    void stationDidLoad(Station *) override { loaded = true; }
    void stationDidFailToLoad(Station *, const QString &why) override { failure = why; }
    void stationDidStartPlaying(Station *) override { playing = true; }
    void stationDidStopPlaying(Station *) override { stopped = true; }
    void stationDidFailToPlay(Station *, const QString &why) override { failure = why; }
    bool loaded = false;
    bool playing = false;
    bool stopped = false;
    QString failure;
};

qint64 residentKb()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLongLong();
    }
    return -1;
}

int openDescriptors()
{
    return int(QDir(u"/proc/self/fd"_s).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size());
}

// Seconds of audio in a file, as ffprobe reads it; 0 when it cannot.
double audioSeconds(const QString &file)
{
    QProcess probe;
    probe.start(u"ffprobe"_s, {u"-v"_s, u"error"_s, u"-show_entries"_s, u"format=duration"_s, u"-of"_s,
                               u"default=noprint_wrappers=1:nokey=1"_s, file});
    if (!probe.waitForFinished(60000))
        return 0;
    return probe.readAllStandardOutput().trimmed().toDouble();
}

bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return done();
}

void run(int minutes, int cutEverySeconds)
{
    ScriptedDialogs dialogs;
    dialogs.installAsCurrent();
    SampleDirectoryServer server;
    if (!server.listen()) {
        std::puts("the sample service cannot listen");
        return;
    }
    const int id = server.catalogue().stations().constFirst().id;
    // Titles of one length: every ICY block has the same size, so the audio
    // in what the server sent is known. Songs of half a minute.
    const QStringList titles = {u"Soak Artist - First Song"_s, u"Soak Artist - Other Song"_s};
    server.setStreamTitles(titles);
    server.setTitleInterval(30);
    const qint64 blockBytes = IcyStream::metadataBlock(titles.constFirst(), SampleDirectoryServer::TitleEncoding::Utf8).size();
    StreamTap tap;
    Delegate delegate;
    const std::shared_ptr<Station> station = Station::forAddress(QUrl(server.streamUrls(id).constFirst()), u"Soak"_s);
    station->setDelegate(&delegate);
    station->setStreamTap(&tap);
    station->initPlaylist();
    if (!waitFor([&] { return delegate.loaded || !delegate.failure.isEmpty(); }, 30000) || !delegate.loaded) {
        std::printf("the station did not load: %s\n", qPrintable(delegate.failure));
        return;
    }
    station->play();
    if (!waitFor([&] { return delegate.playing || !delegate.failure.isEmpty(); }, 30000) || !delegate.playing) {
        std::printf("the station did not play: %s\n", qPrintable(delegate.failure));
        return;
    }
    QTemporaryDir folder;
    QString error;
    const std::unique_ptr<Recording> recording =
        RecordingFactory::create(station->addresses().constFirst(), u"Soak"_s, folder.path(), &error, &tap);
    auto *ripper = qobject_cast<Streamripper *>(recording.get());
    if (!ripper) {
        std::printf("the recording did not start: %s\n", qPrintable(error));
        return;
    }
    TappedStation *tapped = tap.station(station->playedAddress());
    // What is sent from now on, the ripper's connection on its way, is recorded.
    const qint64 sentStart = server.streamBytesSent();
    QElapsedTimer wall;
    wall.start();
    qint64 awaySince = -1;
    qint64 awayMs = 0;
    int drops = 0;
    QObject::connect(tapped, &TappedStation::dropped, tapped, [&] {
        ++drops;
        awaySince = wall.elapsed();
    });
    // The first drop loads the network watch (QNetworkInformation and D-Bus)
    // once: memory and descriptors are compared from its end too.
    qint64 memoryAfterFirstDrop = -1;
    int descriptorsAfterFirstDrop = -1;
    QObject::connect(tapped, &TappedStation::reconnected, tapped, [&] {
        if (awaySince >= 0)
            awayMs += wall.elapsed() - awaySince;
        awaySince = -1;
        if (memoryAfterFirstDrop < 0) {
            memoryAfterFirstDrop = residentKb();
            descriptorsAfterFirstDrop = openDescriptors();
        }
    });

    const qint64 playerStart = station->playerProcess()->processId();
    const qint64 ripperStart = ripper->ripper()->task()->processId();
    // Memory and descriptors from the moment both programs are under way.
    waitFor([&] { return recording->recordedBytes().value_or(0) > 0 || recording->hasEnded(); }, 60000);
    const qint64 memoryStart = residentKb();
    const int descriptorsStart = openDescriptors();
    qint64 memoryMiddle = -1;

    const QStringList kinds = {u"reset"_s, u"3 s stall"_s, u"refused 8 s"_s, u"server restart"_s};
    int cuts = 0;
    QTimer cutter;
    const qint64 totalMs = qint64(minutes) * 60000;
    QObject::connect(&cutter, &QTimer::timeout, &cutter, [&] {
        if (wall.elapsed() + 30000 > totalMs)
            return;
        switch (cuts++ % 4) {
        case 0: server.cutStreams(); break;
        case 1: server.stallStreamsFor(3000); break;
        case 2:
            server.refuseFor(8000);
            server.cutStreams();
            break;
        case 3: {
            const quint16 port = server.port();
            server.close();
            QTimer::singleShot(2000, &server, [&server, port] { server.listen(port); });
            break;
        }
        }
        std::printf("%6.1f min  cut %d: %s\n", double(wall.elapsed()) / 60000, cuts, qPrintable(kinds.at((cuts - 1) % 4)));
        std::fflush(stdout);
    });
    cutter.start(cutEverySeconds * 1000);
    QTimer::singleShot(totalMs / 2, &cutter, [&] { memoryMiddle = residentKb(); });
    waitFor([&] { return wall.elapsed() >= totalMs || recording->hasEnded() || delegate.stopped; }, int(totalMs + 60000));
    cutter.stop();
    const qint64 wallMs = wall.elapsed();
    if (awaySince >= 0)
        awayMs += wallMs - awaySince;
    const qint64 sent = server.streamBytesSent() - sentStart;
    const qint64 playerEnd = station->playerProcess() ? station->playerProcess()->processId() : 0;
    const qint64 ripperEnd = ripper->ripper() && ripper->ripper()->task() ? ripper->ripper()->task()->processId() : 0;
    const qint64 memoryEnd = residentKb();
    const int descriptorsEnd = openDescriptors();
    const bool ended = recording->hasEnded();

    recording->stopRip();
    waitFor([&] { return recording->hasEnded(); }, 30000);
    station->stop();
    waitFor([&] { return !station->isPlaying(); }, 10000);

    double recordedSeconds = 0;
    qint64 recordedBytes = 0;
    int files = 0;
    QDirIterator it(folder.path(), {u"*.mp3"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        recordedSeconds += audioSeconds(file);
        recordedBytes += QFileInfo(file).size();
        ++files;
    }
    // An ICY block after every interval of audio.
    const double audioSent = double(sent) * IcyStream::metaInterval / double(IcyStream::metaInterval + blockBytes);
    const double sentSeconds = audioSent / ToneAudio::instance().bytesPerSecond();

    std::printf("\n%-34s %14s %14s\n", "", "measured", "against");
    std::printf("%-34s %12.1f s %12.1f s   (wall)\n", "time connected", double(wallMs - awayMs) / 1000, double(wallMs) / 1000);
    std::printf("%-34s %12.1f s %12.1f s   (sent; %d files, %lld bytes)\n", "audio recorded", recordedSeconds, sentSeconds,
                files, recordedBytes);
    std::printf("%-34s %14s %12.1f s   (sent minus 1 s a cut, %d cuts, %d drops seen)\n", "nothing lost if at least", "",
                sentSeconds - cuts, cuts, drops);
    std::printf("%-34s %14lld %14lld\n", "player pid (start, end)", playerStart, playerEnd);
    std::printf("%-34s %14lld %14lld\n", "ripper pid (start, end)", ripperStart, ripperEnd);
    std::printf("%-34s %11lld kB %11lld kB   (middle %lld kB)\n", "resident memory (start, end)", memoryStart, memoryEnd,
                memoryMiddle);
    std::printf("%-34s %11lld kB %11lld kB\n", "  after the first drop, end", memoryAfterFirstDrop, memoryEnd);
    std::printf("%-34s %14d %14d\n", "open descriptors (start, end)", descriptorsStart, descriptorsEnd);
    std::printf("%-34s %14d %14d\n", "  after the first drop, end", descriptorsAfterFirstDrop, descriptorsEnd);
    if (ended)
        std::printf("the recording ended early: %s\n", qPrintable(recording->errorMessage()));
    if (delegate.stopped || !delegate.failure.isEmpty())
        std::printf("the station stopped: %s\n", qPrintable(delegate.failure));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qputenv("TUNORA_MPLAYER_AO", "null");
    const QStringList arguments = app.arguments();
    const int minutes = arguments.size() > 1 ? arguments.at(1).toInt() : 10;
    const int cutEvery = arguments.size() > 2 ? arguments.at(2).toInt() : 120;
    std::printf("soak: %d min, a cut every %d s\n", minutes, cutEvery);
    run(std::max(1, minutes), std::max(5, cutEvery));
    return 0;
}
