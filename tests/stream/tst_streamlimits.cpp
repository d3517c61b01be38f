// How reconnecting goes by default: the waits between attempts and the
// time a station may be away.
#include "StreamLimits.h"

#include <QTest>

class TestStreamLimits : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void retryWaits_data();
    void retryWaits();
    void givingUp_data();
    void givingUp();
};

void TestStreamLimits::retryWaits_data()
{
    QTest::addColumn<int>("attempt");
    QTest::addColumn<int>("waitMs");
    // Attempts count from 1, and each wait is twice the last: 500, 1000, 2000, 4000 ms. The next
    // would be 8000, so from the fifth on the cap of 5000 applies.
    QTest::newRow("first") << 1 << 500;
    QTest::newRow("second") << 2 << 1000;
    QTest::newRow("third") << 3 << 2000;
    QTest::newRow("fourth") << 4 << 4000;
    QTest::newRow("fifth: every 5 s from now on") << 5 << 5000;
    QTest::newRow("sixth") << 6 << 5000;
    QTest::newRow("after ten minutes of them") << 125 << 5000;
    // Doubling 500 this many times runs far past what an int can hold; the wait must still come
    // out as the cap.
    QTest::newRow("beyond any doubling") << 1000000 << 5000;
}

void TestStreamLimits::retryWaits()
{
    QFETCH(int, attempt);
    QFETCH(int, waitMs);
    QCOMPARE(StreamLimits().retryDelayMs(attempt), waitMs);
}

void TestStreamLimits::givingUp_data()
{
    QTest::addColumn<int>("giveUpMs");
    QTest::addColumn<qint64>("awayMs");
    QTest::addColumn<bool>("givesUp");
    const int tenMinutes = 10 * 60 * 1000;
    // Ten minutes exactly is already too long: 599999 ms goes on, 600000 ms gives up. The first
    // column is read from a fresh StreamLimits, so these two rows pin the default.
    QTest::newRow("by default, just short of ten minutes") << StreamLimits().giveUpMs << qint64(tenMinutes - 1) << false;
    QTest::newRow("by default, ten minutes") << StreamLimits().giveUpMs << qint64(tenMinutes) << true;
    // A giveUpMs of -1 switches giving up off, even at 86400000 ms away.
    QTest::newRow("keep trying: a day") << -1 << qint64(24) * 3600 * 1000 << false;
}

void TestStreamLimits::givingUp()
{
    QFETCH(int, giveUpMs);
    QFETCH(qint64, awayMs);
    QFETCH(bool, givesUp);
    StreamLimits limits;
    limits.giveUpMs = giveUpMs;
    QCOMPARE(limits.givesUpAfter(awayMs), givesUp);
}

QTEST_APPLESS_MAIN(TestStreamLimits)
#include "tst_streamlimits.moc"
