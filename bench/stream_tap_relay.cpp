// The stream tap relaying one 320 kbit/s station to two programs (one asks
// for ICY metadata, one does not) for a while: the CPU time the tap's
// thread spends per minute of audio, and the delay it adds from a byte
// arriving to the same byte reaching a program. The station and the two
// programs run in a thread of their own, so the tap's thread does only the
// tap's work. Prints figures beside the goals; asserts nothing.
//
//   bench_stream_tap_relay [SECONDS_OF_AUDIO]     (default 30)
#include "StreamTap.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <vector>

namespace {

constexpr qint64 kBytesPerSecond = 320 * 1000 / 8;
constexpr int kTickMs = 20;          // the station writes about one MP3 frame's worth at a time
constexpr qint64 kMetaInterval = 16000;
constexpr int kTitleSeconds = 10;

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The station and the two programs; lives in the other thread.
class Rig : public QObject
{
public:
    explicit Rig(const QElapsedTimer &clock) : m_clock(clock) {}

    quint16 listen()
    {
        m_server = new QTcpServer(this);
        QObject::connect(m_server, &QTcpServer::newConnection, this, [this] { serve(); });
        m_server->listen(QHostAddress::LocalHost, 0);
        return m_server->serverPort();
    }

    void connectPrograms(const QUrl &local)
    {
        const QByteArray target = local.path(QUrl::FullyEncoded).toLatin1();
        for (int i = 0; i < 2; ++i) {
            auto *program = new QTcpSocket(this);
            const bool titles = i == 0;
            QObject::connect(program, &QTcpSocket::connected, this, [program, target, titles] {
                program->write("GET " + target + " HTTP/1.0\r\n" + (titles ? "Icy-MetaData: 1\r\n" : "") + "\r\n");
            });
            QObject::connect(program, &QTcpSocket::readyRead, this, [this, program, titles] { take(program, titles); });
            program->connectToHost(QHostAddress::LocalHost, local.port());
        }
    }

    void stop()
    {
        const QObjectList children = this->children();
        for (QObject *child : children)
            delete child;
    }

    qint64 audioSent = 0;
    qint64 programBytes[2] = {0, 0};
    qint64 firstByteOutNs = -1; // the station's first body byte written
    qint64 firstByteInNs[2] = {-1, -1};
    std::vector<qint64> delaysNs;

private:
    void serve()
    {
        m_station = m_server->nextPendingConnection();
        m_station->setParent(this);
        // The tap's request is small and whole; the answer starts at once.
        m_station->write("ICY 200 OK\r\nContent-Type: audio/mpeg\r\nicy-name: Benchmark FM\r\nicy-br: 320\r\n"
                         "icy-metaint: " + QByteArray::number(kMetaInterval) + "\r\n\r\n");
        m_started = m_clock.nsecsElapsed();
        auto *ticker = new QTimer(this);
        QObject::connect(ticker, &QTimer::timeout, this, [this] { pump(); });
        ticker->setTimerType(Qt::PreciseTimer);
        ticker->start(kTickMs);
        pump();
    }

    void pump()
    {
        const qint64 due = (m_clock.nsecsElapsed() - m_started) / 1000 * kBytesPerSecond / 1000000 + 1;
        QByteArray out;
        while (audioSent < due) {
            const qint64 n = std::min(due - audioSent, kMetaInterval - audioSent % kMetaInterval);
            out += QByteArray(n, char(0x55 + audioSent % 7));
            audioSent += n;
            if (audioSent % kMetaInterval == 0) {
                const qint64 title = audioSent / (kBytesPerSecond * kTitleSeconds);
                QByteArray text = "StreamTitle='Artist " + QByteArray::number(title) + " - Caf\xe9 Song';";
                text.append((16 - text.size() % 16) % 16, '\0');
                out += char(text.size() / 16) + text;
            }
        }
        if (out.isEmpty())
            return;
        const qint64 now = m_clock.nsecsElapsed();
        if (firstByteOutNs < 0)
            firstByteOutNs = now;
        m_station->write(out);
        m_pending.push_back({audioSent, now});
    }

    void take(QTcpSocket *program, bool titles)
    {
        QByteArray bytes = program->readAll();
        const qint64 now = m_clock.nsecsElapsed();
        const int i = titles ? 0 : 1;
        if (!m_headRead[i]) {
            m_head[i] += bytes;
            const qsizetype end = m_head[i].indexOf("\r\n\r\n");
            if (end < 0)
                return;
            m_headRead[i] = true;
            bytes = m_head[i].mid(end + 4);
        }
        if (bytes.isEmpty())
            return;
        qint64 &total = programBytes[i];
        if (total == 0)
            firstByteInNs[i] = now;
        total += bytes.size();
        // The plain program's byte count is the station's audio count: the
        // delay of each write of the station is when its last byte arrived.
        if (titles)
            return;
        while (!m_pending.empty() && m_pending.front().first <= total) {
            delaysNs.push_back(now - m_pending.front().second);
            m_pending.pop_front();
        }
    }

    const QElapsedTimer &m_clock;
    QTcpServer *m_server = nullptr;
    QTcpSocket *m_station = nullptr;
    QByteArray m_head[2];
    bool m_headRead[2] = {false, false};
    qint64 m_started = 0;
    std::deque<std::pair<qint64, qint64>> m_pending; // audio bytes written so far, when
};

double percentile(std::vector<qint64> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return double(v[std::min(v.size() - 1, size_t(p * double(v.size())))]) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    QElapsedTimer clock;
    clock.start();

    QThread thread;
    Rig rig(clock);
    rig.moveToThread(&thread);
    thread.start();
    quint16 stationPort = 0;
    QMetaObject::invokeMethod(&rig, [&] { stationPort = rig.listen(); }, Qt::BlockingQueuedConnection);

    StreamTap tap;
    const QUrl local = tap.open(QUrl(QStringLiteral("http://127.0.0.1:%1/live").arg(stationPort)));
    std::printf("relaying %d s of a 320 kbit/s station (%lld bytes/s, a write every %d ms) to two programs\n",
                seconds, qlonglong(kBytesPerSecond), kTickMs);

    const double cpuStart = threadCpuSeconds();
    const qint64 wallStart = clock.nsecsElapsed();
    QMetaObject::invokeMethod(&rig, [&] { rig.connectPrograms(local); });
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    app.exec();
    const double cpu = threadCpuSeconds() - cpuStart;
    const double wall = double(clock.nsecsElapsed() - wallStart) / 1e9;
    QMetaObject::invokeMethod(&rig, [&] { rig.stop(); }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();

    const double audioSeconds = double(rig.audioSent) / double(kBytesPerSecond);
    const double perMinute = audioSeconds > 0 ? cpu / audioSeconds * 60 : 0;
    std::printf("audio relayed: %.1f s; received: %lld bytes with titles, %lld bytes without\n", audioSeconds,
                qlonglong(rig.programBytes[0]), qlonglong(rig.programBytes[1]));
    std::printf("tap thread CPU: %.3f s in %.1f s = %.2f%% of one core; %.3f s per minute of audio "
                "(goal: under 1%%)\n",
                cpu, wall, 100 * cpu / wall, perMinute);
    for (int i = 0; i < 2; ++i) {
        const double first = rig.firstByteInNs[i] >= 0 && rig.firstByteOutNs >= 0
            ? double(rig.firstByteInNs[i] - rig.firstByteOutNs) / 1e6 : -1;
        std::printf("first byte in to first byte out, program %s: %.2f ms (goal: under 50 ms)\n",
                    i == 0 ? "with titles   " : "without titles", first);
    }
    std::printf("each write of the station to the plain program (%zu writes): median %.2f ms, 99th percentile "
                "%.2f ms, longest %.2f ms\n",
                rig.delaysNs.size(), percentile(rig.delaysNs, 0.5), percentile(rig.delaysNs, 0.99),
                percentile(rig.delaysNs, 1.0));
    return 0;
}
