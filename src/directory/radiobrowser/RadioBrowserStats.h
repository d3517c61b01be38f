#pragma once

#include <QByteArrayView>

#include <optional>

// Reads Radio Browser's figures (`/json/stats`). Pure.
namespace RadioBrowserStats {

struct Stats
{
    qint64 stations = 0;      // working ones
    qint64 clicksLastDay = 0;

    bool operator==(const Stats &) const = default;
};

// A figure that is missing reads as 0. None when the bytes are not a JSON object.
std::optional<Stats> read(QByteArrayView json);

}
