#include "RadioBrowserClick.h"

#include "RadioBrowserJson.h"

namespace RadioBrowserClick {

std::optional<Answer> read(QByteArrayView json)
{
    Answer answer;
    const bool ok = RadioBrowserJson::readObject(json, [&](std::string_view key, RadioBrowserJson::Value &value,
                                                             bool &broken) {
        if (key == "ok")
            answer.ok = RadioBrowserJson::flag(value, broken).value_or(false);
        else if (key == "url")
            answer.url = RadioBrowserJson::text(value, broken).trimmed();
    });
    return ok ? std::optional(answer) : std::nullopt;
}

QString addressToPlay(QByteArrayView json, const QString &listedAddress)
{
    const std::optional<Answer> answer = read(json);
    return answer && !answer->url.isEmpty() ? answer->url : listedAddress;
}

}
