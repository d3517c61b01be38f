/*
 * Turns the JSON array of tags into a list in one forward pass, normalising each name before
 * comparing it with those already seen. Damaged JSON rejects the whole answer.
 */
#include "RadioBrowserTags.h"

#include "RadioBrowserJson.h"
#include "RadioBrowserStations.h"

#include <QSet>

namespace RadioBrowserTags {

std::optional<QList<Tag>> read(QByteArrayView json)
{
    simdjson::ondemand::parser parser;
    const simdjson::padded_string input = RadioBrowserJson::padded(json);
    simdjson::ondemand::document document;
    simdjson::ondemand::array array;
    if (parser.iterate(input).get(document) || document.get_array().get(array))
        return std::nullopt;
    QList<Tag> tags;
    QSet<QString> seen;
    for (auto element : array) {
        simdjson::ondemand::object object;
        if (const auto error = element.get_object().get(object)) {
            if (RadioBrowserJson::isBroken(error))
                return std::nullopt;
            continue;
        }
        Tag tag;
        bool broken = false;
        for (auto field : object) {
            std::string_view key;
            simdjson::ondemand::value value;
            if (field.unescaped_key().get(key) || field.value().get(value))
                return std::nullopt;
            // Normalised before the duplicate test, so " Jazz" and "JAZZ" both count as "jazz".
            if (key == "name")
                tag.name = RadioBrowserStations::oneLine(RadioBrowserJson::text(value, broken)).toLower();
            else if (key == "stationcount")
                tag.stations = RadioBrowserJson::number(value, broken).value_or(0);
            if (broken)
                return std::nullopt;
        }
        // Tested after the whole object is read, since name and count may come in either order.
        // "Rock" with 10 and then "rock" with 4 leaves one tag with 10; the counts are not added.
        // A name rejected for its count is not remembered, so a later usable one still gets in.
        if (tag.name.isEmpty() || tag.stations <= 0 || seen.contains(tag.name))
            continue;
        seen.insert(tag.name);
        tags.append(tag);
    }
    if (!RadioBrowserJson::atEnd(document))
        return std::nullopt;
    return tags;
}

}
