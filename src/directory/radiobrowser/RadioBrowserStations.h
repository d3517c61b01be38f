#pragma once

#include "DirectoryEntry.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// Reads one answer of Radio Browser's station lists (a JSON array of
// station objects) into directory entries. Pure: a function of the bytes
// and of the server that sent them.
namespace RadioBrowserStations {

inline constexpr char kDirectory[] = "radio-browser";

struct Page
{
    QList<DirectoryEntry> entries; // ranked 1, 2, ... in answer order
    qsizetype rows = 0;            // array elements received, usable or not
};

// clickBase: where a station's click is counted, the uuid appended
// ("https://host/json/url/"). Rows without an address are passed over.
// None when the bytes are not a JSON array.
std::optional<Page> read(QByteArrayView json, const QString &clickBase);

// A name or tag as shown on one line: each tab or line break one blank,
// blanks around it gone.
QString oneLine(const QString &text);

// The line under the name: tags, country and codec, those that are known.
QString details(const QString &tags, const QString &place, const QString &codec);

}
