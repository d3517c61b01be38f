#include "RecordingStateDelegate.h"
#include "RecordingStatusText.h"
#include "RecordingTableModel.h"
#include "ScriptedDialogs.h"
#include "Settings.h"
#include "Station.h"
#include "StreamRecorder.h"
#include "Streamripper.h"
#include "TestEnvironment.h"

#include <QAbstractItemModelTester>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the ripper; the address says how it behaves. Its first
// words come once it is ready for SIGTERM.
constexpr char kLauncher[] = R"(#!/bin/sh
trap 'kill $! 2> /dev/null; exit 0' TERM
printf 'stream: %s\n' "$1" >&2
case "$1" in
*wait*)
    printf '[ripping] Song [1kb]\r' >&2
    sleep 1000 > /dev/null 2>&1 &
    wait ;;
*fail*)
    printf '\nerror -33 [HTTP:404 Not Found]\nbye..\n' >&2 ;;
esac
exit 0
)";

const QString kWaits = u"icy://127.0.0.1:1/wait"_s;
const QString kEnds = u"icy://127.0.0.1:1/end"_s;
const QString kFails = u"icy://127.0.0.1:1/fail"_s;

} // namespace

class TestStreamRecorder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void summary_data();
    void summary();
    void recordStation_data();
    void recordStation();
    void recordWithURL();
    void cancelledSheetStartsNothing();
    void refusedStart_data();
    void refusedStart();
    void stopCell();
    void failedRecordingShowsWhy();
    void clearKeepsRunningRecordings();
    void runningCheckAndStopAll();
    void tableColumns();

private:
    Streamripper *start(const QString &address);
    void waitUntilEnded();
    static void endFolderSheet();
    QModelIndex cell(int row, const QString &identifier) const;

    TestEnvironment m_env;
    ScriptedDialogs m_dialogs;
    QTemporaryDir m_resources;
    QTemporaryDir m_folder;
    std::unique_ptr<StreamRecorder> m_recorder;
};

void TestStreamRecorder::initTestCase()
{
    m_dialogs.installAsCurrent();
    qputenv("TUNORA_RESOURCES", QFile::encodeName(m_resources.path()));
    QFile launcher(m_resources.filePath(u"streamripper"_s));
    QVERIFY(launcher.open(QIODevice::WriteOnly));
    launcher.write(kLauncher);
    launcher.close();
    launcher.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestStreamRecorder::init()
{
    m_dialogs.clear();
    m_recorder = std::make_unique<StreamRecorder>();
    QCOMPARE(StreamRecorder::getInstance(), m_recorder.get());
}

void TestStreamRecorder::cleanup()
{
    // Let every ripper end before the next test.
    m_recorder->killProcesses();
    waitUntilEnded();
    m_recorder.reset();
}

Streamripper *TestStreamRecorder::start(const QString &address)
{
    const size_t before = m_recorder->streams().size();
    m_recorder->openPanelDidEndReturnCodeContextInfo(Dialogs::OkCode, m_folder.path(), address);
    if (m_recorder->streams().size() != before + 1)
        return nullptr;
    return m_recorder->streams().back();
}

// The scripted folder sheet answers from a posted event.
void TestStreamRecorder::endFolderSheet()
{
    QCoreApplication::processEvents();
}

void TestStreamRecorder::waitUntilEnded()
{
    for (Streamripper *recording : m_recorder->streams())
        QTRY_VERIFY(recording->hasEnded());
}

QModelIndex TestStreamRecorder::cell(int row, const QString &identifier) const
{
    return m_recorder->recordTable()->model()->index(
        row, RecordingTableModel::columnWithIdentifier(identifier));
}

void TestStreamRecorder::summary_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << u"0 download"_s;
    QTest::newRow("one") << 1 << u"1 download"_s;
    QTest::newRow("two") << 2 << u"2 downloads"_s;
    QTest::newRow("three") << 3 << u"3 downloads"_s;
}

void TestStreamRecorder::summary()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    for (int i = 0; i < count; ++i)
        QVERIFY(start(kWaits));
    m_recorder->reloadInfo();
    QCOMPARE(m_recorder->sumfield()->text(), text);
    QCOMPARE(m_recorder->recordTable()->model()->rowCount(), count);
    // The timer runs exactly while something is listed; a refresh of an
    // empty list leaves none behind.
    QCOMPARE(m_recorder->reladInfoRate() != nullptr, count > 0);
    if (count > 0) {
        QVERIFY(m_recorder->reladInfoRate()->isActive());
        QCOMPARE(m_recorder->reladInfoRate()->interval(), 1000);
    }
}

void TestStreamRecorder::recordStation_data()
{
    QTest::addColumn<QString>("playlist");
    QTest::addColumn<QString>("recorded"); // null: nothing starts

    QTest::newRow("three addresses")
        << u"[playlist]\nnumberofentries=3\nFile1=http://127.0.0.1:1/wait/a\nTitle1=A\nLength1=-1\n"
           "File2=http://127.0.0.1:1/wait/b\nTitle2=B\nLength2=-1\n"
           "File3=http://127.0.0.1:1/wait/c\nTitle3=C\nLength3=-1\nVersion=2\n"_s
        << u"icy://127.0.0.1:1/wait/a"_s;
    QTest::newRow("no address") << QString() << QString();
}

void TestStreamRecorder::recordStation()
{
    QFETCH(QString, playlist);
    QFETCH(QString, recorded);

    Station station;
    if (!playlist.isNull())
        station.setStreamPlaylist(playlist);
    m_dialogs.setNextFolder(m_folder.path());
    if (recorded.isNull())
        QTest::ignoreMessage(QtInfoMsg, "url was nil");
    m_recorder->recordStation(&station);
    endFolderSheet();

    QCOMPARE(m_dialogs.folderSheetStarts(), QStringList{Settings::recordingsFolder()});
    if (recorded.isNull()) {
        QVERIFY(m_recorder->streams().empty());
        QVERIFY(!m_recorder->recordWindow()->isVisible());
        return;
    }
    QCOMPARE(m_recorder->streams().size(), size_t(1));
    Streamripper *recording = m_recorder->streams().front();
    QTRY_COMPARE(recording->streamName(), u" "_s + recorded);
    QVERIFY(m_recorder->recordWindow()->isVisible());
}

void TestStreamRecorder::recordWithURL()
{
    m_recorder->showNewRecordingPanel();
    QVERIFY(m_recorder->newRecord()->isVisible());
    QTest::keyClicks(m_recorder->urlField(), kWaits);
    m_dialogs.setNextFolder(m_folder.path());
    QTest::mouseClick(m_recorder->recordButton(), Qt::LeftButton);
    endFolderSheet();

    QCOMPARE(m_dialogs.folderSheetStarts(), QStringList{Settings::recordingsFolder()});
    QCOMPARE(m_recorder->streams().size(), size_t(1));
    QTRY_COMPARE(m_recorder->streams().front()->streamName(), u" "_s + kWaits);
    QVERIFY(m_recorder->urlField()->text().isEmpty());
    QVERIFY(!m_recorder->newRecord()->isVisible());
    QVERIFY(m_recorder->recordWindow()->isVisible());
    QCOMPARE(m_recorder->sumfield()->text(), u"1 download"_s);
}

void TestStreamRecorder::cancelledSheetStartsNothing()
{
    m_recorder->showNewRecordingPanel();
    m_recorder->urlField()->setText(kWaits);
    m_dialogs.cancelNextFolder();
    m_recorder->recordWithURL();
    endFolderSheet();
    QCOMPARE(m_dialogs.folderSheetStarts().size(), 1);
    QVERIFY(m_recorder->streams().empty());
    QCOMPARE(m_recorder->urlField()->text(), kWaits);
    QVERIFY(m_recorder->newRecord()->isVisible());
    QVERIFY(!m_recorder->recordWindow()->isVisible());
}

// Addresses the ripper would misread, and a ripper that cannot be run, are
// refused with an alert; nothing is listed and the panel stays as it was.
void TestStreamRecorder::refusedStart_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("launcherMissing");
    QTest::addColumn<QString>("reason");

    QTest::newRow("empty") << QString() << false << u"The stream address is empty."_s;
    QTest::newRow("option-like")
        << u"-d"_s << false
        << u"The stream address begins with \"-\", which the ripper would read as an option."_s;
    QTest::newRow("no ripper") << kWaits << true
                               << u"The ripper program \"streamripper\" was not found."_s;
}

void TestStreamRecorder::refusedStart()
{
    QFETCH(QString, address);
    QFETCH(bool, launcherMissing);
    QFETCH(QString, reason);

    QTemporaryDir empty;
    if (launcherMissing)
        qputenv("TUNORA_RESOURCES", QFile::encodeName(empty.path()));
    m_recorder->showNewRecordingPanel();
    m_recorder->urlField()->setText(address);
    m_dialogs.setNextFolder(m_folder.path());
    m_recorder->recordWithURL();
    endFolderSheet();
    qputenv("TUNORA_RESOURCES", QFile::encodeName(m_resources.path()));

    const auto alerts = m_dialogs.shownOfKind(ScriptedDialogs::Kind::CriticalAlertPanel);
    QCOMPARE(alerts.size(), 1);
    QCOMPARE(alerts.first().title, u"The recording could not be started."_s);
    QCOMPARE(alerts.first().message, reason);
    QVERIFY(m_recorder->streams().empty());
    QCOMPARE(m_recorder->urlField()->text(), address);
    QVERIFY(m_recorder->newRecord()->isVisible());
    QVERIFY(!m_recorder->recordWindow()->isVisible());
}

void TestStreamRecorder::stopCell()
{
    Streamripper *recording = start(kWaits);
    QVERIFY(recording);
    QTRY_COMPARE(recording->size(), u"1kb"_s);
    QTableView *table = m_recorder->recordTable();
    const QModelIndex stop = cell(0, u"STOP"_s);
    QVERIFY(!stop.data(Qt::DecorationRole).value<QIcon>().isNull());

    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(stop).center());
    QCOMPARE(recording->state(), Streamripper::kEnded);
    // The next refresh drops the image; the end text follows the ripper's exit.
    QTRY_VERIFY(cell(0, u"STOP"_s).data(Qt::DecorationRole).isNull());
    QTRY_COMPARE(cell(0, u"STATE"_s).data().toString(),
                 u" Song \n "_s + kWaits + u" (Stopped )"_s);

    // A click on an ended recording changes nothing.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell(0, u"STOP"_s)).center());
    QCOMPARE(recording->size(), u"Stopped"_s);
}

void TestStreamRecorder::failedRecordingShowsWhy()
{
    Streamripper *recording = start(kFails);
    QVERIFY(recording);
    QTRY_VERIFY(recording->hasEnded());
    QTRY_COMPARE(cell(0, u"STATE"_s).data().toString(),
                 u"HTTP:404 Not Found\n "_s + kFails + u" (Failed. )"_s);
    QVERIFY(m_dialogs.shownOfKind(ScriptedDialogs::Kind::CriticalAlertPanel).isEmpty());
    QVERIFY(m_dialogs.shownOfKind(ScriptedDialogs::Kind::AlertPanel).isEmpty());
}

void TestStreamRecorder::clearKeepsRunningRecordings()
{
    QVERIFY(start(kEnds));
    Streamripper *running = start(kWaits);
    QVERIFY(running);
    QVERIFY(start(kEnds));
    QTRY_VERIFY(m_recorder->streams().front()->hasEnded() && m_recorder->streams().back()->hasEnded());
    QTRY_VERIFY(!running->streamName().isNull());

    QTest::mouseClick(m_recorder->clearButton(), Qt::LeftButton);
    QCOMPARE(m_recorder->streams(), std::vector<Streamripper *>{running});
    QCOMPARE(m_recorder->sumfield()->text(), u"1 download"_s);
    QVERIFY(m_recorder->reladInfoRate());

    running->stopRip();
    QTRY_VERIFY(running->hasEnded());
    m_recorder->clear();
    QVERIFY(m_recorder->streams().empty());
    QCOMPARE(m_recorder->sumfield()->text(), u"0 download"_s);
    QVERIFY(!m_recorder->reladInfoRate());
    // A cleared recording is off the list but still alive.
    QCOMPARE(running->size(), u"Stopped"_s);
}

void TestStreamRecorder::runningCheckAndStopAll()
{
    QVERIFY(!m_recorder->hasRunningProcess());
    Streamripper *ended = start(kEnds);
    QVERIFY(ended);
    QTRY_VERIFY(ended->hasEnded());
    QVERIFY(!m_recorder->hasRunningProcess());

    Streamripper *first = start(kWaits);
    Streamripper *second = start(kWaits);
    QVERIFY(first && second);
    QTRY_VERIFY(!first->streamName().isNull() && !second->streamName().isNull());
    QVERIFY(m_recorder->hasRunningProcess());
    m_recorder->killProcesses();
    QCOMPARE(first->state(), Streamripper::kEnded);
    QCOMPARE(second->state(), Streamripper::kEnded);
    QVERIFY(!m_recorder->hasRunningProcess());
    QTRY_VERIFY(first->hasEnded() && second->hasEnded());
    QCOMPARE(first->size(), u"Stopped"_s);
    QCOMPARE(second->size(), u"Stopped"_s);
    QCOMPARE(ended->size(), u"Stopped"_s);
}

void TestStreamRecorder::tableColumns()
{
    QAbstractItemModelTester tester(m_recorder->recordTable()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    Streamripper *recording = start(kWaits);
    QVERIFY(recording);
    QAbstractItemModel *model = m_recorder->recordTable()->model();
    QCOMPARE(model->headerData(0, Qt::Horizontal, RecordingTableModel::ColumnIdentifierRole).toString(),
             u"STATE"_s);
    QCOMPARE(model->headerData(1, Qt::Horizontal, RecordingTableModel::ColumnIdentifierRole).toString(),
             u"STOP"_s);
    QTRY_COMPARE(recording->size(), u"1kb"_s);
    m_recorder->reloadInfo();
    const RecordingStatusText text =
        cell(0, u"STATE"_s).data(RecordingTableModel::StatusTextRole).value<RecordingStatusText>();
    QCOMPARE(text, recording->description());
    QCOMPARE(cell(0, u"STATE"_s).data().toString(), text.toPlainText());
    QVERIFY(!cell(0, u"STOP"_s).data().isValid());
    QVERIFY(m_recorder->recordTable()->rowHeight(0) >= 2 * QFontMetrics(m_recorder->recordTable()->font()).height());
    // The state column draws the second line at 10 points.
    const auto *delegate = qobject_cast<RecordingStateDelegate *>(
        m_recorder->recordTable()->itemDelegateForColumn(cell(0, u"STATE"_s).column()));
    QVERIFY(delegate);
    QCOMPARE(RecordingStateDelegate::secondLineFont(QFont()).pointSizeF(), 10.0);
}

QTEST_MAIN(TestStreamRecorder)
#include "tst_streamrecorder.moc"
