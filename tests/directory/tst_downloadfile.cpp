/*
 * Downloads pages from local test servers into a temporary directory and checks what the delegate
 * is told, which file name is used and that nothing stays behind. A test creates a DownloadFile
 * with new, sets a delegate and then runs the event loop, in which the transfer reports once and
 * later deletes itself along with its file. The temporary directory and the loopback server are
 * shared by the test functions, so the file names differ from test to test. Two static helpers,
 * for safe names and for text decoding, are checked without a transfer.
 */
#include "DownloadFile.h"
#include "DownloadFileDelegate.h"
#include "LoopbackHttpServer.h"
#include "Catalogue.h"
#include "SampleDirectoryServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Records what arrives and what the file held at that moment.
class RecordingDelegate : public DownloadFileDelegate
{
public:
    // Text and path are copied out here because the download and its file are gone soon after the
    // callback.
    void downloadFileDidFinish(DownloadFile *download) override
    {
        ++finished;
        text = download->contentsString();
        path = download->contentsPath();
        fileExistedDuringCallback = QFileInfo::exists(path);
    }
    // The path may be empty here: a transfer that failed before any data has made no file.
    void downloadFileDidFailWithError(DownloadFile *download, const QString &e) override
    {
        ++failed;
        error = e;
        path = download->contentsPath();
    }
    // Counts both kinds together, so a download that reports twice shows up as one report too
    // many.
    int reports() const { return finished + failed; }

    int finished = 0;
    int failed = 0;
    QString text;
    QString path;
    QString error;
    bool fileExistedDuringCallback = false;
};

// Overrides nothing, so it compiles only as long as both callbacks have default bodies.
class SilentDelegate : public DownloadFileDelegate
{
};

// Runs the event loop until at least n reports are in. The count is a running total for the
// delegate, not a number of new reports.
bool waitForReports(const RecordingDelegate &d, int n)
{
    return QTest::qWaitFor([&] { return d.reports() >= n; }, 20000);
}

} // namespace

class TestDownloadFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void finishedBodyIsReadableInCallbackAndRemovedAfter();
    void errorStatusBodyArrivesAsFinished();
    void closedPortFailsExactlyOnce();
    void interruptedTransferFails();
    void answersPastTheCapFailAndLeaveNoFile_data();
    void answersPastTheCapFailAndLeaveNoFile();
    void collidingNamesGetSuffixes();
    void plantedLinkIsNeverFollowed();
    void delegateWithoutCallbacksStillCleansUp();
    void suggestedNamesAreMadeSafe_data();
    void suggestedNamesAreMadeSafe();
    void textDecoding();
    void manyDownloadsLeaveNothingBehind();
    void longCollisionChainsStillFindAName();

private:
    QStringList leftovers(const QString &prefix) const;

    // One directory for the whole run, not one per test. The tests that plant files in it come
    // after answersPastTheCapFailAndLeaveNoFile(), which expects it to be empty.
    QTemporaryDir m_tmp;
    LoopbackHttpServer m_server;
};

void TestDownloadFile::init()
{
    QVERIFY(m_tmp.isValid());
    // QDir::tempPath() follows TMPDIR on Unix, which steers the downloads into this directory.
    qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
    // init() runs before every test and data row; a port of 0 means the server has yet to be
    // started.
    if (!m_server.port())
        QVERIFY(m_server.listen());
}

QStringList TestDownloadFile::leftovers(const QString &prefix) const
{
    // System is needed for dangling links, which QDir leaves out otherwise, and Hidden for names
    // that begin with a dot.
    return QDir(m_tmp.path()).entryList({prefix + u'*'}, QDir::Files | QDir::System | QDir::Hidden);
}

void TestDownloadFile::finishedBodyIsReadableInCallbackAndRemovedAfter()
{
    m_server.setReply(u"/page.html"_s, 200, "<html>caf\xc3\xa9</html>");
    RecordingDelegate delegate;
    // Never deleted by the test: the download ends its own life, which the destroyed spy confirms.
    auto *download = new DownloadFile(m_server.url(u"/page.html"_s));
    QSignalSpy destroyed(download, &QObject::destroyed);
    download->setDelegate(&delegate);
    QCOMPARE(delegate.reports(), 0); // never from inside the constructor
    QVERIFY(waitForReports(delegate, 1));
    QCOMPARE(delegate.finished, 1);
    QCOMPARE(delegate.text, u"<html>caf\u00e9</html>"_s);
    QVERIFY(delegate.fileExistedDuringCallback);
    QCOMPARE(delegate.path, m_tmp.filePath(u"page.html"_s));
    QTRY_COMPARE(destroyed.count(), 1);
    QVERIFY(!QFileInfo::exists(delegate.path));
    // The working directory is now the temporary one. The canonical path is compared because the
    // path of the temporary directory may lead through links.
    QCOMPARE(QDir::currentPath(), QFileInfo(m_tmp.path()).canonicalFilePath());
}

void TestDownloadFile::errorStatusBodyArrivesAsFinished()
{
    RecordingDelegate delegate;
    (new DownloadFile(m_server.url(u"/missing.pls"_s)))->setDelegate(&delegate);
    QVERIFY(waitForReports(delegate, 1));
    QCOMPARE(delegate.finished, 1);
    QCOMPARE(delegate.text, u"<html>Not Found</html>"_s);
}

void TestDownloadFile::closedPortFailsExactlyOnce()
{
    RecordingDelegate delegate;
    const QUrl url(u"http://127.0.0.1:%1/x"_s.arg(LoopbackHttpServer::closedPort()));
    auto *download = new DownloadFile(url);
    QSignalSpy destroyed(download, &QObject::destroyed);
    download->setDelegate(&delegate);
    QVERIFY(waitForReports(delegate, 1));
    // Waits for the object's end before counting, so a second report made on the way would be
    // caught.
    QTRY_COMPARE(destroyed.count(), 1);
    QCOMPARE(delegate.failed, 1);
    QCOMPARE(delegate.finished, 0);
    QVERIFY(delegate.path.isEmpty()); // no file was ever made
    QVERIFY(!delegate.error.isEmpty());
}

void TestDownloadFile::interruptedTransferFails()
{
    LoopbackHttpServer::Reply cut;
    cut.body = QByteArray(4000, 'x');
    cut.closeBeforeBody = true;
    // Unlike the closed port, the server accepts this request and then breaks off, so the failure
    // comes after the connection was made.
    m_server.setReply(u"/cut"_s, cut);
    RecordingDelegate delegate;
    auto *download = new DownloadFile(m_server.url(u"/cut"_s));
    QSignalSpy destroyed(download, &QObject::destroyed);
    download->setDelegate(&delegate);
    QVERIFY(waitForReports(delegate, 1));
    QCOMPARE(delegate.failed, 1);
    QTRY_COMPARE(destroyed.count(), 1);
    QVERIFY(leftovers(u"cut"_s).isEmpty());
}

void TestDownloadFile::answersPastTheCapFailAndLeaveNoFile_data()
{
    QTest::addColumn<QString>("path"); // on the sample service
    QTest::addColumn<int>("bodyMode");
    using Mode = SampleDirectoryServer::BodyMode;
    QTest::newRow("endless body") << u"/index.html"_s << int(Mode::Endless);
    // The id of a station is known only once the server has its catalogue, so the test puts it in
    // for the placeholder.
    QTest::newRow("live stream as playlist") << u"/stream/{station}"_s << int(Mode::Normal);
    // A long listing announces more than a playlist may hold: refused from its headers.
    QTest::newRow("oversized Content-Length") << u"/directory/index.phtml?sgenre=Rock&numresult=1000"_s
                                              << int(Mode::Normal);
}

void TestDownloadFile::answersPastTheCapFailAndLeaveNoFile()
{
    QFETCH(QString, path);
    QFETCH(int, bodyMode);
    SampleDirectoryServer server;
    QVERIFY(server.listen());
    // The column holds an int, which spares registering the enum with the meta-type system; here
    // it is turned back.
    server.setBodyMode(SampleDirectoryServer::BodyMode(bodyMode));
    const int station = server.catalogue().stations().constFirst().id;
    RecordingDelegate delegate;
    const QUrl url(server.baseUrl() + path.replace(u"{station}"_s, QString::number(station)));
    (new DownloadFile(url, 64 * 1024))
        ->setDelegate(&delegate);
    QVERIFY(waitForReports(delegate, 1));
    QCOMPARE(delegate.failed, 1);
    QVERIFY(!delegate.error.isEmpty());
    // The file may go a little after the report, hence the retry. This looks at the whole
    // directory, not at one prefix.
    QTRY_VERIFY(QDir(m_tmp.path()).isEmpty());
    // The transfer has been ended, not left running: the server sees the
    // connection closed (at once; the bound is for a loaded machine under
    // the sanitizers, where 20 s was once not enough). Not QTRY: one that
    // fails waits twice its bound again, and three such rows would pass the
    // test's time limit before saying what failed.
    QVERIFY2(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 60000),
             qPrintable(QString::number(server.openConnections()) + u" connections still open"_s));
}

void TestDownloadFile::collidingNamesGetSuffixes()
{
    // Two files already hold the first candidates; the next goes to "-1-2".
    QFile first(m_tmp.filePath(u"same.pls"_s));
    // Opening for writing creates the file, and an empty one is enough to take the name.
    QVERIFY(first.open(QIODevice::WriteOnly));
    QFile second(m_tmp.filePath(u"same.pls-1"_s));
    QVERIFY(second.open(QIODevice::WriteOnly));
    m_server.setReply(u"/same.pls"_s, 200, "body");
    RecordingDelegate delegate;
    (new DownloadFile(m_server.url(u"/same.pls"_s)))->setDelegate(&delegate);
    QVERIFY(waitForReports(delegate, 1));
    // The number is added to the last candidate, not to the original name: same.pls is taken, then
    // same.pls-1, so same.pls-1-2 is next.
    QCOMPARE(delegate.path, m_tmp.filePath(u"same.pls-1-2"_s));
    QCOMPARE(delegate.text, u"body"_s);
    QVERIFY(first.exists());
    QVERIFY(second.exists());
}

void TestDownloadFile::plantedLinkIsNeverFollowed()
{
    const QString victim = m_tmp.filePath(u"victim.txt"_s);
    QFile v(victim);
    QVERIFY(v.open(QIODevice::WriteOnly));
    v.write("precious");
    v.close();
    QVERIFY(QFile::link(victim, m_tmp.filePath(u"trap.html"_s)));
    // This link points at nothing. A check that follows links would call the name free, and
    // writing through it would create "nowhere".
    QVERIFY(QFile::link(m_tmp.filePath(u"nowhere"_s), m_tmp.filePath(u"trap.html-1"_s)));
    m_server.setReply(u"/trap.html"_s, 200, "overwritten?");
    RecordingDelegate delegate;
    (new DownloadFile(m_server.url(u"/trap.html"_s)))->setDelegate(&delegate);
    QVERIFY(waitForReports(delegate, 1));
    // Both links count as taken names, so the third candidate is used.
    QCOMPARE(delegate.path, m_tmp.filePath(u"trap.html-1-2"_s));
    QVERIFY(v.open(QIODevice::ReadOnly));
    QCOMPARE(v.readAll(), QByteArray("precious"));
    QVERIFY(!QFileInfo::exists(m_tmp.filePath(u"nowhere"_s)));
}

void TestDownloadFile::delegateWithoutCallbacksStillCleansUp()
{
    m_server.setReply(u"/quiet.txt"_s, 200, "quiet");
    SilentDelegate silent;
    auto *download = new DownloadFile(m_server.url(u"/quiet.txt"_s));
    download->setDelegate(&silent);
    QSignalSpy destroyed(download, &QObject::destroyed);
    // First make sure the request went out; the end of the object alone would not show that a
    // transfer took place.
    QTRY_VERIFY_WITH_TIMEOUT(m_server.requests().contains(u"/quiet.txt"_s), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(destroyed.count(), 1, 10000);
    QVERIFY(leftovers(u"quiet"_s).isEmpty());
}

void TestDownloadFile::suggestedNamesAreMadeSafe_data()
{
    QTest::addColumn<QString>("suggested");
    QTest::addColumn<QString>("safe");
    QTest::newRow("plain") << u"index.html"_s << u"index.html"_s;
    // Each slash becomes an underscore, giving .._.._etc_passwd, and then the leading dots are
    // removed. In the next row nothing is left after that, so the fallback name "download" is
    // used.
    QTest::newRow("slashes") << u"../../etc/passwd"_s << u"_.._etc_passwd"_s;
    QTest::newRow("dots only") << u".."_s << u"download"_s;
    QTest::newRow("control") << u"a\nb\u0001"_s << u"a_b_"_s;
    QTest::newRow("empty") << QString() << u"download"_s;
    // This character takes three bytes in UTF-8. The length is cut by encoded size: 120 of them
    // would be 360 bytes, the 66 kept are 198, and none is split.
    QTest::newRow("long non-ascii") << QString(120, QChar(0x6587)) << QString(66, QChar(0x6587));
}

void TestDownloadFile::suggestedNamesAreMadeSafe()
{
    QFETCH(QString, suggested);
    QFETCH(QString, safe);
    QCOMPARE(DownloadFile::safeFileName(suggested), safe);
}

void TestDownloadFile::textDecoding()
{
    // The byte order mark is dropped. The literal is in two pieces because the c and a of "caf"
    // would otherwise be read as further digits of the hex escape.
    QCOMPARE(DownloadFile::decodeText("\xef\xbb\xbf" "caf\xc3\xa9"), u"caf\u00e9"_s);
    QCOMPARE(DownloadFile::decodeText("caf\xc3\xa9"), u"caf\u00e9"_s);
    // A lone 0xE9 is not valid UTF-8, so the text is read as Windows-1252 instead. The 0x80 shows
    // that it is not Latin-1, where that byte would be a control character and not the euro sign.
    QCOMPARE(DownloadFile::decodeText("caf\xe9 \x80"), u"caf\u00e9 \u20ac"_s);
}

void TestDownloadFile::manyDownloadsLeaveNothingBehind()
{
    m_server.setReply(u"/many.txt"_s, 200, QByteArray(2000, 'm'));
    RecordingDelegate delegate;
    constexpr int kCount = 1000;
    constexpr int kBatch = 50;
    // Fifty downloads of one name run at the same time, so they compete for file names. The
    // awaited total grows with each batch: 50, 100 and so on up to 1000.
    for (int started = 0; started < kCount; started += kBatch) {
        for (int i = 0; i < kBatch; ++i)
            (new DownloadFile(m_server.url(u"/many.txt"_s)))->setDelegate(&delegate);
        QVERIFY(waitForReports(delegate, started + kBatch));
    }
    QCOMPARE(delegate.finished, kCount);
    QTRY_VERIFY_WITH_TIMEOUT(leftovers(u"many"_s).isEmpty(), 10000);
}

void TestDownloadFile::longCollisionChainsStillFindAName()
{
    // Files left by earlier transfers of one name: the "-1-2-3..." chain of
    // candidates outgrows the longest file name, and the next transfer must
    // still find a place.
    QString name = u"index.phtml"_s;
    // Plants index.phtml, index.phtml-1, index.phtml-1-2 and so on, 83 files in all, the longest
    // name having 248 characters. The loop stops at a name of 251 that is not planted.
    for (int n = 1; name.size() < 250; ++n) {
        QFile planted(m_tmp.filePath(name));
        QVERIFY(planted.open(QIODevice::WriteOnly));
        name += u"-%1"_s.arg(n);
    }
    m_server.setReply(u"/index.phtml"_s, 200, "page");
    RecordingDelegate delegate;
    // Three at once, because following the chain would need names of 251, 254 and 257 characters,
    // and the last is over the 255 bytes that common Linux file systems allow.
    for (int i = 0; i < 3; ++i)
        (new DownloadFile(m_server.url(u"/index.phtml"_s)))->setDelegate(&delegate);
    QVERIFY(waitForReports(delegate, 3));
    QCOMPARE(delegate.failed, 0);
    QCOMPARE(delegate.text, u"page"_s);
}

QTEST_GUILESS_MAIN(TestDownloadFile)
#include "tst_downloadfile.moc"
