// What the icon store keeps: the disk cache within its bound, least
// recently used first and My stations' last, its order across restarts,
// files named by a hash; failures remembered for a day, across restarts.
// The clock is the test's, so a day passes in an instant.
#include "IconDiskCache.h"
#include "IconFailures.h"
#include "IconKey.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The query carries a marker word, which later tests look for in the file path and in the saved
// failures to show that an address is not written out in clear.
QString addressOf(QChar name)
{
    return u"http://127.0.0.1:1/icons/"_s + name + u".png?token=secret"_s;
}

// The letter decides the hue: a gives 97 * 40 % 360 = 280, b gives 320 and c gives 0. The images
// differ in colour but not in size, which the bounds in the eviction test rely on.
QImage imageOf(QChar name)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(QColor::fromHsv((name.unicode() * 40) % 360, 200, 200));
    return image;
}

} // namespace

class TestIconStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void boundAndFolder();
    void evictsLeastRecentlyUsedFirst_data();
    void evictsLeastRecentlyUsedFirst();
    void filesAreNamedByAHashAndWrittenWhole();
    void damagedFileIsDropped();
    void failuresAreRememberedForADay_data();
    void failuresAreRememberedForADay();
    void damagedFailuresFileIsReadAsEmpty();

private:
    TestEnvironment m_env;
    // A fixed start, carried on from row to row without a reset. That does no harm, since the
    // tests work with time differences and fresh folders.
    QDateTime m_now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    // Reads m_now at the moment of the call, so moving m_now also moves the time for caches and
    // failure lists that already hold this clock.
    IconClock m_clock = [this] { return m_now; };
};

void TestIconStore::boundAndFolder()
{
    QCOMPARE(IconDiskCache::kMaxBytes, 50LL * 1024 * 1024);
    QCOMPARE(IconDiskCache().maxBytes(), IconDiskCache::kMaxBytes);
    QCOMPARE(IconDiskCache::defaultFolder(),
             QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/icons"_s);
}

// With a, b and c stored a minute apart, "fit 2" drops a; a "use a" before it makes b the oldest,
// so b goes instead. "keep a" outweighs age: a stays although b and c were used later. With "keep
// ab" and "use a", a bound of one icon costs c first, being no kept icon, and then b.
void TestIconStore::evictsLeastRecentlyUsedFirst_data()
{
    // Steps: "store X", "use X" (loaded), "keep XY" (My stations' icons),
    // "restart" (the folder read anew), "fit N" (a bound that holds N icons).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("left"); // the icons still kept, in any order

    const QStringList abc{u"store a"_s, u"store b"_s, u"store c"_s};
    QTest::newRow("the first stored goes first") << abc + QStringList{u"fit 2"_s} << u"bc"_s;
    QTest::newRow("a use makes it the last to go") << abc + QStringList{u"use a"_s, u"fit 2"_s} << u"ac"_s;
    QTest::newRow("stored again counts as a use") << abc + QStringList{u"store a"_s, u"fit 1"_s} << u"a"_s;
    QTest::newRow("a store past the bound evicts the oldest")
        << QStringList{u"fit 2"_s, u"store a"_s, u"store b"_s, u"use a"_s, u"store c"_s} << u"ac"_s;
    QTest::newRow("the order outlives a restart")
        << abc + QStringList{u"use a"_s, u"restart"_s, u"fit 2"_s} << u"ac"_s;
    QTest::newRow("a folder past the bound is trimmed when read")
        << abc + QStringList{u"use a"_s, u"fit 1"_s, u"restart"_s} << u"a"_s;
    QTest::newRow("My stations' icons go after every other")
        << abc + QStringList{u"keep a"_s, u"use b"_s, u"use c"_s, u"fit 1"_s} << u"a"_s;
    QTest::newRow("and then the least recently used of them")
        << abc + QStringList{u"keep ab"_s, u"use a"_s, u"fit 1"_s} << u"a"_s;
    QTest::newRow("the bound holds even for My stations")
        << abc + QStringList{u"keep abc"_s, u"fit 0"_s} << QString();
}

void TestIconStore::evictsLeastRecentlyUsedFirst()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, left);

    QTemporaryDir folder;
    auto cache = std::make_unique<IconDiskCache>(folder.path(), m_clock);
    // Same-sized images: a bound of N times the largest file holds N of them, never N + 1.
    qint64 largest = 0;
    for (const QChar name : u"abc"_s) {
        // A fresh folder for each letter, so that the total is the size of one file and not a
        // growing sum.
        QTemporaryDir probe;
        IconDiskCache sizes(probe.path());
        sizes.store(addressOf(name), imageOf(name));
        largest = std::max(largest, sizes.totalBytes());
    }
    QStringList kept;
    for (const QString &step : std::as_const(steps)) {
        // A minute per step gives each use a time of its own; with equal times the least recent
        // one would not be defined.
        m_now = m_now.addSecs(60);
        const QString what = step.section(u' ', 1);
        if (step.startsWith(u"store "_s)) {
            QVERIFY(cache->store(addressOf(what.at(0)), imageOf(what.at(0))));
        } else if (step.startsWith(u"use "_s)) {
            QVERIFY(!cache->load(addressOf(what.at(0))).isNull());
        } else if (step.startsWith(u"keep "_s)) {
            // A "keep" step replaces the earlier list. The list lives outside the cache because a
            // restart has to hand it to the new object.
            kept.clear();
            for (const QChar name : what)
                kept.append(addressOf(name));
            cache->setKept(kept);
        } else if (step == u"restart"_s) {
            // The bound is taken from the old cache before it is replaced. The new object is built
            // before the old one is destroyed, so the order of use must not depend on anything the
            // old one would write in its destructor. The kept icons are passed on ahead of the
            // bound, so that they are known when the bound takes effect.
            const qint64 bound = cache->maxBytes();
            cache = std::make_unique<IconDiskCache>(folder.path(), m_clock);
            cache->setKept(kept);
            cache->setMaxBytes(bound);
        } else if (step.startsWith(u"fit "_s)) {
            // The extra half absorbs small differences between the files. With a largest file of
            // 100 bytes, "fit 2" gives 250, enough for two files but not for three of nearly that
            // size, and "fit 0" gives 50, too little for one.
            cache->setMaxBytes(what.toInt() * largest + largest / 2);
        }
        // Checked after each step, so a bound that is exceeded for a while is noticed and named.
        QVERIFY2(cache->totalBytes() <= cache->maxBytes(), qPrintable(step));
    }
    // Letters are gathered in the order a, b, c, which is how the rows spell them.
    QString found;
    for (const QChar name : u"abc"_s) {
        if (cache->contains(addressOf(name)))
            found += name;
    }
    QCOMPARE(found, left);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), left.size()); // the evicted files are gone
}

void TestIconStore::filesAreNamedByAHashAndWrittenWhole()
{
    QTemporaryDir folder;
    IconDiskCache cache(folder.path(), m_clock);
    const QString address = addressOf(u'a');
    QVERIFY(cache.store(address, imageOf(u'a')));
    // Hidden files are listed too, so a temporary file left over from writing would fail the
    // comparison.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{IconKey::of(address) + u".png"_s});
    QVERIFY(IconKey::isKey(IconKey::of(address)));
    QVERIFY(!cache.filePath(address).contains(u"secret"_s));
    // Reads the file with QImage itself instead of through the cache. PNG is lossless, so the
    // pixel must match exactly.
    QCOMPARE(QImage(cache.filePath(address), "PNG").pixelColor(5, 5), imageOf(u'a').pixelColor(5, 5));
    QCOMPARE(cache.totalBytes(), QFileInfo(cache.filePath(address)).size());
}

// The file is overwritten behind the back of a cache that already counts it. The load has to come
// first, since it is what discovers the damage; after it the entry, the file and its bytes must
// all be gone.
void TestIconStore::damagedFileIsDropped()
{
    QTemporaryDir folder;
    IconDiskCache cache(folder.path(), m_clock);
    const QString address = addressOf(u'a');
    QVERIFY(cache.store(address, imageOf(u'a')));
    QFile file(cache.filePath(address));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a png at all");
    file.close();
    QVERIFY(cache.load(address).isNull());
    QVERIFY(!cache.contains(address));
    QVERIFY(!file.exists());
    QCOMPARE(cache.totalBytes(), 0);
}

// The limit is exclusive: one second short of kRememberSeconds the failure still counts, at
// exactly that age it does not. A clock that now stands before the time of the failure must not
// make it expire.
void TestIconStore::failuresAreRememberedForADay_data()
{
    QTest::addColumn<qint64>("later"); // seconds after the failure
    QTest::addColumn<bool>("restarted");
    QTest::addColumn<bool>("remembered");

    for (const bool restarted : {false, true}) {
        const char *how = restarted ? ", after a restart" : "";
        QTest::addRow("at once%s", how) << qint64(0) << restarted << true;
        QTest::addRow("a second short of a day%s", how) << IconFailures::kRememberSeconds - 1 << restarted << true;
        QTest::addRow("a day%s", how) << IconFailures::kRememberSeconds << restarted << false;
        QTest::addRow("a week%s", how) << 7 * IconFailures::kRememberSeconds << restarted << false;
        QTest::addRow("a clock set back an hour%s", how) << qint64(-3600) << restarted << true;
    }
}

void TestIconStore::failuresAreRememberedForADay()
{
    QFETCH(qint64, later);
    QFETCH(bool, restarted);
    QFETCH(bool, remembered);

    QTemporaryDir folder;
    const QString file = folder.filePath(u"failures.json"_s);
    const QString bad = addressOf(u'x');
    auto failures = std::make_unique<IconFailures>(file, m_clock);
    QVERIFY(!failures->isRemembered(bad));
    failures->remember(bad);
    QVERIFY(failures->isDirty());
    QVERIFY(failures->save());
    // The raw bytes are searched, so the marker word would be found wherever in the file it stood.
    QVERIFY(!QFile(file).readAll().contains("secret"));
    // The clock moves after saving, so a restarted list has to work out the age from the time
    // stored in the file.
    m_now = m_now.addSecs(later);
    if (restarted)
        failures = std::make_unique<IconFailures>(file, m_clock);
    QCOMPARE(failures->isRemembered(bad), remembered);
    QVERIFY(!failures->isRemembered(addressOf(u'y')));
    // A failure forgotten (the icon came after all) stays forgotten.
    failures->forget(bad);
    // The forgetting is saved as well, and a newly built list reads it back; otherwise the earlier
    // entry would return from disk.
    QVERIFY(failures->save());
    QVERIFY(!IconFailures(file, m_clock).isRemembered(bad));
}

void TestIconStore::damagedFailuresFileIsReadAsEmpty()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"failures.json"_s);
    // Three kinds of damage: JSON that breaks off, valid JSON whose root is an array, and the
    // right outline with a malformed key and with text in place of a time under a proper key.
    const QByteArrayList damages{"{\"failures\":", "[1,2,3]",
                                 "{\"failures\":{\"not a key\":1,\"" + IconKey::of(u"a"_s).toLatin1()
                                     + "\":\"yesterday\"}}"};
    for (const QByteArray &damage : damages) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damage);
        file.close();
        IconFailures failures(path, m_clock);
        QCOMPARE(failures.count(), 0);
        // Damage must not block later use: a new failure is saved over the bad file, and a second
        // list reads exactly that one entry.
        failures.remember(u"http://127.0.0.1:1/b.png"_s);
        QVERIFY(failures.save());
        QCOMPARE(IconFailures(path, m_clock).count(), 1);
    }
}

QTEST_GUILESS_MAIN(TestIconStore)
#include "tst_iconstore.moc"
