/*
 * Turns simdjson values into optional numbers, flags and text. number() and flag() ask for the
 * value's type first and then take it in that form, sharing numberInText() for figures written as
 * strings. A value of the wrong kind comes back as absent, while other errors raise the caller's
 * broken flag; it is never cleared here, so one flag can cover a whole answer.
 */
#include "RadioBrowserJson.h"

#include <cmath>

namespace RadioBrowserJson {

namespace {

// Cuts towards zero, so 3.9 gives 3 and -3.9 gives -3; infinities and NaN give nothing.
std::optional<qint64> wholeNumber(double d)
{
    // Outside this range the conversion would be undefined.
    if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18)
        return std::nullopt;
    return qint64(d);
}

std::optional<qint64> numberInText(std::string_view s)
{
    const QByteArrayView digits = QByteArrayView(s.data(), qsizetype(s.size())).trimmed();
    bool ok = false;
    const qint64 n = digits.toLongLong(&ok);
    if (ok)
        return n;
    // Text such as "3.0" or "1e3" is no integer to toLongLong() but still holds a count: 3 and
    // 1000.
    const double d = digits.toDouble(&ok);
    return ok ? wholeNumber(d) : std::nullopt;
}

} // namespace

simdjson::padded_string padded(QByteArrayView bytes)
{
    return simdjson::padded_string(bytes.data(), size_t(bytes.size()));
}

std::optional<qint64> number(Value &value, bool &broken)
{
    simdjson::ondemand::json_type type;
    if (const auto error = value.type().get(type)) {
        broken = broken || isBroken(error);
        return std::nullopt;
    }
    if (type == simdjson::ondemand::json_type::number) {
        int64_t i = 0;
        // A failed integer read leaves the value in place to be read again as a double, so its
        // error does not count as broken JSON.
        if (!value.get_int64().get(i))
            return qint64(i);
        // A fraction, or a number too large for an integer.
        double d = 0;
        if (const auto error = value.get_double().get(d)) {
            broken = broken || isBroken(error);
            return std::nullopt;
        }
        return wholeNumber(d);
    }
    if (type == simdjson::ondemand::json_type::string) {
        std::string_view s;
        if (const auto error = value.get_string().get(s)) {
            broken = broken || isBroken(error);
            return std::nullopt;
        }
        return numberInText(s);
    }
    return std::nullopt;
}

std::optional<bool> flag(Value &value, bool &broken)
{
    simdjson::ondemand::json_type type;
    if (const auto error = value.type().get(type)) {
        broken = broken || isBroken(error);
        return std::nullopt;
    }
    if (type == simdjson::ondemand::json_type::boolean) {
        bool b = false;
        if (const auto error = value.get_bool().get(b)) {
            broken = broken || isBroken(error);
            return std::nullopt;
        }
        return b;
    }
    if (type == simdjson::ondemand::json_type::string) {
        std::string_view s;
        if (const auto error = value.get_string().get(s)) {
            broken = broken || isBroken(error);
            return std::nullopt;
        }
        const QByteArrayView word = QByteArrayView(s.data(), qsizetype(s.size())).trimmed();
        if (word.compare("true", Qt::CaseInsensitive) == 0)
            return true;
        if (word.compare("false", Qt::CaseInsensitive) == 0)
            return false;
        // Other texts count by their number: "1" gives true, "0" gives false, "yes" gives nothing.
        const std::optional<qint64> n = numberInText(s);
        return n ? std::optional<bool>(*n != 0) : std::nullopt;
    }
    // The remaining types go through number(), so 0 is false, 2 is true, and null or an object is
    // absent.
    const std::optional<qint64> n = number(value, broken);
    return n ? std::optional<bool>(*n != 0) : std::nullopt;
}

QString text(Value &value, bool &broken)
{
    std::string_view s;
    if (const auto error = value.get_string().get(s)) {
        broken = broken || isBroken(error);
        return QString();
    }
    // The copy is needed because the view points into the parser's buffer and does not outlive it.
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

}
