/*
 * Goes through the object's fields once, in their order, picking out two keys and passing over the
 * others; addressToPlay() turns a failed reading into the listed address.
 */
#include "RadioBrowserClick.h"

#include "RadioBrowserJson.h"

namespace RadioBrowserClick {

std::optional<Answer> read(QByteArrayView json)
{
    simdjson::ondemand::parser parser;
    // The document reads from this buffer and the parser as it goes, so both must live as long as
    // it does.
    const simdjson::padded_string input = RadioBrowserJson::padded(json);
    simdjson::ondemand::document document;
    simdjson::ondemand::object object;
    if (parser.iterate(input).get(document) || document.get_object().get(object))
        return std::nullopt;
    Answer answer;
    bool broken = false;
    for (auto field : object) {
        std::string_view key;
        simdjson::ondemand::value value;
        if (field.unescaped_key().get(key) || field.value().get(value))
            return std::nullopt;
        if (key == "ok")
            answer.ok = RadioBrowserJson::flag(value, broken).value_or(false);
        else if (key == "url")
            answer.url = RadioBrowserJson::text(value, broken).trimmed();
        if (broken)
            return std::nullopt;
    }
    // On-demand parsing does not look beyond the object by itself, so what follows it needs a
    // check of its own.
    if (!RadioBrowserJson::atEnd(document))
        return std::nullopt;
    return answer;
}

QString addressToPlay(QByteArrayView json, const QString &listedAddress)
{
    const std::optional<Answer> answer = read(json);
    return answer && !answer->url.isEmpty() ? answer->url : listedAddress;
}

}
