/*
 * Runs UpdateFeed::fromXml over a table of byte bodies and checks, in turn, whether a feed comes
 * back, which latest string it holds and whether names() matches "1.0.0". Each table row carries
 * one body and the three expected answers. Bodies that need a proper property list frame are built
 * by plist(), while rows about a missing or broken frame pass raw bytes.
 */
#include "UpdateFeed.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The content goes in unescaped, so a row has to write entities such as &amp; itself.
QByteArray plist(const QByteArray &content)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n"
        + content + "\n</plist>\n";
}

} // namespace

class TestUpdateFeed : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsOnlyXmlDictionaries_data();
    void readsOnlyXmlDictionaries();
};

void TestUpdateFeed::readsOnlyXmlDictionaries_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("isFeed");
    QTest::addColumn<std::optional<QString>>("latest");
    QTest::addColumn<bool>("names100"); // names version "1.0.0"

    // Stands both for a feed without a usable latest entry and for a body that gives no feed; in
    // the second case the test returns before comparing it.
    const std::optional<QString> none;
    QTest::newRow("same version")
        << plist("<dict><key>latest</key><string>1.0.0</string></dict>") << true
        << std::optional(u"1.0.0"_s) << true;
    QTest::newRow("newer version")
        << plist("<dict><key>latest</key><string>1.0.1</string></dict>") << true
        << std::optional(u"1.0.1"_s) << false;
    // names() is expected to test for equality, not order: 0.9 gives false just as 1.0.1 does.
    QTest::newRow("older version")
        << plist("<dict><key>latest</key><string>0.9</string></dict>") << true
        << std::optional(u"0.9"_s) << false;
    // The string "x" stands before the wanted one, so taking the first string in the document
    // would give the wrong answer.
    QTest::newRow("other entries ignored")
        << plist("<dict><key>notes</key><array><string>x</string></array>"
                 "<key>latest</key><string>1.0.0</string><key>size</key><integer>3</integer></dict>")
        << true << std::optional(u"1.0.0"_s) << true;
    QTest::newRow("no plist element") << QByteArray("<dict><key>latest</key><string>1.0.0</string></dict>")
                                      << true << std::optional(u"1.0.0"_s) << true;
    // The bytes ce b2 are U+03B2 in UTF-8, and &amp; has to come back as a single ampersand.
    QTest::newRow("entities and UTF-8")
        << plist("<dict><key>latest</key><string>2.0 &amp; \xce\xb2</string></dict>") << true
        << std::optional(u"2.0 & \u03b2"_s) << false;
    QTest::newRow("no latest") << plist("<dict><key>other</key><string>1.0.0</string></dict>")
                               << true << none << false;
    QTest::newRow("empty dictionary") << plist("<dict/>") << true << none << false;
    // A latest of another type leaves a valid feed without a version; the integer is not turned
    // into the text "1".
    QTest::newRow("latest is an integer")
        << plist("<dict><key>latest</key><integer>1</integer></dict>") << true << none << false;
    QTest::newRow("latest is a dictionary")
        << plist("<dict><key>latest</key><dict><key>v</key><string>1.0.0</string></dict></dict>")
        << true << none << false;
    QTest::newRow("array root") << plist("<array><string>1.0.0</string></array>") << false << none
                                << false;
    QTest::newRow("string root") << plist("<string>1.0.0</string>") << false << none << false;
    QTest::newRow("empty body") << QByteArray() << false << none << false;
    QTest::newRow("HTML page") << QByteArray("<html><body><h1>It works!</h1></body></html>")
                               << false << none << false;
    QTest::newRow("plain text") << QByteArray("latest=1.0.0\n") << false << none << false;
    // The text breaks off inside the string, and "1.0" must not be reported as a version.
    QTest::newRow("truncated")
        << QByteArray("<plist><dict><key>latest</key><string>1.0") << false << none << false;
    // {"latest": "1.0.0"} as a binary property list: not the feed's format.
    QTest::newRow("binary plist")
        << QByteArray::fromHex("62706c6973743030d10102566c617465737455312e302e30080b1200000000000001"
                               "01000000000000000300000000000000000000000000000018")
        << false << none << false;
    // libplist aborts on a NUL inside a string, so the body must never reach it.
    QTest::newRow("NUL inside latest")
        << "<dict><key>latest</key><string>1.\x01\0\0\0\0\0\0\0" "2&amp;0</string></dict>"_ba
        << false << none << false;
    // Well-formed XML, but a reader that recursed once per level could exhaust the stack and end
    // the whole test program.
    QTest::newRow("deep nesting")
        << plist(QByteArray("<array>").repeated(100000) + QByteArray("</array>").repeated(100000))
        << false << none << false;
}

void TestUpdateFeed::readsOnlyXmlDictionaries()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, isFeed);
    QFETCH(std::optional<QString>, latest);
    QFETCH(bool, names100);

    const std::optional<UpdateFeed> feed = UpdateFeed::fromXml(body);
    QCOMPARE(feed.has_value(), isFeed);
    // Absence was expected here, since QCOMPARE has already returned on a mismatch.
    if (!feed)
        return;
    QCOMPARE(feed->latest(), latest);
    QCOMPARE(feed->names(u"1.0.0"_s), names100);
}

QTEST_APPLESS_MAIN(TestUpdateFeed)
#include "tst_updatefeed.moc"
