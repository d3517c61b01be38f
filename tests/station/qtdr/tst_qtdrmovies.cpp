/*
 * Makes one-second tones with ffmpeg, opens them as movies from a file, from memory and over HTTP,
 * and checks the track names, the text the calls print and the playing rate. The media files and
 * the server are set up once, before the tests, in a temporary folder that goes with the test
 * object. Each movie is held by a pointer that disposes of it, and track names are read through
 * one helper that captures standard output at the same time.
 */
#include "DataReferenceUtilities.h"
#include "LoopbackHttpServer.h"
#include "MemoryManager.h"
#include "OutputCapture.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <cstring>

using namespace Qt::StringLiterals;
using namespace MediaPlatform;

namespace {

// Lets a unique_ptr release a movie with DisposeMovie instead of delete. A unique_ptr skips its
// deleter when it holds null, so a failed open needs no special care.
struct MovieDeleter
{
    void operator()(Movie *movie) const { DisposeMovie(movie); }
};
using MoviePtr = std::unique_ptr<Movie, MovieDeleter>;

FileSpec specFor(const QString &path)
{
    return FileSpec{QFile::encodeName(path).toStdString()};
}

// The name and what the call printed.
QPair<QByteArray, QByteArray> trackName(TrackRef track, bool *hadName)
{
    // The capture starts just before the call and is taken right after it, so the text holds only
    // what the call printed.
    OutputCapture out(stdout);
    char *name = QTDR_GetTrackName(track);
    const QByteArray printed = out.take();
    *hadName = name != nullptr;
    // With its final NUL.
    const QByteArray text = name ? QByteArray(name, qsizetype(std::strlen(name)) + 1) : QByteArray();
    // The caller owns the name and frees it with the C library, so the bytes are copied first.
    // Freeing null does nothing.
    std::free(name);
    return {text, printed};
}

} // namespace

class TestQtdrMovies : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void trackNames_data();
    void trackNames();
    void noTrackNoName();
    void notMediaGivesNoMovie_data();
    void notMediaGivesNoMovie();
    void movieFromMemory();
    void movieFromUrl();
    void prerollStartsTheMovie();

private:
    // An empty name gives the folder itself, which the "folder" row relies on.
    QString fixture(const QString &name) const { return m_tmp.path() + u'/' + name; }
    bool make(const QString &name, const QStringList &options);

    QTemporaryDir m_tmp;
    LoopbackHttpServer m_server;
};

// The options go after the input and before the output name, because ffmpeg applies them to the
// file that follows.
bool TestQtdrMovies::make(const QString &name, const QStringList &options)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ffmpeg.start(u"ffmpeg"_s,
                 QStringList{u"-nostdin"_s, u"-hide_banner"_s, u"-loglevel"_s, u"error"_s, u"-f"_s, u"lavfi"_s,
                             u"-i"_s, u"sine=frequency=440:duration=1"_s}
                     + options + QStringList{u"-y"_s, fixture(name)});
    // False when ffmpeg does not start, takes over a minute, crashes or ends with an error. The
    // exit code means something only after a normal exit, so that is checked first.
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

void TestQtdrMovies::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    QVERIFY2(!QStandardPaths::findExecutable(u"ffmpeg"_s).isEmpty(), "ffmpeg is missing (it makes the media files)");
    // Names the first audio stream, so the title belongs to the track and not to the whole file.
    const QString title = u"-metadata:s:a:0"_s;
    QVERIFY(make(u"titled.mp4"_s, {u"-c:a"_s, u"aac"_s, title, u"title=My Track"_s}));
    QVERIFY(make(u"titled.mka"_s, {title, u"title=Sine"_s}));
    QVERIFY(make(u"untitled.mp4"_s, {u"-c:a"_s, u"aac"_s}));
    QVERIFY(make(u"untitled.mp3"_s, {u"-c:a"_s, u"libmp3lame"_s}));
    // Plain text under a movie's suffix: the name alone must not make it a movie.
    QFile text(fixture(u"notes.mp4"_s));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("These are notes, not a movie.\n");
    text.close();
    QVERIFY(m_server.listen());
}

void TestQtdrMovies::trackNames_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("name"); // with its NUL; empty for none
    QTest::addColumn<QByteArray>("printed");

    // A missing name prints the error's number on a line of its own, after the "toto" line.
    const QByteArray notFound = QByteArray::number(kErrUserDataItemNotFound) + '\n';
    // The size counts the final NUL: "My Track" has 8 characters, so 9, and "Sine" has 4, so 5.
    // Without an explicit size the NUL would not be part of the array.
    QTest::newRow("mp4 with a titled track") << u"titled.mp4"_s << QByteArray("My Track", 9) << QByteArray("toto\n");
    QTest::newRow("matroska with a titled track") << u"titled.mka"_s << QByteArray("Sine", 5) << QByteArray("toto\n");
    QTest::newRow("mp4 without a name") << u"untitled.mp4"_s << QByteArray() << "toto\n" + notFound;
    QTest::newRow("mp3") << u"untitled.mp3"_s << QByteArray() << "toto\n" + notFound;
}

void TestQtdrMovies::trackNames()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, printed);

    const FileSpec spec = specFor(fixture(file));
    MoviePtr movie(QTDR_GetMovieFromFile(&spec));
    QVERIFY(movie);
    QVERIFY(movie->isActive());
    QCOMPARE(GetMovieTrackCount(movie.get()), 1);
    bool hadName = false;
    // Track indexes start at 1, not 0.
    const auto [text, output] = trackName(GetMovieIndTrack(movie.get(), 1), &hadName);
    QCOMPARE(hadName, !name.isEmpty());
    QCOMPARE(text, name);
    QCOMPARE(output, printed);
}

void TestQtdrMovies::noTrackNoName()
{
    // Starts as true, so the check below shows that the helper set it to false.
    bool hadName = true;
    const auto [text, output] = trackName(nullptr, &hadName);
    QVERIFY(!hadName);
    QCOMPARE(output, QByteArray());
}

void TestQtdrMovies::notMediaGivesNoMovie_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("text") << u"notes.mp4"_s;
    QTest::newRow("missing") << u"absent.mp4"_s;
    QTest::newRow("folder") << QString();
}

void TestQtdrMovies::notMediaGivesNoMovie()
{
    QFETCH(QString, file);
    const FileSpec spec = specFor(fixture(file));
    QVERIFY(!QTDR_GetMovieFromFile(&spec));

    QFile bytes(fixture(file));
    // A file that cannot be opened gives empty contents, so its row also tries a handle of size
    // zero.
    const QByteArray contents = bytes.open(QIODevice::ReadOnly) ? bytes.readAll() : QByteArray();
    MemHandle handle = NewHandle(contents.size());
    BlockMove(contents.constData(), *handle, contents.size());
    QVERIFY(!QTDR_GetMovieFromHandle(handle));
    DisposeHandle(handle);
}

void TestQtdrMovies::movieFromMemory()
{
    QFile file(fixture(u"titled.mp4"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray contents = file.readAll();
    MemHandle handle = NewHandle(contents.size());
    BlockMove(contents.constData(), *handle, contents.size());
    MoviePtr movie(QTDR_GetMovieFromHandle(handle));
    // The handle goes while the movie is still in use; the name read below shows that the movie
    // does not need it any more.
    DisposeHandle(handle);
    QVERIFY(movie);
    QVERIFY(movie->isActive());
    bool hadName = false;
    QCOMPARE(trackName(GetMovieIndTrack(movie.get(), 1), &hadName).first, QByteArray("My Track", 9));
}

void TestQtdrMovies::movieFromUrl()
{
    QFile file(fixture(u"titled.mka"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    m_server.setReply(u"/titled.mka"_s, 200, file.readAll());
    m_server.setReply(u"/notes.mp4"_s, 200, "These are notes, not a movie.\n");

    MoviePtr movie(QTDR_GetMovieFromURL(m_server.url(u"/titled.mka"_s).toEncoded().constData()));
    QVERIFY(movie);
    // Unlike a movie from a file or from memory, one from an address is not yet active.
    QVERIFY(!movie->isActive());
    bool hadName = false;
    QCOMPARE(trackName(GetMovieIndTrack(movie.get(), 1), &hadName).first, QByteArray("Sine", 5));

    QVERIFY(!QTDR_GetMovieFromURL(m_server.url(u"/notes.mp4"_s).toEncoded().constData()));
    // No reply was set for this path, whereas the one above answers 200 with text that is not
    // media.
    QVERIFY(!QTDR_GetMovieFromURL(m_server.url(u"/absent.mka"_s).toEncoded().constData()));
    QVERIFY(!QTDR_GetMovieFromURL(""));
}

void TestQtdrMovies::prerollStartsTheMovie()
{
    {
        OutputCapture out(stdout);
        MyMoviePrePrerollCompleteProc(nullptr, 0, nullptr);
        QCOMPARE(out.take(), QByteArray("toto\n"));
    }
    const FileSpec spec = specFor(fixture(u"titled.mka"_s));
    MoviePtr movie(QTDR_GetMovieFromFile(&spec));
    QVERIFY(movie);
    QCOMPARE(GetMovieTime(movie.get(), nullptr), 0);
    QCOMPARE(movie->rate(), 0);
    QByteArray printed;
    {
        // The inner block ends the capture before the comparisons run, which write their own
        // reports to standard output.
        OutputCapture out(stdout);
        // The value -5 is printed but does not keep the movie from starting: its rate still goes
        // from 0 to the preferred one.
        MyMoviePrePrerollCompleteProc(movie.get(), -5, nullptr);
        printed = out.take();
    }
    QCOMPARE(printed, QByteArray("MyMoviePrePrerollCompleteProc: -5\n"));
    QCOMPARE(movie->rate(), GetMoviePreferredRate(movie.get()));
    QCOMPARE(movie->rate(), kRateNormal);
    // The movie's clock runs.
    QTRY_VERIFY(GetMovieTime(movie.get(), nullptr) > 0);
}

QTEST_GUILESS_MAIN(TestQtdrMovies)
#include "tst_qtdrmovies.moc"
