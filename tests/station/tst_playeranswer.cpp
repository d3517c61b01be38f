// The player's answers to slave commands, read from lines as mplayer 1.5
// prints them.

#include "PlayerAnswer.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

// Qt Test calls parse() once for each row of parse_data(). A row holds one literal line and its
// full expected reading: whether it is an answer, its name and value, whether it is an error, and
// what the number and flag conversions give. No player is run.
class TestPlayerAnswer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
};

namespace {
// Stand for an empty optional in the int columns. No row expects -1000 as a real number, and a
// converted flag is only 0 or 1, so neither can be mistaken for a result.
constexpr int kNoInt = -1000;
constexpr int kNoBool = -1;
}

void TestPlayerAnswer::parse_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("isAnswer");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("isError");
    QTest::addColumn<int>("number"); // kNoInt: not a number
    QTest::addColumn<int>("flag");   // kNoBool: neither yes nor no

    // Answers.
    QTest::newRow("volume") << "ANS_volume=37.000000"_ba << true << u"volume"_s << u"37.000000"_s << false << 37
                            << kNoBool;
    QTest::newRow("volume started at 20 (soft volume)")
        << "ANS_volume=20.000002"_ba << true << u"volume"_s << u"20.000002"_s << false << 20 << kNoBool;
    // Numbers go to the nearest integer: 36.999996 must give 37, where cutting off the fraction
    // would give 36. The row above rounds 20.000002 down to 20.
    QTest::newRow("volume rounded up") << "ANS_volume=36.999996"_ba << true << u"volume"_s << u"36.999996"_s
                                       << false << 37 << kNoBool;
    // Zero is a real number, not a missing one, and it is not read as a "no" flag either.
    QTest::newRow("volume 0") << "ANS_volume=0.000000"_ba << true << u"volume"_s << u"0.000000"_s << false << 0
                              << kNoBool;
    QTest::newRow("paused") << "ANS_pause=yes"_ba << true << u"pause"_s << u"yes"_s << false << kNoInt << 1;
    QTest::newRow("playing") << "ANS_pause=no"_ba << true << u"pause"_s << u"no"_s << false << kNoInt << 0;
    // The line end is no part of the value. Were the CR left in, the value would not equal "no"
    // and the flag would be lost.
    QTest::newRow("CR LF end") << "ANS_pause=no\r\n"_ba << true << u"pause"_s << u"no"_s << false << kNoInt << 0;
    // An error is still a parsed answer, with "ERROR" as its name and the reason as its value.
    // Callers therefore have to test isError() and cannot rely on an empty result.
    QTest::newRow("unavailable") << "ANS_ERROR=PROPERTY_UNAVAILABLE"_ba << true << u"ERROR"_s
                                 << u"PROPERTY_UNAVAILABLE"_s << true << kNoInt << kNoBool;
    QTest::newRow("unknown") << "ANS_ERROR=PROPERTY_UNKNOWN"_ba << true << u"ERROR"_s << u"PROPERTY_UNKNOWN"_s
                             << true << kNoInt << kNoBool;
    // The value is kept as printed, with the outer quotes and the apostrophe inside, so removing
    // quotes is left to the user of the value.
    QTest::newRow("title, quotes kept") << "ANS_META_TITLE='Guns N' Roses - Paradise City'"_ba << true
                                        << u"META_TITLE"_s << u"'Guns N' Roses - Paradise City'"_s << false
                                        << kNoInt << kNoBool;
    // The value is the two quote characters, so an empty title does not give an empty value.
    QTest::newRow("empty title") << "ANS_META_TITLE=''"_ba << true << u"META_TITLE"_s << u"''"_s << false << kNoInt
                                 << kNoBool;
    // The first '=' divides name from value, and later ones stay in the value.
    QTest::newRow("'=' in the value") << "ANS_path=http://127.0.0.1/a?b=c"_ba << true << u"path"_s
                                      << u"http://127.0.0.1/a?b=c"_s << false << kNoInt << kNoBool;
    // The é arrives as two bytes and must become one character.
    QTest::newRow("UTF-8 value") << "ANS_META_TITLE='Café'"_ba << true << u"META_TITLE"_s << u"'Café'"_s
                                 << false << kNoInt << kNoBool;
    QTest::newRow("time position") << "ANS_TIME_POSITION=12.3"_ba << true << u"TIME_POSITION"_s << u"12.3"_s
                                   << false << 12 << kNoBool;

    // Other lines the player prints.
    QTest::newRow("starting") << "Starting playback..."_ba << false << QString() << QString() << false << kNoInt
                              << kNoBool;
    // The prefix counts only at the start of the line, so a stream title cannot pass for an
    // answer.
    QTest::newRow("ICY title") << "ICY Info: StreamTitle='ANS_x=1';"_ba << false << QString() << QString()
                               << false << kNoInt << kNoBool;
    QTest::newRow("volume message (terminal codes)")
        << "\x1b[A\x1b[KVolume: 37 %"_ba << false << QString() << QString() << false << kNoInt << kNoBool;
    QTest::newRow("empty line") << ""_ba << false << QString() << QString() << false << kNoInt << kNoBool;
    // The name must have at least one character, even when a value follows.
    QTest::newRow("no name") << "ANS_=3"_ba << false << QString() << QString() << false << kNoInt << kNoBool;
    QTest::newRow("no '='") << "ANS_volume"_ba << false << QString() << QString() << false << kNoInt << kNoBool;
    QTest::newRow("blank in the name") << "ANS_vol ume=3"_ba << false << QString() << QString() << false << kNoInt
                                       << kNoBool;
    QTest::newRow("lower-case prefix") << "ans_volume=3"_ba << false << QString() << QString() << false << kNoInt
                                       << kNoBool;

    // Values that are neither numbers nor flags.
    QTest::newRow("not a number") << "ANS_volume=loud"_ba << true << u"volume"_s << u"loud"_s << false << kNoInt
                                  << kNoBool;
    // Qt's number parsing accepts "inf", so the conversion has to turn down values that are not
    // finite.
    QTest::newRow("infinite") << "ANS_volume=inf"_ba << true << u"volume"_s << u"inf"_s << false << kNoInt
                              << kNoBool;
    // A valid double, but far outside int, where a plain cast would be undefined behaviour. The
    // result must be empty.
    QTest::newRow("beyond int") << "ANS_volume=1e300"_ba << true << u"volume"_s << u"1e300"_s << false << kNoInt
                                << kNoBool;
    // Flags match in lower case only, while the value itself keeps its capitals.
    QTest::newRow("flag in capitals") << "ANS_pause=YES"_ba << true << u"pause"_s << u"YES"_s << false << kNoInt
                                      << kNoBool;
}

void TestPlayerAnswer::parse()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, isAnswer);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(bool, isError);
    QFETCH(int, number);
    QFETCH(int, flag);

    const std::optional<PlayerAnswer> answer = PlayerAnswer::parse(line);
    QCOMPARE(answer.has_value(), isAnswer);
    // Only rows that expect no answer get here with an empty result, because the comparison above
    // has already failed the others. Their remaining columns are not used.
    if (!answer)
        return;
    QCOMPARE(answer->name(), name);
    QCOMPARE(answer->value(), value);
    QCOMPARE(answer->isError(), isError);
    QCOMPARE(answer->toInt().value_or(kNoInt), number);
    // Maps the optional flag to the column's form: yes is 1, no is 0, neither is -1.
    QCOMPARE(answer->toBool().has_value() ? int(*answer->toBool()) : kNoBool, flag);
}

// Parsing needs no event loop, so no application object is made.
QTEST_APPLESS_MAIN(TestPlayerAnswer)
#include "tst_playeranswer.moc"
