/*
 * Runs a countdown against the real clock and checks its signals, its replacement and cancelling,
 * and the text made from the seconds left. The timing tests bound what may happen but do not count
 * exact ticks, so a loaded machine does not fail them.
 */
#include "SleepTimer.h"

#include <QDebug>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

class TestSleepTimer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void expiresOnceAndTicksDown();
    void newChoiceReplacesAndCancelForgets();
    void remainingText_data();
    void remainingText();
};

void TestSleepTimer::expiresOnceAndTicksDown()
{
    SleepTimer timer;
    QSignalSpy expired(&timer, &SleepTimer::expired);
    QSignalSpy remaining(&timer, &SleepTimer::remainingChanged);
    // 2.1 seconds are announced as 3, so the display does not reach 0 while time is left.
    timer.start(2100ms);
    QVERIFY(timer.isRunning());
    QCOMPARE(remaining.first().first().toInt(), 3); // rounded up
    QVERIFY(expired.wait(20000));
    QCOMPARE(expired.size(), 1);
    QVERIFY(!timer.isRunning());
    QCOMPARE(timer.remainingSeconds(), 0);
    // 3, then each second as it passes, to 0: every value once, downwards,
    // and at least one on the way (how many depends on the machine's load).
    QList<int> seen;
    for (const QList<QVariant> &arguments : std::as_const(remaining))
        seen.append(arguments.first().toInt());
    QCOMPARE(seen.first(), 3);
    QCOMPARE(seen.last(), 0);
    // The start value, the final 0 and one value between them make three.
    QVERIFY2(seen.size() >= 3, qPrintable(QDebug::toString(seen)));
    for (qsizetype i = 1; i < seen.size(); ++i)
        QVERIFY2(seen.at(i) < seen.at(i - 1), qPrintable(QDebug::toString(seen)));
    // Listens on after the end, to catch a second expiry.
    QVERIFY(!expired.wait(1500));
}

void TestSleepTimer::newChoiceReplacesAndCancelForgets()
{
    SleepTimer timer;
    QSignalSpy expired(&timer, &SleepTimer::expired);
    timer.start(300ms);
    timer.start(15min); // a new choice: the short one is gone
    // Well past the 300 ms of the first choice, which would have fired by now.
    QVERIFY(!expired.wait(1000));
    // 15 minutes are 900 seconds; more than 840 must be left after about one second.
    QVERIFY(timer.remainingSeconds() > 14 * 60);
    timer.start(200ms);
    timer.cancel();
    QVERIFY(!timer.isRunning());
    QVERIFY(!expired.wait(800));
    QCOMPARE(expired.size(), 0);
}

void TestSleepTimer::remainingText_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("seconds") << 9 << u"0:09"_s;
    QTest::newRow("minutes") << 14 * 60 + 59 << u"14:59"_s;
    QTest::newRow("an hour and more") << 90 * 60 << u"1:30:00"_s;
    // 3662 seconds are 1 hour, 1 minute and 2 seconds.
    QTest::newRow("hours, minutes padded") << 3600 + 62 << u"1:01:02"_s;
}

void TestSleepTimer::remainingText()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(SleepTimer::remainingText(seconds), text);
}

QTEST_GUILESS_MAIN(TestSleepTimer)
#include "tst_sleeptimer.moc"
