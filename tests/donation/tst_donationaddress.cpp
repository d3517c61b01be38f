/*
 * Compares the complete payment URL from DonationAddress::build for each list index, so the order
 * of the query parameters counts as well as their values.
 */
#include "DonationAddress.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestDonationAddress : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void addressForEachIndex_data();
    void addressForEachIndex();
};

void TestDonationAddress::addressForEachIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("amountPart");

    QTest::newRow("0") << 0 << u"&amount=5"_s;
    QTest::newRow("1") << 1 << u"&amount=10"_s;
    QTest::newRow("2") << 2 << u"&amount=15"_s;
    QTest::newRow("3") << 3 << u"&amount=20"_s;
    QTest::newRow("4") << 4 << u"&amount=42"_s;
    // A null QString adds nothing, so 5, 6 and -1 expect a URL that ends at lc=US, with no amount
    // parameter at all.
    QTest::newRow("5, other amount") << 5 << QString();
    QTest::newRow("beyond the list") << 6 << QString();
    QTest::newRow("no selection") << -1 << QString();
}

void TestDonationAddress::addressForEachIndex()
{
    QFETCH(int, index);
    QFETCH(QString, amountPart);

    QCOMPARE(DonationAddress::build(u"https://pay.example"_s, u"me@tunora.example"_s, index),
             u"https://pay.example/xclick/business=me@tunora.example"
             u"&item_name=Tunora&no_note=1&tax=0&currency_code=EUR&lc=US"_s
                 + amountPart);
}

// No application object is created; building a string needs no event loop.
QTEST_APPLESS_MAIN(TestDonationAddress)
#include "tst_donationaddress.moc"
