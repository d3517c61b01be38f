/*
 * Turns size text into bytes by scanning a number, multiplying it by its unit's factor and
 * rounding, and turns bytes back into text for a locale. Both directions count in steps of 1024.
 */
#include "RecordedSize.h"

#include <cmath>

namespace {

constexpr qint64 kKibi = 1024;
constexpr qint64 kMebi = kKibi * kKibi;
constexpr qint64 kGibi = kMebi * kKibi;
// Far beyond any recording; keeps the arithmetic inside qint64.
constexpr double kMaxBytes = 1e15;

// The factor a unit of the ripper (or a hand-written one) stands for.
std::optional<qint64> unitFactor(QStringView unit)
{
    const QString u = unit.toString().toLower();
    if (u == QLatin1StringView("b"))
        return 1;
    if (u == QLatin1StringView("k") || u == QLatin1StringView("kb"))
        return kKibi;
    if (u == QLatin1StringView("m") || u == QLatin1StringView("mb"))
        return kMebi;
    if (u == QLatin1StringView("g") || u == QLatin1StringView("gb"))
        return kGibi;
    return std::nullopt;
}

} // namespace

std::optional<qint64> RecordedSize::fromRipperText(QStringView text)
{
    text = text.trimmed();
    qsizetype numberEnd = 0;
    bool separatorSeen = false;
    // Takes digits and at most one point or comma, which needs a digit before it: "-5kb" and ".5M"
    // stop at length zero and are refused below.
    while (numberEnd < text.size()) {
        const QChar c = text.at(numberEnd);
        if (c >= u'0' && c <= u'9') {
            ++numberEnd;
        } else if ((c == u'.' || c == u',') && !separatorSeen && numberEnd > 0) {
            separatorSeen = true;
            ++numberEnd;
        } else {
            break;
        }
    }
    if (numberEnd == 0 || !text.at(numberEnd - 1).isDigit())
        return std::nullopt;
    // A number without a unit, such as "640", is refused too: the empty rest matches no factor.
    const std::optional<qint64> factor = unitFactor(text.mid(numberEnd).trimmed());
    if (!factor)
        return std::nullopt;

    QString number = text.left(numberEnd).toString();
    number.replace(u',', u'.');
    bool ok = false;
    const double value = number.toDouble(&ok) * double(*factor);
    // Checked before rounding, because llround() has no defined result for a value outside its
    // range.
    if (!ok || !std::isfinite(value) || value > kMaxBytes)
        return std::nullopt;
    // "1.30M" is 1.3 * 1048576 = 1363148.8, which gives 1363149.
    return qint64(std::llround(value));
}

QString RecordedSize::toText(qint64 bytes, const QLocale &locale)
{
    // Whole kilobytes are precise enough; above, one decimal.
    const int precision = qAbs(bytes) < kMebi ? 0 : 1;
    return locale.formattedDataSize(bytes, precision, QLocale::DataSizeTraditionalFormat);
}
