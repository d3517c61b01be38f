/*
 * Checks the search that returns the first part of a text matching a pattern, or a null string
 * when there is none. Each table row goes through parseWithPattern twice and through the uncached
 * variant once, and the three answers must agree with nothing printed. Two further tests cover a
 * pattern that does not compile, which prints a line per call, and a subject given as bytes that
 * are not valid UTF-8.
 */
#include "OutputCapture.h"
#include "PatternExtraction.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Inside the class, .-? is a range from the full stop to the question mark, so it also lets in the
// slash, digits, colon, semicolon and < = >. Upper-case letters and quotes are outside it and end
// the match.
const QString kStationPattern = QStringLiteral("/sbin/shoutcast-playlist.pls([a-z0-9_.-?+/~=&#;,]+)");
const QString kPagePattern = QStringLiteral("Page (.+) of .{2}");
}

class TestPatternExtraction : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void matches_data();
    void matches();
    void compileFailureIsReportedEveryCall();
    void invalidUtf8NeverMatchesGarbage();
};

void TestPatternExtraction::matches_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected"); // null = no match

    QTest::newRow("no match") << u"nothing here"_s << kPagePattern << QString();
    // The answer is all the matched text, not the group, which would be just "1".
    QTest::newRow("whole match not group") << u"x Page 1 of 12 pages"_s << kPagePattern << u"Page 1 of 12"_s;
    QTest::newRow("greedy group to end") << u"<SELECT name=\"sgenre\" id=x>\r"_s
                                         << u"<SELECT name=\"sgenre\"(.+)"_s
                                         << u"<SELECT name=\"sgenre\" id=x>\r"_s;
    QTest::newRow("first of several") << u"a1 a2 a3"_s << u"a[0-9]"_s << u"a1"_s;
    QTest::newRow("empty subject") << QString() << kStationPattern << QString();
    QTest::newRow("station link stops at upper case")
        << u"<a href=\"/sbin/shoutcast-playlist.pls?rn=42&file=filename.pls\" X>"_s
        << kStationPattern << u"/sbin/shoutcast-playlist.pls?rn=42&file=filename.pls"_s;
    QTest::newRow("station class holds . to ?")
        << u"/sbin/shoutcast-playlist.pls?id=4:2<>Z"_s << kStationPattern
        << u"/sbin/shoutcast-playlist.pls?id=4:2<>"_s;
    QTest::newRow("two-char tail required") << u"Page 1 of 5"_s << kPagePattern << QString();
    // The tail counts characters, not bytes: é and è take two bytes each in UTF-8 and both belong
    // to the match.
    QTest::newRow("non-ascii") << u"Caf\u00e9 Page 1 of \u00e9\u00e8!"_s << kPagePattern
                               << u"Page 1 of \u00e9\u00e8"_s;
}

void TestPatternExtraction::matches()
{
    QFETCH(QString, subject);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    OutputCapture out(stdout);
    OutputCapture err(stderr);
    const QString cached = parseWithPattern(subject, pattern);
    const QString again = parseWithPattern(subject, pattern);
    const QString uncached = PatternExtraction::parseWithPatternUncached(subject, pattern);
    QCOMPARE(out.take(), QByteArray());
    QCOMPARE(err.take(), QByteArray());
    QCOMPARE(cached, expected);
    // A null and an empty QString compare equal, so the comparison above cannot tell "no match"
    // from an empty match; this one can.
    QCOMPARE(cached.isNull(), expected.isNull());
    QCOMPARE(again, cached);
    QCOMPARE(uncached, cached);
    QCOMPARE(uncached.isNull(), cached.isNull());
}

void TestPatternExtraction::compileFailureIsReportedEveryCall()
{
    OutputCapture out(stdout);
    QVERIFY(parseWithPattern(u"abc"_s, u"a(b"_s).isNull());
    QVERIFY(parseWithPattern(u"abc"_s, u"a(b"_s).isNull());
    const QByteArray printed = out.take();
    // The pattern has three characters, so offset 3 is its end, where the parenthesis is still
    // open. The line is expected twice, because a failed pattern must be reported again on the
    // second call.
    const QByteArray line = "PCRE compilation failed at offset 3: missing closing parenthesis\n";
    QCOMPARE(printed, line + line);
}

void TestPatternExtraction::invalidUtf8NeverMatchesGarbage()
{
    const QByteArray subject("\xff\xfePage \xc3 of \xe2\x82xx Page 2 of 34");
    OutputCapture err(stderr);
    const QString found = parseWithPattern(QByteArrayView(subject), QByteArray("Page [0-9] of .{2}"));
    QCOMPARE(err.take(), QByteArray());
    QCOMPARE(found, u"Page 2 of 34"_s);
}

QTEST_APPLESS_MAIN(TestPatternExtraction)
#include "tst_patternextraction.moc"
