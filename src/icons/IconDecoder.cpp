/*
 * Tells what an icon's bytes are from their signature, checks the size in the header against the
 * limits, and only then decodes to at most 64 by 64 in ARGB32. Bytes without a known signature get
 * a text check that tells SVG from everything else. For an icon file one image is selected first,
 * since the size checks and the read both work on the reader's current image.
 */
#include "IconDecoder.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace {

// An icon file may list many images; more than this are not looked at.
constexpr int kMaxIconEntries = 32;

bool looksLikeSvg(const QByteArray &bytes)
{
    // Only the first 4096 bytes are searched, so a file whose svg tag starts later counts as no
    // image.
    QByteArrayView head = QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), 4096));
    if (head.startsWith("\xef\xbb\xbf"))
        head = head.sliced(3);
    head = head.trimmed();
    return head.startsWith('<') && QByteArray(head.data(), head.size()).toLower().contains("<svg");
}

// Of an icon file's images, the smallest that is at least kKeptSide, else the largest.
void chooseIconEntry(QImageReader &reader)
{
    int best = 0;
    QSize bestSize;
    const int count = std::min(reader.imageCount(), kMaxIconEntries);
    for (int i = 0; i < count && reader.jumpToImage(i); ++i) {
        const QSize size = reader.size();
        if (!size.isValid())
            continue;
        const int side = std::max(size.width(), size.height());
        const int bestSide = std::max(bestSize.width(), bestSize.height());
        // With sides 16, 32, 128, 64 and 48 the choice moves from 16 to 32, 128 and 64, and 48 is
        // too small to replace that. With 16, 48 and 32 it ends on 48.
        const bool better = !bestSize.isValid()
            || (side >= IconDecoder::kKeptSide ? bestSide < IconDecoder::kKeptSide || side < bestSide
                                               : bestSide < IconDecoder::kKeptSide && side > bestSide);
        if (better) {
            best = i;
            bestSize = size;
        }
    }
    // The loop leaves the reader on the last image it tried.
    reader.jumpToImage(best);
}

} // namespace

QByteArray IconDecoder::formatOf(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return "png";
    if (bytes.startsWith("\xff\xd8\xff"))
        return "jpeg";
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return "gif";
    if (bytes.startsWith("BM"))
        return "bmp";
    if (bytes.startsWith(QByteArrayView("\0\0\1\0", 4)))
        return "ico";
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return "webp";
    return {};
}

IconDecoder::Result IconDecoder::decode(const QByteArray &bytes)
{
    const QByteArray format = formatOf(bytes);
    if (format.isEmpty())
        return {looksLikeSvg(bytes) ? IconOutcome::VectorImage : IconOutcome::NotAnImage, {}};
    static const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    if (!readable.contains(format))
        return {IconOutcome::NotAnImage, {}}; // a format whose plugin is not installed (WebP, often)

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false); // that format's reader or none
    // Process-wide; the program's own images are far below it.
    QImageReader::setAllocationLimit(kAllocationLimitMb);
    if (format == "ico")
        chooseIconEntry(reader);

    const QSize size = reader.size();
    // 4096 by 1024 is just within the pixel limit; 4096 by 2048 has allowed sides but twice the
    // pixels.
    if (size.isValid()
        && (size.width() > kMaxSide || size.height() > kMaxSide || qint64(size.width()) * size.height() > kMaxPixels))
        return {IconOutcome::TooManyPixels, {}};
    // 200 by 100 becomes 64 by 32. 4096 by 10 would round down to 64 by 0, which expandedTo raises
    // to 64 by 1.
    if (size.isValid() && (size.width() > kKeptSide || size.height() > kKeptSide))
        reader.setScaledSize(size.scaled(kKeptSide, kKeptSide, Qt::KeepAspectRatio).expandedTo({1, 1}));
    QImage image = reader.read();
    if (image.isNull())
        return {IconOutcome::Undecodable, {}};
    // A header that gives no size skips both checks above, so the image may still be larger here.
    if (image.width() > kKeptSide || image.height() > kKeptSide)
        image = image.scaled(kKeptSide, kKeptSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return {IconOutcome::Shown, image.convertToFormat(QImage::Format_ARGB32)};
}
