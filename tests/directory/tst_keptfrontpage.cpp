/*
 * Checks that a front page kept under a name comes back equal, that a damaged copy is read as
 * none, and that its addresses can move to another base. The round trip goes through write() and
 * read(); the damage test also opens the same file directly by filePath(), changes its bytes and
 * reads again. The rebase test works on a page in memory and writes no file.
 */
#include "KeptFrontPage.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One entry has its address under base and the other lies elsewhere, so both address kinds go
// through the round trip. base is kept as addressBase as well, so pages made for ports 4000 and
// 5000 differ in two places.
KeptFrontPage samplePage(const QString &base)
{
    KeptFrontPage page;
    page.quickGenres = {u"Top 500"_s, u"Jazz"_s};
    // Rock has no sub-genres: an empty list has to survive the round trip too.
    page.genres = {{u"Jazz"_s, {u"Bebop"_s, u"Swing"_s}}, {u"Rock"_s, {}}};
    page.audience = u"1,629 listeners"_s;
    page.firstGenre = u"Top 500"_s;
    DirectoryEntry classic;
    classic.rank = 1;
    classic.urlPlaylist = base + u"/sbin/tunein-station.pls?id=7"_s;
    classic.streamDescription = u"Smooth Beats"_s;
    classic.currentSong = u"Se\u00f1or Coconut"_s;
    classic.streamUsage = u"12/100"_s;
    classic.bitrate = 128;
    DirectoryEntry open;
    open.rank = 2;
    open.urlPlaylist = u"https://radio.example/live.m3u8"_s;
    open.addressKind = DirectoryEntry::AddressKind::Resolvable;
    open.directory = u"radio-browser"_s;
    open.stationId = u"9617a958-0601-11e8-ae97-52543be04c81"_s;
    open.clickUrl = u"http://127.0.0.1:1/json/url/9617"_s;
    open.details = u"jazz, France"_s;
    open.iconUrl = u"http://127.0.0.1:1/icon.png"_s;
    open.hls = true;
    page.firstList = {classic, open};
    page.addressBase = base;
    return page;
}

QByteArray fileBytes(const QString &name)
{
    QFile file(KeptFrontPage::filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void setFileBytes(const QString &name, const QByteArray &bytes)
{
    QFile file(KeptFrontPage::filePath(name));
    // The old content goes first, so a shortened copy keeps no tail of the longer one. Leaving the
    // function closes the file, which writes the bytes out before the caller reads them back.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class TestKeptFrontPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keptAndReadBackPerName();
    void damagedCopyIsNone_data();
    void damagedCopyIsNone();
    void rebaseMovesTheDirectorysOwnAddresses_data();
    void rebaseMovesTheDirectorysOwnAddresses();

private:
    TestEnvironment m_env;
};

void TestKeptFrontPage::keptAndReadBackPerName()
{
    const KeptFrontPage sample = samplePage(u"http://127.0.0.1:4000"_s);
    KeptFrontPage other = samplePage(u"http://127.0.0.1:5000"_s);
    other.firstGenre = u"Jazz"_s;
    // This has to come before the first write: a name under which nothing was kept reads as none.
    QCOMPARE(KeptFrontPage::read(u"sample"_s), std::nullopt);
    QVERIFY(sample.write(u"sample"_s));
    QVERIFY(other.write(u"radio-browser"_s));
    QCOMPARE(KeptFrontPage::read(u"sample"_s), std::optional(sample));
    QCOMPARE(KeptFrontPage::read(u"radio-browser"_s), std::optional(other));
    // Written anew as a whole.
    QVERIFY(other.write(u"sample"_s));
    QCOMPARE(KeptFrontPage::read(u"sample"_s), std::optional(other));
    // An empty name keeps nothing.
    QCOMPARE(KeptFrontPage::read(QString()), std::nullopt);
}

void TestKeptFrontPage::damagedCopyIsNone_data()
{
    QTest::addColumn<int>("damage");
    QTest::newRow("empty") << 0;
    QTest::newRow("cut short") << 1;
    QTest::newRow("a byte changed") << 2;
    QTest::newRow("an older version") << 3;
    QTest::newRow("another name's copy") << 4;
}

void TestKeptFrontPage::damagedCopyIsNone()
{
    QFETCH(int, damage);
    const QString name = u"damaged"_s;
    QVERIFY(samplePage(u"http://127.0.0.1:4000"_s).write(name));
    QByteArray bytes = fileBytes(name);
    // The copy must be readable before it is damaged, or a read() that failed for every file would
    // pass this test.
    QVERIFY(KeptFrontPage::read(name));
    switch (damage) {
    case 0:
        bytes.clear();
        break;
    case 1:
        bytes.chop(9);
        break;
    case 2:
        // XOR with 0x7f flips seven bits, so the byte differs whatever it was: 0x61 becomes 0x1e.
        // The length stays the same.
        bytes[bytes.size() / 2] = char(bytes.at(bytes.size() / 2) ^ 0x7f);
        break;
    case 3:
        // Only the digit changes, not the length. Were the header worded otherwise, nothing would
        // be replaced and the intact copy would fail the last comparison.
        bytes.replace("front page 1\n", "front page 0\n");
        break;
    case 4: {
        // This copy is whole and holds the same page, so it can be refused only because it was
        // kept under another name.
        QVERIFY(samplePage(u"http://127.0.0.1:4000"_s).write(u"other"_s));
        bytes = fileBytes(u"other"_s);
        break;
    }
    }
    setFileBytes(name, bytes);
    QCOMPARE(KeptFrontPage::read(name), std::nullopt);
}

void TestKeptFrontPage::rebaseMovesTheDirectorysOwnAddresses_data()
{
    QTest::addColumn<QString>("keptBase");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("expected");
    const QString link = u"/sbin/tunein-station.pls?id=7"_s;
    QTest::newRow("another port") << u"http://127.0.0.1:4000"_s << u"http://127.0.0.1:4100"_s
                                  << u"http://127.0.0.1:4000"_s + link << u"http://127.0.0.1:4100"_s + link;
    // Port 40001 begins with the text of port 4000, so a bare prefix test would turn it into
    // 41001. The base has to end where the host and port end.
    QTest::newRow("a longer port begins the same") << u"http://127.0.0.1:4000"_s << u"http://127.0.0.1:4100"_s
                                                   << u"http://127.0.0.1:40001"_s + link
                                                   << u"http://127.0.0.1:40001"_s + link;
    QTest::newRow("another server") << u"http://127.0.0.1:4000"_s << u"http://127.0.0.1:4100"_s
                                    << u"https://radio.example/live"_s << u"https://radio.example/live"_s;
    QTest::newRow("no base kept") << QString() << u"http://127.0.0.1:4100"_s << u"http://127.0.0.1:4000"_s + link
                                  << u"http://127.0.0.1:4000"_s + link;
    QTest::newRow("no base now") << u"http://127.0.0.1:4000"_s << QString() << u"http://127.0.0.1:4000"_s + link
                                 << u"http://127.0.0.1:4000"_s + link;
}

void TestKeptFrontPage::rebaseMovesTheDirectorysOwnAddresses()
{
    QFETCH(QString, keptBase);
    QFETCH(QString, base);
    QFETCH(QString, url);
    QFETCH(QString, expected);
    KeptFrontPage page;
    page.addressBase = keptBase;
    DirectoryEntry entry;
    entry.urlPlaylist = url;
    page.firstList = {entry};
    page.rebase(base);
    QCOMPARE(page.firstList.constFirst().urlPlaylist, expected);
}

QTEST_GUILESS_MAIN(TestKeptFrontPage)
#include "tst_keptfrontpage.moc"
