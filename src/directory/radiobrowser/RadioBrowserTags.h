#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// Reads Radio Browser's tag list (`/json/tags`): name and how many working
// stations carry it. Pure.
namespace RadioBrowserTags {

struct Tag
{
    QString name; // lower case, on one line, as the search matches it
    qint64 stations = 0;

    bool operator==(const Tag &) const = default;
};

// In answer order; tags without a name or without stations are passed
// over, and a name that comes again (in another letter case) is kept once,
// with its first count. None when the bytes are not a JSON array.
std::optional<QList<Tag>> read(QByteArrayView json);

}
