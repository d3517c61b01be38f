/*
 * Copies files from a loopback HTTP server to a temporary folder with
 * QTDR_CopyRemoteFileToLocalFile() and checks each chunk on its way. The call itself sets up the
 * transfer and asks for the first read; completion routines then carry it on from the event loop
 * until gDoneTransferring or gTransferError is set. This state is global, so one copy must be
 * closed down before the next begins: cleanup() does that and init() checks it. An observer
 * records the offset and size of the requests. The later tests use data references and handlers
 * directly, without a copy.
 */
#include "DataHandlerTrace.h"
#include "DataReferenceUtilities.h"
#include "LoopbackHttpServer.h"
#include "MemoryManager.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

using namespace Qt::StringLiterals;
using namespace MediaPlatform;

namespace {

using Chunk = QPair<qint64, qint64>; // offset, size
using Chunks = QList<Chunk>;

// Random contents make swapped, repeated or missing chunks visible in the final comparison. The
// array starts out uninitialised, which is fine here because the loop writes each byte.
// bounded(256) gives 0 to 255.
QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// True when no copy holds anything: buffer, reader, writer and both completion routines are gone.
// The done flag is part of it, so closing down has to clear that as well and a test must read it
// before.
bool idle()
{
    return !gDataBuffer && !gDataReader && !gDataWriter && !gReadDataHCompletionUPP && !gWriteDataHCompletionUPP
        && !gDoneTransferring;
}

} // namespace

class TestQtdrCopy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void copiesChunkByChunk_data();
    void copiesChunkByChunk();
    void failuresAreReportedAndCloseDown_data();
    void failuresAreReportedAndCloseDown();
    void failedReadStopsTheCopy();
    void streamWithoutLengthIsRefused();
    void closingDownTwiceReleasesNothingTwice();
    void dataReferences();
    void fileHandlerCompletesFromTheEventLoop();
    void handlersAreFoundByKindAndCapability();

private:
    // All tests use this one path, so a file from an earlier test may still be there. The name is
    // encoded the way the file system expects, since FileSpec takes plain bytes.
    std::string localPath() const { return QFile::encodeName(m_tmp.path() + u"/copy.bin"_s).toStdString(); }

    QTemporaryDir m_tmp;
    LoopbackHttpServer m_server;
    // Filled by the observer from initTestCase() and emptied before each test and data row.
    Chunks m_reads;
    Chunks m_writes;
};

void TestQtdrCopy::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    QVERIFY(m_server.listen());
    // The observer is set once for the whole run. Whatever is not a read counts as a write.
    DataHandlerTrace::setObserver([this](const DataHandlerTrace::Request &request) {
        (request.operation == DataHandlerTrace::Operation::Read ? m_reads : m_writes)
            .append({request.offset, request.size});
    });
}

void TestQtdrCopy::init()
{
    m_reads.clear();
    m_writes.clear();
    QVERIFY(idle());
}

void TestQtdrCopy::cleanup()
{
    // Runs after a failed test too, so a copy broken off by a failing check does not reach the
    // next test. Most tests have closed down by then, and a second call has to do no harm.
    QTDR_CloseDownHandlers();
}

void TestQtdrCopy::copiesChunkByChunk_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<Chunks>("chunks");
    QTest::newRow("empty") << 0 << Chunks{};
    QTest::newRow("one byte") << 1 << Chunks{{0, 1}};
    QTest::newRow("exactly one buffer") << 10240 << Chunks{{0, 10240}};
    // The copy works through a buffer of 10240 bytes: 25000 = 2 * 10240 + 4520, and the short last
    // chunk starts at 20480.
    QTest::newRow("three chunks") << 25000 << Chunks{{0, 10240}, {10240, 10240}, {20480, 4520}};
}

void TestQtdrCopy::copiesChunkByChunk()
{
    QFETCH(int, size);
    QFETCH(Chunks, chunks);

    const QByteArray remote = randomBytes(size);
    m_server.setReply(u"/remote.bin"_s, 200, remote);
    // Whatever was there before goes.
    QFile old(QString::fromStdString(localPath()));
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Longer than the largest case, so bytes left over from the old file would show up behind the
    // copy.
    old.write(QByteArray(40000, 'x'));
    old.close();

    const QByteArray url = m_server.url(u"/remote.bin"_s).toEncoded();
    const FileSpec local{localPath()};
    QCOMPARE(QTDR_CopyRemoteFileToLocalFile(url.constData(), &local), OsError(0));
    // The size is known as soon as the call returns, before any data has been copied.
    QCOMPARE(gBytesToTransfer, size);
    if (size == 0) {
        // Nothing to read: done before the call returns.
        QVERIFY(gDoneTransferring);
    } else {
        // The first read is asked for; nothing has completed yet.
        QVERIFY(!gDoneTransferring);
        QCOMPARE(gBytesTransferred, 0);
        QCOMPARE(m_reads, chunks.mid(0, 1));
        QVERIFY(m_writes.isEmpty());
    }
    // Waits for either outcome, so an error ends the wait at once and the next line shows which
    // one it was.
    QTRY_VERIFY(gDoneTransferring || gTransferError != 0);
    QCOMPARE(gTransferError, 0);
    QCOMPARE(gBytesTransferred, size);
    QCOMPARE(m_reads, chunks);
    // Writes have the same offsets and sizes as the reads: each chunk goes to the place it came
    // from.
    QCOMPARE(m_writes, chunks);

    // The writer has to be released before the file is read back.
    QTDR_CloseDownHandlers();
    QVERIFY(idle());
    QFile copy(QString::fromStdString(localPath()));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), remote);
}

void TestQtdrCopy::failuresAreReportedAndCloseDown_data()
{
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<bool>("localFolderExists");
    QTest::addColumn<int>("error");

    m_server.setReply(u"/missing.bin"_s, 404, "<html>Not Found</html>");
    const QByteArray closed = "http://127.0.0.1:" + QByteArray::number(LoopbackHttpServer::closedPort()) + "/x";
    // The first three rows fail on the address itself and share one error code; the later ones
    // differ in what the network answers.
    QTest::newRow("empty url") << QByteArray("") << true << int(kErrBadDataRef);
    QTest::newRow("not a url") << QByteArray("remote.bin") << true << int(kErrBadDataRef);
    QTest::newRow("unknown scheme") << QByteArray("gopher://127.0.0.1/x") << true << int(kErrBadDataRef);
    QTest::newRow("missing remote file") << m_server.url(u"/missing.bin"_s).toEncoded() << true
                                         << int(kErrFileNotFound);
    QTest::newRow("nobody listening") << closed << true << int(kErrNetwork);
    QTest::newRow("no local folder") << m_server.url(u"/missing.bin"_s).toEncoded() << false
                                     << int(kErrFileNotFound);
}

void TestQtdrCopy::failuresAreReportedAndCloseDown()
{
    QFETCH(QByteArray, url);
    QFETCH(bool, localFolderExists);
    QFETCH(int, error);

    // Without a folder the path becomes "copy.bin-folder/copy.bin", whose parent nobody creates.
    const FileSpec local{localFolderExists ? localPath() : localPath() + "-folder/copy.bin"};
    QCOMPARE(int(QTDR_CopyRemoteFileToLocalFile(url.constData(), &local)), error);
    // A copy that fails to start has to release everything itself; nothing here has called
    // QTDR_CloseDownHandlers() yet.
    QVERIFY(idle());
    QVERIFY(m_reads.isEmpty());
    // The local file was made before the remote one failed.
    const QFileInfo file(QString::fromStdString(local.path));
    QCOMPARE(file.exists(), localFolderExists);
    // Earlier copies left bytes at this path, so size 0 shows that the file was made anew, even
    // for an address that was then refused.
    if (localFolderExists)
        QCOMPARE(file.size(), 0);
}

void TestQtdrCopy::failedReadStopsTheCopy()
{
    // The answer promises more than it sends, then the connection drops.
    LoopbackHttpServer::Reply reply;
    reply.body = randomBytes(25000);
    reply.closeBeforeBody = true;
    m_server.setReply(u"/cut.bin"_s, reply);

    const QByteArray url = m_server.url(u"/cut.bin"_s).toEncoded();
    const FileSpec local{localPath()};
    // The start succeeds because the break comes later; from then on gTransferError is the only
    // place where it shows.
    QCOMPARE(QTDR_CopyRemoteFileToLocalFile(url.constData(), &local), OsError(0));
    QTRY_VERIFY(gDoneTransferring || gTransferError != 0);
    QCOMPARE(gTransferError, ComponentError(kErrNetwork));
    // An error does not set the done flag, so code waiting for that flag alone would wait for
    // ever.
    QVERIFY(!gDoneTransferring);
    // Only the chunk that was read was written.
    QCOMPARE(m_writes, (Chunks{{0, 10240}}));
    QCOMPARE(gBytesTransferred, 10240);
    QTDR_CloseDownHandlers();
    QVERIFY(idle());
    QFile copy(QString::fromStdString(localPath()));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    // The part already written stays on disk; a failed copy does not remove its file.
    QCOMPARE(copy.readAll(), reply.body.left(10240));
}

void TestQtdrCopy::streamWithoutLengthIsRefused()
{
    // A live stream: no length, and it never ends.
    QTcpServer stream;
    QVERIFY(stream.listen(QHostAddress::LocalHost));
    // This server lives in the test's own thread, so it can answer only while the copy call lets
    // events be handled.
    connect(&stream, &QTcpServer::newConnection, &stream, [&stream] {
        QTcpSocket *socket = stream.nextPendingConnection();
        connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            socket->readAll();
            socket->write("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n");
            socket->write(QByteArray(4096, 'a'));
        });
    });
    const QByteArray url = "http://127.0.0.1:" + QByteArray::number(stream.serverPort()) + "/live";
    const FileSpec local{localPath()};
    // Without a length there is no total to count towards, so the copy is refused at the start.
    // The connection stays open, so waiting for its end would not return.
    QCOMPARE(QTDR_CopyRemoteFileToLocalFile(url.constData(), &local), kErrSizeUnknown);
    QVERIFY(idle());
}

void TestQtdrCopy::closingDownTwiceReleasesNothingTwice()
{
    m_server.setReply(u"/small.bin"_s, 200, "abc");
    const QByteArray url = m_server.url(u"/small.bin"_s).toEncoded();
    const FileSpec local{localPath()};
    QCOMPARE(QTDR_CopyRemoteFileToLocalFile(url.constData(), &local), OsError(0));
    // Closed down mid-copy: the pending completions never run.
    QTDR_CloseDownHandlers();
    QTDR_CloseDownHandlers();
    QVERIFY(idle());
    // Gives any completion still queued its chance to run; the checks below would then see a write
    // or a changed count.
    QCoreApplication::processEvents();
    QVERIFY(m_writes.isEmpty());
    QCOMPARE(gBytesTransferred, 0);
}

void TestQtdrCopy::dataReferences()
{
    // A handle reference holds the handle value, all of it.
    MemHandle handle = NewHandle(16);
    MemHandle handleRef = QTDR_MakeHandleDataRef(handle);
    QVERIFY(handleRef);
    // The reference is a block that holds a pointer, so its size is that of the pointer and not
    // the 16 bytes behind it.
    QCOMPARE(GetHandleSize(handleRef), MemSize(sizeof handle));
    MemHandle held = nullptr;
    std::memcpy(&held, *handleRef, sizeof held);
    QCOMPARE(held, handle);
    // The reference and the handle it names are separate blocks, and each is disposed of on its
    // own.
    DisposeHandle(handleRef);
    DisposeHandle(handle);

    // A URL reference is the string with its NUL.
    MemHandle urlRef = QTDR_MakeURLDataRef("http://127.0.0.1/a");
    QVERIFY(urlRef);
    // The address has 18 characters; the terminating NUL makes 19.
    QCOMPARE(GetHandleSize(urlRef), MemSize(19));
    QCOMPARE(QByteArray(*urlRef, 19), QByteArray("http://127.0.0.1/a", 19));
    DisposeHandle(urlRef);
    QVERIFY(!QTDR_MakeURLDataRef(""));
    QVERIFY(!QTDR_GetMovieFromURL(""));

    // A file reference needs the file.
    const FileSpec missing{localPath() + ".missing"};
    QVERIFY(!QTDR_MakeFileDataRef(&missing));
    const FileSpec local{localPath()};
    // The result is ignored because the file may or may not be there from an earlier test.
    FSpDelete(&local);
    QCOMPARE(FSpCreate(&local, makeTypeCode("CWIE"), makeTypeCode("TEXT"), kScriptSystem), OsError(0));
    // Creating does not replace an existing file; the second attempt reports it.
    QCOMPARE(FSpCreate(&local, makeTypeCode("CWIE"), makeTypeCode("TEXT"), kScriptSystem), kErrFileExists);
    MemHandle alias = QTDR_MakeFileDataRef(&local);
    QVERIFY(alias);
    QCOMPARE(resolveAlias(alias), std::optional<std::string>(localPath()));
    DisposeHandle(alias);
    QCOMPARE(FSpDelete(&local), OsError(0));
    QCOMPARE(FSpDelete(&local), kErrFileNotFound);
}

void TestQtdrCopy::fileHandlerCompletesFromTheEventLoop()
{
    QFile file(QString::fromStdString(localPath()));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("0123456789");
    file.close();
    const FileSpec local{localPath()};
    MemHandle alias = QTDR_MakeFileDataRef(&local);
    // The capability is part of the search: a handler is asked for that suits this reference and
    // can read.
    DataHandlerInstance handler = OpenComponent(GetDataHandler(alias, kDataRefAlias, kDataHandlerCanRead));
    QVERIFY(handler);
    QCOMPARE(DataHSetDataRef(handler, alias), 0);
    // The reference is disposed of straight after it was set, so the reads below also show that
    // the handler no longer needs it.
    DisposeHandle(alias);

    struct Result
    {
        int calls = 0;
        // Starts at 1 so that a 0 seen later must have come from the completion routine.
        ComponentError error = 1;
    };
    // The lambda captures nothing and finds its Result through refCon, which carries the object's
    // address as a number.
    DataHandlerCompletionRoutine completion{[](MemPtr, CallerData refCon, ComponentError error) {
        auto *result = reinterpret_cast<Result *>(refCon);
        ++result->calls;
        result->error = error;
    }};
    char buffer[8] = {};
    const WideOffset at3{0, 3};
    // A refused request must not run its completion: refCon is 0 here and the routine would
    // dereference it.
    QCOMPARE(DataHReadAsync(handler, buffer, 4, &at3, &completion, 0), ComponentError(kErrNotOpen));
    QCOMPARE(DataHOpenForRead(handler), 0);
    std::int32_t size = 0;
    QCOMPARE(DataHGetFileSize(handler, &size), 0);
    QCOMPARE(size, 10);

    Result inside;
    // The call only queues the read. buffer and inside have to stay alive until the routine has
    // run, which happens in the wait below.
    QCOMPARE(DataHReadAsync(handler, buffer, 4, &at3, &completion, reinterpret_cast<CallerData>(&inside)), 0);
    QCOMPARE(inside.calls, 0);
    QTRY_COMPARE(inside.calls, 1);
    QCOMPARE(inside.error, 0);
    // Four bytes from offset 3 of "0123456789".
    QCOMPARE(QByteArray(buffer, 4), QByteArray("3456"));

    Result beyond;
    // Bytes 8 to 11 are asked for and the file ends after byte 9. The request itself is accepted,
    // and the error arrives through the completion.
    const WideOffset at8{0, 8};
    QCOMPARE(DataHReadAsync(handler, buffer, 4, &at8, &completion, reinterpret_cast<CallerData>(&beyond)), 0);
    QTRY_COMPARE(beyond.calls, 1);
    QCOMPARE(beyond.error, ComponentError(kErrEndOfFile));

    // Writes need the handler opened for writing.
    QCOMPARE(DataHWrite(handler, buffer, 0, 4, &completion, 0), ComponentError(kErrNotOpen));
    QCOMPARE(DataHCloseForRead(handler), 0);
    QCOMPARE(CloseComponent(handler), 0);
    // A null instance is answered with an error code by both calls, not dereferenced.
    QCOMPARE(CloseComponent(nullptr), kErrBadComponentInstance);
    QCOMPARE(DataHOpenForRead(nullptr), kErrBadComponentInstance);
}

void TestQtdrCopy::handlersAreFoundByKindAndCapability()
{
    // Both flags together ask for one handler that can do both; files have one, while addresses
    // are found for reading but not for writing.
    QVERIFY(GetDataHandler(nullptr, kDataRefAlias, kDataHandlerCanRead | kDataHandlerCanWrite));
    QVERIFY(GetDataHandler(nullptr, kDataRefUrl, kDataHandlerCanRead));
    QVERIFY(!GetDataHandler(nullptr, kDataRefUrl, kDataHandlerCanWrite));
    // References to handles can be made, but no handler is found that reads them.
    QVERIFY(!GetDataHandler(nullptr, kDataRefHandle, kDataHandlerCanRead));
    // Opening nothing gives null, so the result of a failed search can be passed straight on and
    // checked once.
    QVERIFY(!OpenComponent(nullptr));
}

QTEST_GUILESS_MAIN(TestQtdrCopy)
#include "tst_qtdrcopy.moc"
