// What becomes of the bytes a server sends as a station's icon: each kind
// of image shown at its kept size, every hostile shape refused with its
// reason, before it can cost memory.
#include "FaviconImages.h"
#include "IconDecoder.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(IconOutcome)

namespace {

// Shared by the samples and by the check of the middle pixel, so both sides of the comparison come
// from one value.
const FaviconImages::Rgb kColour = FaviconImages::colourOf(7);

// An image written by Qt itself in a format the sample service does not make.
QByteArray written(const char *format)
{
    // Twice as wide as high, so swapped sides or a forced square would show in the expected size.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(QColor(kColour.red, kColour.green, kColour.blue));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The highest quality keeps the loss of JPEG small enough for the colour comparison in
    // decodes().
    image.save(&buffer, format, 100);
    return bytes;
}

} // namespace

class TestIconDecoder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decodes_data();
    void decodes();
};

// Refused rows carry an invalid QSize, which decodes() takes to mean that no image came back.
void TestIconDecoder::decodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<IconOutcome>("outcome");
    QTest::addColumn<QSize>("size"); // of the image shown

    const QByteArray png = FaviconImages::png(32, kColour);
    QTest::newRow("png") << png << IconOutcome::Shown << QSize(32, 32);
    // A side of 200 comes back as 64, while the 32 of the row before and the 48 of the next are
    // left as they are.
    QTest::newRow("png, larger than kept: scaled down")
        << FaviconImages::png(200, kColour) << IconOutcome::Shown << QSize(64, 64);
    QTest::newRow("ico: the larger of its images")
        << FaviconImages::ico(kColour) << IconOutcome::Shown << QSize(48, 48);
    QTest::newRow("jpeg, wider than high") << written("JPEG") << IconOutcome::Shown << QSize(40, 20);
    QTest::newRow("bmp") << written("BMP") << IconOutcome::Shown << QSize(40, 20);
    QTest::newRow("valid but oversized png: the fetch cap is another matter")
        << FaviconImages::oversizedPng() << IconOutcome::Shown << QSize(64, 64);

    QTest::newRow("svg") << FaviconImages::svg(kColour) << IconOutcome::VectorImage << QSize();
    QTest::newRow("svg without a declaration, after a byte-order mark and blanks")
        << QByteArray("\xef\xbb\xbf \n<svg xmlns=\"http://www.w3.org/2000/svg\"/>") << IconOutcome::VectorImage
        << QSize();
    QTest::newRow("web page") << QByteArray("<!DOCTYPE html><html><body>Not here</body></html>")
                              << IconOutcome::NotAnImage << QSize();
    QTest::newRow("nothing") << QByteArray() << IconOutcome::NotAnImage << QSize();
    // The length is given because the text contains a zero byte, at which a plain conversion from
    // a C string would stop.
    QTest::newRow("garbage") << QByteArray("\x13\x37garbage\x00\xff", 12) << IconOutcome::NotAnImage << QSize();
    // The first byte is zero, so without the length the array would be empty. The third byte is
    // the type field of the ICO header, where 1 means icon and 2 means cursor.
    QTest::newRow("a cursor, not an icon") << QByteArray("\0\0\2\0\1\0", 6) << IconOutcome::NotAnImage << QSize();
    // The signature alone settles the kind, so the failure is reported as Undecodable and not as
    // NotAnImage.
    QTest::newRow("png signature, then garbage")
        << QByteArray("\x89PNG\r\n\x1a\ngarbage garbage garbage") << IconOutcome::Undecodable << QSize();
    // Twenty bytes hold the signature (8), the length and type of the first chunk (4 each) and the
    // width (4), but not the height.
    QTest::newRow("png cut off in its header") << png.left(20) << IconOutcome::Undecodable << QSize();
    QTest::newRow("dimensions past the limit, refused from the header")
        << FaviconImages::hugeDimensions() << IconOutcome::TooManyPixels << QSize();
    QTest::newRow("decompression bomb, refused from the header before inflating")
        << FaviconImages::decompressionBomb() << IconOutcome::TooManyPixels << QSize();
}

void TestIconDecoder::decodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(IconOutcome, outcome);
    QFETCH(QSize, size);

    const IconDecoder::Result result = IconDecoder::decode(bytes);
    QCOMPARE(result.outcome, outcome);
    // A null image reports a size of 0 by 0, whereas QSize() is -1 by -1, so the two have to be
    // matched by hand.
    QCOMPARE(result.image.isNull() ? QSize() : result.image.size(), size);
    // The row for the oversized PNG is left out of the colour check by the start of its name;
    // renaming that row would bring it in.
    if (outcome == IconOutcome::Shown && !QByteArray(QTest::currentDataTag()).startsWith("valid but")) {
        // For the 40 by 20 images this is the pixel at 20, 10. The margin of 4 per channel allows
        // for lossy compression and scaling.
        const QColor centre = result.image.pixelColor(size.width() / 2, size.height() / 2);
        QVERIFY2(qAbs(centre.red() - kColour.red) <= 4 && qAbs(centre.green() - kColour.green) <= 4
                     && qAbs(centre.blue() - kColour.blue) <= 4,
                 qPrintable(centre.name()));
    }
}

QTEST_GUILESS_MAIN(TestIconDecoder)
#include "tst_icondecoder.moc"
