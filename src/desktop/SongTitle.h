#pragma once

#include <QString>

// A stream title split the way stations write it: "Artist - Title". A title
// without the separator, or with nothing on one side of it, is all title.
struct SongTitle
{
    QString artist;
    QString title;

    static SongTitle fromStreamTitle(const QString &streamTitle);
};
