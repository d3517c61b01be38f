#include "RadioBrowserStats.h"

#include "RadioBrowserJson.h"

namespace RadioBrowserStats {

std::optional<Stats> read(QByteArrayView json)
{
    Stats stats;
    const bool ok = RadioBrowserJson::readObject(json, [&](std::string_view key, RadioBrowserJson::Value &value,
                                                             bool &broken) {
        if (key == "stations")
            stats.stations = std::max<qint64>(0, RadioBrowserJson::number(value, broken).value_or(0));
        else if (key == "clicks_last_day")
            stats.clicksLastDay = std::max<qint64>(0, RadioBrowserJson::number(value, broken).value_or(0));
    });
    return ok ? std::optional(stats) : std::nullopt;
}

}
