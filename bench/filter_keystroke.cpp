// Rebuilding the shown station list and the table for one keystroke of the
// text filter, at several list sizes. Prints figures; asserts nothing.
#include "StationFilter.h"
#include "StationTableModel.h"
#include "TwoLineDelegate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <cstdio>

namespace {

// Builds the same list on every run, since each field is computed from the index alone.
QList<DirectoryEntry> makeStations(int count)
{
    static const char *const words[] = {"Jazz", "Rock", "Smooth", "Radio", "FM", "Caf\u00e9",
                                        "Classic", "Beats", "Talk", "Metal", "Lounge", "Soul"};
    QList<DirectoryEntry> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        // The second word moves on once per 12 stations, giving 144 pairs before they repeat;
        // station 25 is "Rock Smooth 25".
        const QString name = QString::fromUtf8(words[i % 12]) + QLatin1Char(' ')
            + QString::fromUtf8(words[(i / 12) % 12]) + QStringLiteral(" %1").arg(i);
        // 7 and 12 share no factor, so the artist still runs through all the words, in another
        // order; station 25 plays "Beats - Title 25".
        const QString song = QString::fromUtf8(words[(i * 7) % 12]) + QStringLiteral(" - Title %1").arg(i % 97);
        DirectoryEntry e;
        e.rank = i + 1;
        e.urlPlaylist = QStringLiteral("http://127.0.0.1/sbin/shoutcast-playlist.pls?rn=%1").arg(i);
        e.streamDescription = name;
        e.currentSong = song;
        // Runs from 500 down to 1 and starts over.
        e.streamUsage = QStringLiteral("%1/500").arg(500 - i % 500);
        e.bitrate = (i * 37) % 321;
        list.append(e);
    }
    return list;
}

} // namespace

int main(int argc, char *argv[])
{
    // Must be set before QApplication is constructed, which picks the platform then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString typed = QStringLiteral("smooth");
    std::printf("%-8s %-10s %12s %12s %12s\n", "rows", "keystroke", "filter ms", "model+view ms", "total ms");
    for (const int rows : {1000, 2500, 5000, 10000, 30000, 60000}) {
        const QList<DirectoryEntry> stations = makeStations(rows);
        QTableView view;
        StationTableModel model;
        view.setModel(&model);
        view.setItemDelegateForColumn(0, new TwoLineDelegate(&view));
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.resize(900, 600);
        view.show();
        model.setEntries(stations);
        // Handles the events of the first showing now, so they don't count towards the first
        // keystroke.
        QCoreApplication::processEvents();
        double worst = 0, sum = 0, sumFilter = 0;
        // Starts with the empty text, which makes seven steps for six letters.
        for (int k = 0; k <= typed.size(); ++k) {
            const QString text = typed.left(k);
            QElapsedTimer timer;
            timer.start();
            const QList<DirectoryEntry> shown = StationFilter::apply(stations, text, 0);
            // Read without restarting the timer, so the total below includes it and the model and
            // view share is the difference.
            const double filterMs = timer.nsecsElapsed() / 1e6;
            model.setEntries(shown);
            view.repaint(); // what the user sees after the keystroke
            const double totalMs = timer.nsecsElapsed() / 1e6;
            worst = std::max(worst, totalMs);
            sum += totalMs;
            sumFilter += filterMs;
        }
        // Must equal the number of steps in the loop above.
        const int n = int(typed.size()) + 1;
        std::printf("%-8d %-10s %12.3f %12.3f %12.3f   (worst %.3f ms)\n", rows, "average",
                    sumFilter / n, (sum - sumFilter) / n, sum / n, worst);
    }
    return 0;
}
