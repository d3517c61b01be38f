#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// Radio Browser's answer to a station's click (`/json/url/{stationuuid}`,
// asked each time the user starts the station: the directory counts it
// there). Pure.
namespace RadioBrowserClick {

struct Answer
{
    bool ok = false; // false: the directory's last check found the station broken
    QString url;     // a fresh address of the stream (may hold a short-lived token)

    bool operator==(const Answer &) const = default;
};

// None when the bytes are not a JSON object.
std::optional<Answer> read(QByteArrayView json);

// What to play: the answer's address when it gave one, else the address
// the listing had (the entry's urlPlaylist).
QString addressToPlay(QByteArrayView json, const QString &listedAddress);

}
