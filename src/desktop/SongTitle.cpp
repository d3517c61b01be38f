/*
 * Splits a stream title at the first " - ", so "A - B - C" gives artist "A" and title "B - C".
 */
#include "SongTitle.h"

using namespace Qt::StringLiterals;

SongTitle SongTitle::fromStreamTitle(const QString &streamTitle)
{
    SongTitle song;
    // Trimming first also settles a dangling separator: "Artist - " becomes "Artist -", which no
    // longer contains " - " and stays whole as the title.
    const QString whole = streamTitle.trimmed();
    const qsizetype separator = whole.indexOf(u" - "_s);
    if (separator >= 0) {
        const QString artist = whole.left(separator).trimmed();
        const QString title = whole.mid(separator + 3).trimmed();
        if (!artist.isEmpty() && !title.isEmpty()) {
            song.artist = artist;
            song.title = title;
            return song;
        }
    }
    song.title = whole;
    return song;
}
