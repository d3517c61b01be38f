/*
 * Splits arguments into positional ones and a time limit, giving nothing at all when the limit is
 * bad.
 */
#include "TimedArguments.h"

std::optional<TimedArguments> TimedArguments::parse(const QStringList &args)
{
    TimedArguments parsed;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1StringView("--seconds")) {
            bool ok = false;
            // A trailing --seconds leaves ok false and is refused like "0" or "ten"; a repeated
            // one replaces the earlier value.
            parsed.seconds = i + 1 < args.size() ? args.at(i + 1).toLongLong(&ok) : 0;
            if (!ok || parsed.seconds <= 0)
                return std::nullopt;
            ++i;
        } else {
            parsed.positional << args.at(i);
        }
    }
    return parsed;
}
