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
    QByteArray bytes("ID3\x03\x00\x00", 6);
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
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList listing(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    names.sort();
    return names;
}

} // namespace

// What the ripper leaves in a stream's folder, tidied once it has gone.
class TestRipperFolder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tidies_data();
    void tidies();
    void streamFolderAsTheRipperNamesIt();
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
    for (QString name : incomplete) {
        const bool tagsOnly = name.endsWith(u'!');
        name.chop(tagsOnly ? 1 : 0);
        write(QDir(stream).filePath(u"incomplete/"_s + name), mp3(1000, tagsOnly ? 0 : 4000));
    }
    const QStringList kept = RipperFolder::keepPartialSongs(stream);
    QCOMPARE(listing(stream), expected);
    for (const QString &path : kept)
        QVERIFY2(QFileInfo(path).size() == 1010 + 4000, qPrintable(path));
    // The files finished before are as they were.
    for (const QString &name : finished) {
        if (!RipperFolder::isTitleless(QFileInfo(name).completeBaseName()))
            QCOMPARE(QFileInfo(QDir(stream).filePath(name)).size(), 1010 + 5000);
    }
}

void TestRipperFolder::streamFolderAsTheRipperNamesIt()
{
    QCOMPARE(RipperFolder::streamFolder(u"/m"_s, u" Rock: 1/2 <live> "_s), u"/m/Rock- 1-2 -live-"_s);
    QCOMPARE(RipperFolder::streamFolder(u"/m"_s, u"  "_s), QString());
}

QTEST_GUILESS_MAIN(TestRipperFolder)
#include "tst_ripperfolder.moc"
