#include "Catalogue.h"
#include "IcyStream.h"
#include "SampleDirectoryServer.h"
#include "ToneAudio.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

qint64 largestFileUnder(const QString &dir, QString *path = nullptr)
{
    qint64 largest = 0;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.size() > largest) {
            largest = info.size();
            if (path)
                *path = info.filePath();
        }
    }
    return largest;
}

} // namespace

// The real player and the real ripper against the sample stream.
class TestRealPlayers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void mplayerPlaysTheStream_data();
    void mplayerPlaysTheStream();
    void streamripperRecordsTheStream();

private:
    const Catalogue::Station &station() const;
    void stop(QProcess &process);

    std::unique_ptr<SampleDirectoryServer> m_server;
    QTemporaryDir m_dir;
};

void TestRealPlayers::initTestCase()
{
    QVERIFY(!QStandardPaths::findExecutable(u"mplayer"_s).isEmpty());
    QVERIFY(!QStandardPaths::findExecutable(u"streamripper"_s).isEmpty());
    QVERIFY(m_dir.isValid());
}

void TestRealPlayers::init()
{
    m_server = std::make_unique<SampleDirectoryServer>();
    QVERIFY(m_server->listen());
}

void TestRealPlayers::cleanup()
{
    m_server.reset();
}

const Catalogue::Station &TestRealPlayers::station() const
{
    // Letters beyond ASCII in the name (which the ripper echoes as sent) and
    // in the first title (which it converts from the UTF-8 it is told the
    // titles come in), so both ends of the text handling are seen.
    static const QRegularExpression plain(u"^[\\p{L}\\p{N} ]+$"_s);
    const auto nonAscii = [](const QString &t) { return t.toUtf8().size() != t.size(); };
    const auto latin1 = [](const QString &t) { return QString::fromLatin1(t.toLatin1()) == t; };
    for (const auto &s : m_server->catalogue().stations()) {
        const QStringList titles = m_server->catalogue().streamTitles(s.id);
        if (plain.match(s.name).hasMatch() && nonAscii(s.name) && !s.song.isEmpty() && latin1(titles.at(0))
            && nonAscii(titles.at(0)) && latin1(titles.at(1)))
            return s;
    }
    qFatal("The catalogue has no station for this test");
}

void TestRealPlayers::stop(QProcess &process)
{
    QSignalSpy finished(&process, &QProcess::finished);
    process.terminate();
    QVERIFY(finished.wait(10000));
}

void TestRealPlayers::mplayerPlaysTheStream_data()
{
    QTest::addColumn<bool>("decodeToFile");
    QTest::newRow("null output") << false;
    QTest::newRow("decoded to a file") << true;
}

void TestRealPlayers::mplayerPlaysTheStream()
{
    QFETCH(bool, decodeToFile);
    const QString wav = m_dir.filePath(u"decoded.wav"_s);
    QFile::remove(wav);
    const QString ao = decodeToFile ? u"pcm:fast:file="_s + wav : u"null"_s;

    QProcess mplayer;
    mplayer.start(u"mplayer"_s, {u"-ao"_s, ao, u"-nocache"_s, u"-really-quiet"_s, u"--"_s,
                                 m_server->streamUrls(station().id).first()});
    QVERIFY(mplayer.waitForStarted());

    // Past the start burst, the stream is paced: bytes beyond it mean the
    // player has stayed connected while the stream went on.
    const qint64 rate = ToneAudio::instance().bytesPerSecond();
    QTRY_VERIFY_WITH_TIMEOUT(m_server->streamBytesSent() > rate * (IcyStream::burstSeconds + 1), 15000);
    QCOMPARE(m_server->openStreams(), 1);
    if (decodeToFile) {
        // Decoded PCM (44.1 kHz, 16-bit) means mplayer took the MP3 for what it is.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(wav).size() > 44100 * 2, 15000);
    }
    QCOMPARE(mplayer.state(), QProcess::Running);

    stop(mplayer);
    QCOMPARE(mplayer.exitStatus(), QProcess::NormalExit);
    QCOMPARE(mplayer.exitCode(), 1); // mplayer's answer to the termination signal
    QTRY_COMPARE(m_server->openStreams(), 0);
}

void TestRealPlayers::streamripperRecordsTheStream()
{
    m_server->setTitleInterval(1);
    const Catalogue::Station &s = station();
    const QString out = m_dir.filePath(u"rips"_s);
    QVERIFY(QDir().mkpath(out));

    QProcess ripper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s); // it writes titles in the locale's character set
    ripper.setProcessEnvironment(environment);
    QByteArray errors;
    connect(&ripper, &QProcess::readyReadStandardError, this, [&] { errors += ripper.readAllStandardError(); });
    // Without the silence search the ripper splits at the title change
    // itself; with it, it holds six seconds of lookahead before a split.
    // Titles come in UTF-8; the ripper reads ISO-8859-1 unless told.
    ripper.start(u"streamripper"_s, {m_server->streamUrls(s.id).first(), u"-d"_s, out, u"--stderr"_s,
                                     u"--xs-none"_s, u"--codeset-metadata=UTF-8"_s});
    QVERIFY(ripper.waitForStarted());

    // It names the stream from icy-name, reads icy-metaint, skips the track
    // it joined in, and rips the next one into a file.
    QTRY_VERIFY_WITH_TIMEOUT(errors.contains("[ripping"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(largestFileUnder(out) > 8000, 15000);
    stop(ripper);

    const QString text = QString::fromUtf8(errors);
    QVERIFY2(text.contains(u"stream: "_s + s.name), qPrintable(text.left(400)));
    QVERIFY(text.contains("meta interval: 16000"_L1));
    QVERIFY(text.contains("declared bitrate: 128"_L1));
    const QStringList titles = m_server->catalogue().streamTitles(s.id);
    QVERIFY2(text.contains(titles.at(0)), qPrintable(titles.at(0)));
    QVERIFY2(text.contains(titles.at(1)), qPrintable(titles.at(1)));

    QString file;
    largestFileUnder(out, &file);
    QVERIFY2(file.startsWith(out + u'/'), qPrintable(file));
    QVERIFY(file.endsWith(".mp3"_L1));
}

QTEST_GUILESS_MAIN(TestRealPlayers)
#include "tst_realplayers.moc"
