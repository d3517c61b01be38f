/*
 * Picks two counts out of one JSON object in a single pass and gives up on the whole answer when
 * the JSON proves damaged, so a caller never gets half-read figures.
 */
#include "RadioBrowserStats.h"

#include "RadioBrowserJson.h"

namespace RadioBrowserStats {

std::optional<Stats> read(QByteArrayView json)
{
    simdjson::ondemand::parser parser;
    const simdjson::padded_string input = RadioBrowserJson::padded(json);
    simdjson::ondemand::document document;
    simdjson::ondemand::object object;
    if (parser.iterate(input).get(document) || document.get_object().get(object))
        return std::nullopt;
    Stats stats;
    bool broken = false;
    for (auto field : object) {
        std::string_view key;
        simdjson::ondemand::value value;
        if (field.unescaped_key().get(key) || field.value().get(value))
            return std::nullopt;
        // A negative figure, or one for which number() has no value, is stored as 0.
        if (key == "stations")
            stats.stations = std::max<qint64>(0, RadioBrowserJson::number(value, broken).value_or(0));
        else if (key == "clicks_last_day")
            stats.clicksLastDay = std::max<qint64>(0, RadioBrowserJson::number(value, broken).value_or(0));
        if (broken)
            return std::nullopt;
    }
    // The loop ends at the closing brace, so text after the object is noticed only here.
    if (!RadioBrowserJson::atEnd(document))
        return std::nullopt;
    return stats;
}

}
