/*
 * Splits one line of player output into a name and a text value, converted to a number or flag
 * only on request.
 */
#include "PlayerAnswer.h"

#include <cmath>
#include <limits>

namespace {
constexpr QByteArrayView kPrefix("ANS_");
}

std::optional<PlayerAnswer> PlayerAnswer::parse(QByteArrayView line)
{
    line = line.trimmed(); // a carriage return, a line end
    if (!line.startsWith(kPrefix))
        return std::nullopt;
    const QByteArrayView rest = line.sliced(kPrefix.size());
    const qsizetype equals = rest.indexOf('=');
    // Refuses a missing '=' (-1) and an empty name (0); any later '=' stays in the value.
    if (equals <= 0)
        return std::nullopt;
    const QByteArrayView name = rest.first(equals);
    for (const char c : name) {
        if (c <= ' ' || c == 127)
            return std::nullopt;
    }
    PlayerAnswer answer;
    answer.m_name = QString::fromUtf8(name);
    answer.m_value = QString::fromUtf8(rest.sliced(equals + 1));
    return answer;
}

std::optional<int> PlayerAnswer::toInt() const
{
    bool ok = false;
    const double number = m_value.toDouble(&ok);
    if (!ok || !std::isfinite(number) || std::abs(number) > std::numeric_limits<int>::max())
        return std::nullopt;
    // Halves round away from zero: 36.5 gives 37.
    return int(std::lround(number));
}

std::optional<bool> PlayerAnswer::toBool() const
{
    if (m_value == QLatin1StringView("yes"))
        return true;
    if (m_value == QLatin1StringView("no"))
        return false;
    // The match is exact, so "YES" or "1" gives nothing.
    return std::nullopt;
}
