#pragma once

#include <QDateTime>

#include <functional>

// The time as the icon store reads it (UTC); tests give their own, so that
// a day can pass in an instant. An empty clock is the system's.
using IconClock = std::function<QDateTime()>;

inline QDateTime iconTimeNow(const IconClock &clock)
{
    return clock ? clock() : QDateTime::currentDateTimeUtc();
}
