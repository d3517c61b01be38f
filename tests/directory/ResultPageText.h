/*
 * Builds directory result pages as text, together with the entries that a parser should get out of
 * them. stations() generates a list, page() puts a block() for each station between a head and an
 * end, and entries() turns the same list into DirectoryEntry values, so a test can compare what it
 * parsed with what it put in. Both sides take their links from playlistLink(). Names and songs go
 * into the page as they are, without escaping.
 */
#pragma once

#include "DirectoryEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

// Result pages in the directory's line layout, made from a list of stations,
// with the entries the walk should cut out of them.
namespace ResultPageText {

struct Station
{
    int id = 0;
    QString genre;   // shown in brackets before the name
    QString name;    // may begin with "CLUSTER "
    QString song;    // empty: no current song
    QString usage;   // "N/M"
    int bitrate = 0; // 0: the cell is empty
};

inline QString playlistLink(int id)
{
    return QStringLiteral("/sbin/shoutcast-playlist.pls?rn=%1&file=filename.pls").arg(id);
}

// The line breaks are part of the layout: link, name, song, usage and bitrate each stand on a line
// of their own. Without a song there is one line less before the usage cell.
inline QString block(const Station &s)
{
    QString text = QStringLiteral("<tr><td class=\"play\"><a href=\"") + playlistLink(s.id)
        + QStringLiteral("\">Tune in</a></td>\n<td class=\"desc\">\n<b>[") + s.genre
        + QStringLiteral("] <a href=\"http://example.invalid/\" target=\"_blank\">") + s.name
        + QStringLiteral("</a></b>\n");
    if (s.song.isEmpty()) {
        text += QStringLiteral("<font class=\"song\"></font>\n");
    } else {
        text += QStringLiteral("<font class=\"song\">Now Playing: ") + s.song
            + QStringLiteral("</font>\n</td>\n");
    }
    text += QStringLiteral("<td class=\"usage\">") + s.usage
        + QStringLiteral("</td>\n<td class=\"spacer\"></td>\n<td class=\"bitrate\">")
        + (s.bitrate ? QString::number(s.bitrate) : QString()) + QStringLiteral("</td></tr>\n");
    return text;
}

// One result page: a head, the page-count line (when pageCount > 0), the blocks.
inline QString page(const QList<Station> &stations, int pageNumber, int pageCount)
{
    QString text = QStringLiteral("<html><head><title>Radio directory</title></head>\n<body>\n<table>\n");
    if (pageCount > 0) {
        // startat counts stations, 100 to a page: page 1 links to 100, page 2 to 200. The last
        // page gets the link too.
        text += QStringLiteral("<tr><td class=\"pages\">Page %1 of %2 &nbsp;| <a href=\"?startat=%3\">next</a></td></tr>\n")
                    .arg(pageNumber)
                    .arg(pageCount)
                    .arg(pageNumber * 100);
    }
    for (const Station &s : stations)
        text += block(s);
    text += QStringLiteral("</table>\n</body></html>\n");
    return text;
}

// Generated stations: id from firstId, names "<prefix> Station <id>".
inline QList<Station> stations(const QString &prefix, int firstId, int count)
{
    QList<Station> list;
    for (int i = 0; i < count; ++i) {
        const int id = firstId + i;
        Station s;
        s.id = id;
        s.genre = prefix;
        // The remainders by 3, 4 and 5 mix the cases. Id 12 has the cluster prefix, no song and
        // bitrate 128; id 15 has the prefix, a song and bitrate 0, which gives an empty cell.
        s.name = (id % 3 == 0 ? QStringLiteral("CLUSTER ") : QString()) + prefix
            + QStringLiteral(" Station %1").arg(id);
        s.song = id % 4 == 0 ? QString() : QStringLiteral("Artist %1 - Song").arg(id);
        // Falls by one with each station, so a generated list is already in listener order. It
        // stays positive for up to 1000 stations.
        s.usage = QStringLiteral("%1/500").arg(1000 - i);
        s.bitrate = (id % 5) * 64;
        list.append(s);
    }
    return list;
}

// The expected counterpart of block(): the link is made absolute with baseURL, and a leading
// "CLUSTER " of 8 characters is taken off. The genre is not carried over.
inline DirectoryEntry entry(const Station &s, int rank, const QString &baseURL)
{
    DirectoryEntry e;
    e.rank = rank;
    e.urlPlaylist = baseURL + playlistLink(s.id);
    QString name = s.name;
    if (name.startsWith(QLatin1StringView("CLUSTER ")))
        name.remove(0, 8);
    e.streamDescription = name;
    e.currentSong = s.song;
    e.streamUsage = s.usage;
    e.bitrate = s.bitrate;
    return e;
}

// Ranks count from 1 in list order, so the list has to be in the order in which the stations
// should be ranked.
inline QList<DirectoryEntry> entries(const QList<Station> &stations, const QString &baseURL)
{
    QList<DirectoryEntry> list;
    for (qsizetype i = 0; i < stations.size(); ++i)
        list.append(entry(stations.at(i), static_cast<int>(i) + 1, baseURL));
    return list;
}

}

// Readable failure output for QCOMPARE on entries.
inline char *toString(const DirectoryEntry &e)
{
    // QTest frees the text with delete[], so it has to come from qstrdup(); the UTF-8 array it is
    // copied from ends with this statement.
    return qstrdup(QStringLiteral("{%1, %2, \"%3\", \"%4\", \"%5\", %6}")
                       .arg(e.rank)
                       .arg(e.urlPlaylist, e.streamDescription, e.currentSong, e.streamUsage)
                       .arg(e.bitrate)
                       .toUtf8()
                       .constData());
}
