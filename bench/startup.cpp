// Start-up of the window program, from process start to (a) the window
// showing the front page's genres and (b) the first list shown, beside a
// minimal Qt Widgets program's time to show its window, in one run: the
// runs take turns, so load on the machine falls on all alike. Tunora
// reports its moments on stderr (TUNORA_STARTUP_TRACE); the clock is the
// steady one, read here just before each start. Prints medians and the
// ratios to the minimal program; asserts nothing. The Radio Browser API is
// also served with 50 ms added to each answer, as a real server's round
// trip: there the requests made one after the other show. From the second
// start on, Tunora shows the front page and first list kept from the last
// one (k) at once, before the directory's answer; (a) and (b) are then the
// fresh ones replacing them.
// Usage: bench_startup [RUNS [OTHER_TUNORA]]   (default 7 runs; offscreen
// unless DISPLAY is set). OTHER_TUNORA: another build of the program, run
// in the same turns, for a before-and-after.
// Each Tunora takes its name on the session bus at start (one per
// session): run it under `dbus-run-session --` while a Tunora runs in the
// session, or the starts hand over to that one.
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

qint64 nowNs()
{
    return std::chrono::nanoseconds(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Case
{
    const char *name;
    QString program;
    QStringList arguments;
    QStringList environment; // NAME=VALUE added to the shared one
    QByteArrayList moments;  // what it reports, in order
};

// The moment Tunora shows the front page and first list kept from its last
// start, before the directory answers; not every start has one.
constexpr char kKeptMoment[] = "kept-shown";

struct Run
{
    std::vector<double> ms; // to each of the case's moments
    double keptMs = -1;     // to kKeptMoment, when it came
};

// Milliseconds from the start to each moment; empty when a moment never came.
Run runOnce(const Case &c, const QProcessEnvironment &base)
{
    QProcess process;
    QProcessEnvironment env = base;
    for (const QString &pair : c.environment)
        env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    const qint64 start = nowNs();
    process.start(c.program, c.arguments);
    std::vector<double> ms;
    double keptMs = -1;
    QByteArray buffer;
    const qint64 deadline = start + 30'000'000'000LL;
    while (ms.size() < size_t(c.moments.size()) && nowNs() < deadline
           && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(100);
        buffer += process.readAllStandardError();
        qsizetype end;
        while ((end = buffer.indexOf('\n')) >= 0) {
            const QList<QByteArray> words = buffer.left(end).split(' ');
            buffer.remove(0, end + 1);
            if (words.size() != 3 || words[0] != "tunora-startup")
                continue;
            const double when = double(words[2].toLongLong() - start) / 1e6;
            if (words[1] == kKeptMoment)
                keptMs = when;
            else if (ms.size() < size_t(c.moments.size()) && words[1] == c.moments[qsizetype(ms.size())])
                ms.push_back(when);
        }
    }
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
    if (ms.size() < size_t(c.moments.size())) {
        std::fprintf(stderr, "%s: no report of %s\n", c.name, c.moments[qsizetype(ms.size())].constData());
        return {};
    }
    return {ms, keptMs};
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;

    // The sample service, for the Radio Browser API and the update feed; a
    // second one answers as a server 50 ms away would.
    QProcess sample;
    QProcess distant;
    const auto startService = [](QProcess &service, const QStringList &arguments) {
        service.start(QStringLiteral(TUNORA_SAMPLEDIR), QStringList{u"--port"_s, u"0"_s} + arguments);
        if (!service.waitForReadyRead(10000))
            return QString();
        return QString::fromUtf8(service.readLine().trimmed());
    };
    const QString address = startService(sample, {});
    const QString distantAddress = startService(distant, {u"--latency"_s, u"50"_s});
    if (address.isEmpty() || distantAddress.isEmpty()) {
        std::fprintf(stderr, "the sample service did not start\n");
        return 1;
    }

    QTemporaryDir home;
    QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
    if (base.value(u"DISPLAY"_s).isEmpty())
        base.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    // Settings, caches and downloads of these runs stay in a folder of their own.
    base.insert(u"HOME"_s, home.path());
    base.insert(u"XDG_CONFIG_HOME"_s, home.path() + u"/config"_s);
    base.insert(u"XDG_CACHE_HOME"_s, home.path() + u"/cache"_s);
    base.insert(u"XDG_DATA_HOME"_s, home.path() + u"/data"_s);
    base.insert(u"TUNORA_UPDATE_FEED_URL"_s, address + u"/tunora/updates.xml"_s);
    base.insert(u"TUNORA_HOME_PAGE_URL"_s, address + u"/tunora/"_s);
    base.insert(u"TUNORA_STARTUP_TRACE"_s, u"1"_s);
    base.remove(u"TUNORA_DIRECTORY"_s);
    base.remove(u"TUNORA_DIRECTORY_URL"_s);

    const QString tunora = QStringLiteral(TUNORA_PROGRAM);
    std::vector<Case> cases = {
        {"minimal Qt Widgets window", QStringLiteral(MINIMAL_WINDOW), {}, {}, {"window-shown"}},
        {"Tunora, sample directory", tunora, {u"--directory"_s, u"sample"_s}, {}, {"genres-shown", "list-shown"}},
        {"Tunora, sample Radio Browser API", tunora, {u"--directory"_s, u"radio-browser"_s},
         {u"TUNORA_RADIO_BROWSER_SERVERS="_s + address}, {"genres-shown", "list-shown"}},
        {"Tunora, Radio Browser API 50 ms away", tunora, {u"--directory"_s, u"radio-browser"_s},
         {u"TUNORA_RADIO_BROWSER_SERVERS="_s + distantAddress}, {"genres-shown", "list-shown"}},
        // Its yp.xml (8,348 streams) is read from the copy the first run kept.
        {"Tunora, sample Icecast yp.xml", tunora, {u"--directory"_s, u"icecast"_s},
         {u"TUNORA_ICECAST_DIRECTORY_URL="_s + address + u"/yp.xml"_s}, {"genres-shown", "list-shown"}},
    };
    if (argc > 2) {
        const QString other = QString::fromLocal8Bit(argv[2]);
        cases.push_back({"other build, sample directory", other, cases[1].arguments, {}, cases[1].moments});
        cases.push_back({"other build, sample Radio Browser", other, cases[2].arguments, cases[2].environment,
                         cases[2].moments});
        cases.push_back({"other build, Radio Browser 50 ms away", other, cases[3].arguments, cases[3].environment,
                         cases[3].moments});
        cases.push_back({"other build, sample Icecast yp.xml", other, cases[4].arguments, cases[4].environment,
                         cases[4].moments});
    }

    // One run of each first, not counted: the disk cache and the settings
    // (a first launch shows the donation window) as on any later start.
    for (const Case &c : cases)
        runOnce(c, base);
    std::map<size_t, std::vector<std::vector<double>>> figures;
    std::map<size_t, std::vector<double>> kept;
    for (int run = 0; run < runs; ++run) {
        for (size_t i = 0; i < cases.size(); ++i) {
            Run r = runOnce(cases[i], base);
            if (r.ms.empty())
                continue;
            figures[i].push_back(r.ms);
            if (r.keptMs >= 0)
                kept[i].push_back(r.keptMs);
        }
    }

    const auto column = [&](size_t i, size_t moment) {
        std::vector<double> v;
        for (const auto &ms : figures[i])
            v.push_back(ms[moment]);
        return v;
    };
    const double anchor = median(column(0, 0));
    std::printf("start-up, %d runs each (median, min-max, ms from process start); platform %s\n", runs,
                qPrintable(base.value(u"QT_QPA_PLATFORM"_s, u"xcb ("_s + base.value(u"DISPLAY"_s) + u')')));
    const std::vector<double> minimal = column(0, 0);
    if (minimal.empty())
        return 1;
    std::printf("  %-38s window shown      %7.1f  (%.1f-%.1f)\n", cases[0].name, anchor,
                *std::min_element(minimal.begin(), minimal.end()), *std::max_element(minimal.begin(), minimal.end()));
    for (size_t i = 1; i < cases.size(); ++i) {
        if (figures[i].empty())
            continue;
        // Genres and first list together, as kept: both goals at once.
        if (!kept[i].empty()) {
            const std::vector<double> &v = kept[i];
            const double med = median(v);
            std::printf("  %-38s %s %7.1f  (%.1f-%.1f)  %.2f x the minimal window (%zu of %zu runs)\n",
                        cases[i].name, "(k) kept page   ", med, *std::min_element(v.begin(), v.end()),
                        *std::max_element(v.begin(), v.end()), med / anchor, v.size(), figures[i].size());
        }
        const char *labels[] = {"(a) genres shown", "(b) first list  "};
        const double goals[] = {1.2, 1.5};
        for (size_t m = 0; m < 2; ++m) {
            const std::vector<double> v = column(i, m);
            const double med = median(v);
            std::printf("  %-38s %s %7.1f  (%.1f-%.1f)  %.2f x the minimal window (goal <= %.1f x)\n",
                        cases[i].name, labels[m], med, *std::min_element(v.begin(), v.end()),
                        *std::max_element(v.begin(), v.end()), med / anchor, goals[m]);
        }
    }
    for (QProcess *service : {&sample, &distant}) {
        service->terminate();
        service->waitForFinished();
    }
    return 0;
}
