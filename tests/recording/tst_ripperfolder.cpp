/*
 * Writes small made-up recordings into a temporary folder, lets RipperFolder tidy them and
 * compares the names left on disk with those a table row expects. A row's names go through mp3()
 * and write() into the stream's folder or its incomplete/ subfolder, then keepPartialSongs() runs
 * and listing() reads the result. File sizes tell the songs apart: 5000 bytes of audio for a
 * finished one, 4000 for a cut one, none for tags only. The remaining tests check folder naming
 * and the title-less rule with plain strings.
 */
#include "RipperFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An ID3v2 tag of `tagBody` bytes, then `audio` bytes of "audio".
QByteArray mp3(int tagBody, int audio)
{
    // The explicit length keeps the two zero bytes, at which a plain C string would end.
    QByteArray bytes("ID3\x03\x00\x00", 6);
    // ID3v2 stores the tag size in four bytes of seven bits each, high bits clear, and leaves the
    // ten header bytes out of it. A body of 1000 gives 0, 0, 7, 104 (7 * 128 + 104), and the file
    // is 1010 bytes plus audio.
    bytes += char((tagBody >> 21) & 0x7f);
    bytes += char((tagBody >> 14) & 0x7f);
    bytes += char((tagBody >> 7) & 0x7f);
    bytes += char(tagBody & 0x7f);
    bytes += QByteArray(tagBody, '\0');
    bytes += QByteArray(audio, '\xff');
    return bytes;
}

void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // On failure QVERIFY returns from this helper only; the calling test carries on with the
    // failure recorded.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList listing(const QString &folder)
{
    // Directories and hidden entries count too, so an incomplete/ left behind makes the comparison
    // with the expected names fail.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // Sorts by character code, and the expected lists must follow that order: "(partial) 2.mp3"
    // comes before "(partial).mp3" because a space is lower than a dot.
    names.sort();
    return names;
}

} // namespace

// What the ripper leaves in a stream's folder, tidied once it has gone.
class TestRipperFolder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs this with tidies() by its name and runs that test once per row.
    void tidies_data();
    void tidies();
    void streamFolderAsTheRipperNamesIt();
    void titleless_data();
    void titleless();
};

void TestRipperFolder::tidies_data()
{
    QTest::addColumn<QStringList>("finished");   // in the stream's folder, with audio
    QTest::addColumn<QStringList>("incomplete"); // in incomplete/: "NAME" with audio, "NAME!" tags only
    QTest::addColumn<QStringList>("expected");   // the stream's folder afterwards

    QTest::newRow("first and last songs kept as partial")
        << QStringList{u"B - Two.mp3"_s} << QStringList{u"A - One.mp3"_s, u"C - Three.mp3"_s}
        << QStringList{u"A - One (partial).mp3"_s, u"B - Two.mp3"_s, u"C - Three (partial).mp3"_s};
    QTest::newRow("title-less first song named after the stream")
        << QStringList() << QStringList{u" - .mp3"_s}
        << QStringList{u"Sample FM (partial).mp3"_s};
    QTest::newRow("tags only: dropped, incomplete/ goes")
        << QStringList{u"B - Two.mp3"_s} << QStringList{u" - .mp3!"_s}
        << QStringList{u"B - Two.mp3"_s};
    QTest::newRow("never over a file that is there")
        << QStringList{u"A - One (partial).mp3"_s} << QStringList{u"A - One.mp3"_s}
        << QStringList{u"A - One (partial) 2.mp3"_s, u"A - One (partial).mp3"_s};
    QTest::newRow("a finished title-less song too")
        << QStringList{u" - .mp3"_s} << QStringList()
        << QStringList{u"Sample FM.mp3"_s};
    // Through the tap such songs are titled with the stream's name; the
    // ripper numbers names it finds taken.
    QTest::newRow("songs titled with the stream's name")
        << QStringList{u" - Sample FM.mp3"_s, u" - Sample FM (1).mp3"_s}
        << QStringList{u" - Sample FM.mp3"_s, u" - Sample FM (1).mp3"_s}
        << QStringList{u"Sample FM (partial) 2.mp3"_s, u"Sample FM (partial).mp3"_s, u"Sample FM 2.mp3"_s,
                       u"Sample FM.mp3"_s};
    QTest::newRow("a numbered title-less song")
        << QStringList{u" - (1).mp3"_s} << QStringList() << QStringList{u"Sample FM.mp3"_s};
    QTest::newRow("a song with the stream's name and an artist is a song")
        << QStringList{u"DJ - Sample FM.mp3"_s} << QStringList{u"Sample FM Live.mp3"_s}
        << QStringList{u"DJ - Sample FM.mp3"_s, u"Sample FM Live (partial).mp3"_s};
}

void TestRipperFolder::tidies()
{
    QFETCH(QStringList, finished);
    QFETCH(QStringList, incomplete);
    QFETCH(QStringList, expected);
    QTemporaryDir folder;
    const QString stream = RipperFolder::streamFolder(folder.path(), u"Sample FM"_s);
    for (const QString &name : finished)
        write(QDir(stream).filePath(name), mp3(1000, 5000));
    // Taken by value because the "!" marker is cut off before the name is used as a file name.
    for (QString name : incomplete) {
        const bool tagsOnly = name.endsWith(u'!');
        name.chop(tagsOnly ? 1 : 0);
        write(QDir(stream).filePath(u"incomplete/"_s + name), mp3(1000, tagsOnly ? 0 : 4000));
    }
    const QStringList kept = RipperFolder::keepPartialSongs(stream);
    QCOMPARE(listing(stream), expected);
    // 1010 bytes of tag and 4000 of audio: a finished song that was merely renamed has 6010, so it
    // must not be among the returned paths.
    for (const QString &path : kept)
        QVERIFY2(QFileInfo(path).size() == 1010 + 4000, qPrintable(path));
    // The files finished before are as they were.
    for (const QString &name : finished) {
        // Title-less songs are skipped because tidying has moved them to a new name.
        if (!RipperFolder::isTitleless(QFileInfo(name).completeBaseName(), u"Sample FM"_s))
            QCOMPARE(QFileInfo(QDir(stream).filePath(name)).size(), 1010 + 5000);
    }
}

void TestRipperFolder::streamFolderAsTheRipperNamesIt()
{
    // Outer spaces go, and the colon, slash and angle brackets each become a hyphen, so the name
    // stays a single folder level.
    QCOMPARE(RipperFolder::streamFolder(u"/m"_s, u" Rock: 1/2 <live> "_s), u"/m/Rock- 1-2 -live-"_s);
    // A blank stream name gives an empty path, not the base folder.
    QCOMPARE(RipperFolder::streamFolder(u"/m"_s, u"  "_s), QString());
}

void TestRipperFolder::titleless_data()
{
    QTest::addColumn<QString>("song");
    QTest::addColumn<QString>("stream");
    QTest::addColumn<bool>("titleless");
    QTest::newRow("nothing") << QString() << QString() << true;
    QTest::newRow("the ripper's blank name") << u" - "_s << QString() << true;
    QTest::newRow("numbered") << u" - (2)"_s << QString() << true;
    QTest::newRow("a song") << u"A - One"_s << QString() << false;
    QTest::newRow("the stream's name, no stream given") << u" - Sample FM"_s << QString() << false;
    QTest::newRow("the stream's name") << u" - Sample FM"_s << u"Sample FM"_s << true;
    // Spaces around the title and around the stream's name don't count in the comparison.
    QTest::newRow("the stream's name as the status shows it") << u" - Sample FM "_s << u" Sample FM"_s << true;
    QTest::newRow("the stream's name, numbered") << u" - Sample FM (1)"_s << u"Sample FM"_s << true;
    QTest::newRow("the stream's name with an artist") << u"DJ - Sample FM"_s << u"Sample FM"_s << false;
    QTest::newRow("another title") << u" - Sample FM Live"_s << u"Sample FM"_s << false;
}

void TestRipperFolder::titleless()
{
    QFETCH(QString, song);
    QFETCH(QString, stream);
    QFETCH(bool, titleless);
    QCOMPARE(RipperFolder::isTitleless(song, stream), titleless);
}

// No GUI application is created, so the test needs no display.
QTEST_GUILESS_MAIN(TestRipperFolder)
#include "tst_ripperfolder.moc"
