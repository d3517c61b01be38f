// Big station lists in the real window (offscreen): Radio Browser-shaped
// stations, read by the real reader page by page as the directory sends
// them, listed by a directory of this many stations.
// Their streams and icons are a sample directory's, on loopback: the rows
// on screen are probed for their songs and their icons fetched (favicons
// of every kind, the hostile ones too).
// Without arguments: one filter keystroke (filter, order, model update,
// pending layout, table repaint) at 10,000, 30,000 and 60,000 rows, then
// the resident memory of a fresh process with 60,000 stations listed and
// the icons of the rows on screen shown, screen after screen.
// With --memory N: only those memory figures, for N stations.
// Prints figures; asserts nothing.
#include "ApplicationShell.h"
#include "ApplicationStart.h"
#include "DirectorySource.h"
#include "FaviconRoutes.h"
#include "MainWindow.h"
#include "RadioBrowserSampleJson.h"
#include "RadioBrowserStations.h"
#include "ListedStations.h"
#include "StationIcons.h"
#include "TunoraController.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Every genre and search lists the same stations.
class BigListSource : public DirectorySource
{
public:
    explicit BigListSource(QList<DirectoryEntry> entries) : m_all(std::move(entries)) {}

    QString displayName() const override { return u"Big list"_s; }
    void loadFrontPage() override { QTimer::singleShot(0, this, [this] { Q_EMIT frontPageReady(); }); }
    QStringList quickGenres() const override { return {u"All"_s}; }
    QList<GenreNode> genres() const override { return {}; }
    QString audience() const override { return {}; }
    void listGenre(const QString &) override { list(); }
    void search(const QString &) override { list(); }
    std::optional<QList<DirectoryEntry>> stations() const override { return m_stations; }
    QString audienceTitle() const override { return u"Clicks"_s; }

private:
    void list()
    {
        QTimer::singleShot(0, this, [this] {
            m_stations = m_all;
            Q_EMIT listReady();
        });
    }

    QList<DirectoryEntry> m_all;
    std::optional<QList<DirectoryEntry>> m_stations;
};

// The stations' server for the whole run: a sample directory of its own
// (the embedded one goes when the big list replaces it), in a process of
// its own, so that the memory measured is the window's alone.
QProcess *stationServer = nullptr;

QString stationBase()
{
    static const QString base = [] {
        stationServer = new QProcess;
        stationServer->start(QStringLiteral(TUNORA_SAMPLEDIR), {u"--port"_s, u"0"_s});
        while (!stationServer->canReadLine() && stationServer->waitForReadyRead(10000)) {
        }
        return QString::fromUtf8(stationServer->readLine().trimmed());
    }();
    return base;
}

void stopStationServer()
{
    if (!stationServer)
        return;
    stationServer->terminate();
    stationServer->waitForFinished(10000);
    delete stationServer;
    stationServer = nullptr;
}

// The sample's station ids, as its catalogue numbers them.
constexpr int kFirstSampleStation = 1000;
constexpr int kSampleStations = 8348;

QList<DirectoryEntry> radioBrowserStations(int count)
{
    constexpr int kPage = 1000; // the directory's page size
    QList<DirectoryEntry> all;
    for (int first = 0; first < count; first += kPage) {
        const std::optional<RadioBrowserStations::Page> page = RadioBrowserStations::read(
            RadioBrowserSampleJson::page(first, std::min(kPage, count - first)), u"http://127.0.0.1:1/json/url/"_s);
        for (DirectoryEntry e : page->entries) {
            e.rank = int(all.size()) + 1;
            // The made-up addresses are never reached: the sample's stream and favicon stand in.
            e.urlPlaylist = stationBase() + u"/stream/"_s
                + QString::number(kFirstSampleStation + (e.rank - 1) % kSampleStations);
            e.iconUrl = FaviconRoutes::url(stationBase(), e.rank);
            all.append(std::move(e));
        }
    }
    return all;
}

void waitFor(TunoraController *controller, void (TunoraController::*signal)())
{
    QEventLoop loop;
    QObject::connect(controller, signal, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
}

// The window on the sample directory, then on a directory of these stations.
void showBigList(ApplicationShell &shell, QList<DirectoryEntry> entries)
{
    shell.start({DirectoryChoice::Kind::Sample, {}});
    waitFor(shell.controller(), &TunoraController::directoryShown);
    shell.controller()->setDirectorySource(std::make_unique<BigListSource>(std::move(entries)));
    waitFor(shell.controller(), &TunoraController::directoryShown);
    QCoreApplication::processEvents();
}

QByteArray memoryLine()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return "?";
    QByteArray line;
    for (const QByteArray &l : status.readAll().split('\n')) {
        if (l.startsWith("VmRSS") || l.startsWith("VmHWM"))
            line += l.simplified() + "  ";
    }
    return line;
}

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Once the table has been still long enough to ask, until its icons have come or failed.
void settleIcons(const StationIcons *icons)
{
    settle(300);
    while (icons->running() > 0)
        settle(20);
}

int measureMemory(int count)
{
    ApplicationShell shell;
    shell.start({DirectoryChoice::Kind::Sample, {}});
    waitFor(shell.controller(), &TunoraController::directoryShown);
    settle(2000);
    std::printf("  window on the embedded sample directory, its first list shown: %s\n",
                memoryLine().constData());
    // Read as the directory's pages come, as the program reads them.
    shell.controller()->setDirectorySource(std::make_unique<BigListSource>(radioBrowserStations(count)));
    waitFor(shell.controller(), &TunoraController::directoryShown);
    StationIcons *icons = shell.stationIcons();
    settleIcons(icons);
    settle(2000);
    QTableView *table = shell.mainWindow()->ui().shoutcastStreamTable;
    std::printf("  then %lld stations listed (%d rows in the table), icons of the first screen: %s\n",
                static_cast<long long>(count), table->model()->rowCount(), memoryLine().constData());
    constexpr int kScreens = 30;
    for (int screen = 0; screen < kScreens; ++screen) {
        table->verticalScrollBar()->setValue(table->verticalScrollBar()->value() + table->verticalScrollBar()->pageStep());
        settleIcons(icons);
    }
    settle(2000);
    std::printf("  then %d screens scrolled, the icons of each shown (%d kept, %lld kB on disk, %d failed): %s\n",
                kScreens, icons->diskCache().count(), static_cast<long long>(icons->diskCache().totalBytes() / 1024),
                icons->failures().count(), memoryLine().constData());
    return 0;
}

int measureKeystrokes()
{
    const QString typed = u"groove"_s;
    std::printf("filter keystroke in the window, typing \"%s\" then clearing it (goal at 60,000: <= 10 ms)\n",
                qPrintable(typed));
    std::printf("%-8s %12s %12s %12s %14s\n", "rows", "average ms", "worst ms", "ms / 1k rows",
                "of which filter");
    for (const int rows : {10000, 30000, 60000}) {
        const QList<DirectoryEntry> stations = radioBrowserStations(rows);
        ApplicationShell shell;
        showBigList(shell, stations);
        Ui::MainWindow &ui = shell.mainWindow()->ui();
        QStringList steps;
        for (qsizetype k = 1; k <= typed.size(); ++k)
            steps.append(typed.left(k));
        steps.append(QString());
        double sum = 0, worst = 0, filterSum = 0;
        ListedStations listed; // the filter alone, for the breakdown
        listed.setStations(stations);
        for (const QString &text : std::as_const(steps)) {
            QElapsedTimer filterTimer;
            filterTimer.start();
            (void)listed.rows(text, 0, QString(), Qt::AscendingOrder);
            filterSum += double(filterTimer.nsecsElapsed()) / 1e6;
            QElapsedTimer timer;
            timer.start();
            ui.streamFilterField->setText(text); // filters, orders and updates the model
            QCoreApplication::processEvents();  // the layout the reset left pending
            ui.shoutcastStreamTable->repaint(); // what the user sees after the keystroke
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            sum += ms;
            worst = std::max(worst, ms);
        }
        const double average = sum / double(steps.size());
        std::printf("%-8d %12.2f %12.2f %12.3f %14.2f\n", rows, average, worst, average / (rows / 1000.0),
                    filterSum / double(steps.size()));
        std::fflush(stdout);
    }
    // Memory in a process of its own, unmarked by the lists above.
    std::printf("resident memory (goal with 60,000 listed: <= 150 MB)\n");
    std::fflush(stdout);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {u"--memory"_s, u"60000"_s});
    child.waitForFinished(-1);
    return child.exitCode();
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings of these runs stay in a folder of their own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + u"/config"_s));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path() + u"/cache"_s));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + u"/data"_s));
    QApplication app(argc, argv);
    ApplicationStart::setUp();
    const int status = argc == 3 && QByteArrayView(argv[1]) == "--memory" ? measureMemory(std::atoi(argv[2]))
                                                                           : measureKeystrokes();
    stopStationServer();
    return status;
}
