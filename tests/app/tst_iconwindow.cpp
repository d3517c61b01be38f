// Station icons in the real window (offscreen), on the sample service's
// Radio Browser: the station table draws the icon of a row on screen and
// asks for no row out of sight; My stations and History draw theirs; a kept
// station's icon is the last the disk lets go.
#include "ApplicationShell.h"
#include "FaviconImages.h"
#include "MainWindow.h"
#include "MyStations.h"
#include "SampleDirectoryServer.h"
#include "ScriptedDialogs.h"
#include "StationHistory.h"
#include "StationIcons.h"
#include "StationTableModel.h"
#include "TestEnvironment.h"
#include "TunoraController.h"
#include "ui_MainWindow.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWaitMs = 20000;

int stationIdOf(const QString &iconUrl)
{
    return QUrl(iconUrl).fileName().section(u'.', 0, 0).toInt();
}

// Whether the cell of the row's first column has a pixel of the colour (its icon).
bool drawsColour(QTableView *table, int row, FaviconImages::Rgb colour)
{
    const QImage cell = table->viewport()->grab(table->visualRect(table->model()->index(row, 0))).toImage();
    const QRgb wanted = qRgb(colour.red, colour.green, colour.blue);
    for (int y = 0; y < cell.height(); ++y) {
        for (int x = 0; x < std::min(cell.width(), 48); ++x) {
            if ((cell.pixel(x, y) & 0xffffff) == (wanted & 0xffffff))
                return true;
        }
    }
    return false;
}

} // namespace

class TestIconWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void everyTableDrawsTheIconsOfItsRowsOnScreen();

private:
    TestEnvironment m_env;
    ScriptedDialogs m_dialogs;
    SampleDirectoryServer m_server;
};

void TestIconWindow::initTestCase()
{
    QVERIFY(m_server.listen());
    qputenv("TUNORA_RADIO_BROWSER_SERVERS", m_server.baseUrl().toUtf8());
    m_dialogs.installAsCurrent();
}

void TestIconWindow::cleanupTestCase()
{
    qunsetenv("TUNORA_RADIO_BROWSER_SERVERS");
}

void TestIconWindow::everyTableDrawsTheIconsOfItsRowsOnScreen()
{
    ApplicationShell shell;
    m_dialogs.installAsCurrent();
    shell.start({DirectoryChoice::Kind::RadioBrowser, {}});
    Ui::MainWindow &ui = shell.mainWindow()->ui();
    QTableView *table = ui.shoutcastStreamTable;
    StationTableModel *model = shell.controller()->stationModel();
    StationIcons *icons = shell.stationIcons();
    QTRY_VERIFY_WITH_TIMEOUT(model->rowCount() > 30, kWaitMs);

    // The second PNG of the list at the top of the table, the rows above it out of sight.
    QList<int> pngRows;
    for (int row = 0; row < model->rowCount() && pngRows.size() < 2; ++row) {
        if (model->entryAt(row).iconUrl.contains(u"/favicons/png/"_s))
            pngRows.append(row);
    }
    QCOMPARE(pngRows.size(), 2);
    const int row = pngRows.at(1);
    // Once the table is laid out for its rows.
    QTRY_VERIFY_WITH_TIMEOUT(table->verticalScrollBar()->maximum() > 0, kWaitMs);
    table->scrollTo(model->index(row, 0), QAbstractItemView::PositionAtTop);
    QCOMPARE(table->rowAt(0), row);
    const DirectoryEntry shown = model->entryAt(row);
    const FaviconImages::Rgb colour = FaviconImages::colourOf(stationIdOf(shown.iconUrl));
    QTRY_VERIFY2_WITH_TIMEOUT(drawsColour(table, row, colour),
                              qPrintable(u"failed %1, kept %2, row at %3 of %4"_s.arg(icons->hasFailed(shown.iconUrl))
                                             .arg(icons->cachedFile(shown.iconUrl))
                                             .arg(table->visualRect(model->index(row, 0)).y())
                                             .arg(table->viewport()->height())),
                              kWaitMs);
    QVERIFY(QFileInfo(icons->cachedFile(shown.iconUrl)).isFile());

    // The rows on screen are asked for, failures and all; those out of sight are not.
    const int lastOnScreen = table->verticalHeader()->logicalIndexAt(table->viewport()->height() - 1);
    QVERIFY(lastOnScreen > row);
    QString failing;
    for (int r = row; r <= lastOnScreen && failing.isEmpty(); ++r) {
        if (model->entryAt(r).iconUrl.contains(u"/favicons/svg/"_s)
            || model->entryAt(r).iconUrl.contains(u"/favicons/missing/"_s)
            || model->entryAt(r).iconUrl.contains(u"/favicons/not-an-image/"_s))
            failing = model->entryAt(r).iconUrl;
    }
    QVERIFY2(!failing.isEmpty(), "a refused icon among the rows on screen");
    QTRY_VERIFY_WITH_TIMEOUT(icons->hasFailed(failing), kWaitMs);
    for (int outOfSight = lastOnScreen + 1; outOfSight < model->rowCount(); ++outOfSight) {
        const QString icon = model->entryAt(outOfSight).iconUrl;
        if (!icon.isEmpty())
            QCOMPARE(m_server.timesRequested(QUrl(icon).path()), 0);
    }

    // My stations draws the icon of a station kept.
    QVERIFY(shell.controller()->myStations()->add(shown));
    ui.tabView->setCurrentWidget(ui.personalTab);
    QTRY_VERIFY_WITH_TIMEOUT(drawsColour(ui.myStreamTable, 0, colour), kWaitMs);

    // History draws the icon of a station played, fetched once its tab is shown.
    const DirectoryEntry played = model->entryAt(pngRows.at(0));
    shell.controller()->history()->played(played);
    ui.tabView->setCurrentWidget(ui.historyTab);
    QTRY_VERIFY_WITH_TIMEOUT(drawsColour(ui.historyTable, 0, FaviconImages::colourOf(stationIdOf(played.iconUrl))),
                             kWaitMs);

    // The kept station's icon is the one the disk keeps when others must go.
    const qint64 oneIcon = QFileInfo(icons->cachedFile(shown.iconUrl)).size();
    QVERIFY(icons->diskCache().count() > 1);
    icons->diskCache().setMaxBytes(oneIcon);
    QCOMPARE(icons->diskCache().count(), 1);
    QVERIFY(!icons->cachedFile(shown.iconUrl).isEmpty());
}

QTEST_MAIN(TestIconWindow)
#include "tst_iconwindow.moc"
