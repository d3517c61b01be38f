#pragma once

#include "DirectoryEntry.h"
#include "IcecastStation.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The whole Icecast directory in memory, indexed once so that the genre
// ranking, a genre's list and a search are quick: yp.xml has no server-side
// search, so every list is made here.
class IcecastIndex
{
public:
    IcecastIndex() = default;
    explicit IcecastIndex(QList<IcecastStation> stations);

    const QList<IcecastStation> &stations() const { return m_stations; }
    qsizetype size() const { return m_stations.size(); }

    // The genre words the most stations carry, most first; ties in
    // alphabetical order.
    QStringList topGenres(qsizetype count) const;

    // Positions, in the file's order, of the stations that carry every word
    // of the genre, in any letter case.
    QList<qsizetype> withGenre(const QString &genre) const;
    // Positions, in the file's order, of the stations whose name, current
    // song or genre contains the text, ignoring letter case and accents
    // ("cafe" finds "Café"). A blank text finds nothing.
    QList<qsizetype> search(const QString &text) const;
    // Positions, in the file's order, of the stations whose current song
    // contains the text, ignoring letter case and accents.
    QList<qsizetype> withSong(const QString &text) const;

    // The stations at these positions as listing entries, ranked from 1.
    QList<DirectoryEntry> entries(const QList<qsizetype> &positions) const;
    static DirectoryEntry entry(const IcecastStation &station, int rank);

private:
    QList<IcecastStation> m_stations;
    QStringList m_genreRanking;
    QHash<QString, QList<qsizetype>> m_byGenre; // word -> positions
    // Every station's folded name, song and genre, one after the other, so
    // that a search is one pass over one text.
    QString m_searchText;
    QList<qsizetype> m_searchStarts; // where each station's part begins
    QList<qsizetype> m_songStarts;   // where its song begins in that part
};
