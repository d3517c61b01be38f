#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

// The sample directory's genres, quick genres and stations. Built from the
// catalogue file (catalogue.txt, embedded) by a fixed-seed generator, so the
// same stations come out everywhere; tests use it to compute what every
// listing must hold. Immutable once built, so it may be read from any thread.
class Catalogue
{
public:
    struct Station
    {
        int id = 0;
        QString name;    // plain text, may begin with "CLUSTER "
        QString genre;   // the catalogue name of its genre (root or sub-genre)
        QString song;    // plain text "Artist - Title"; empty when none is playing
        int listeners = 0;
        int maxListeners = 0;
        int bitrate = 0; // 0 = not known

        QString usage() const; // "N/M"
    };

    struct Genre
    {
        QString name;          // as the front page shows it, e.g. " Reggae/Island"
        QStringList subGenres; // in page order
    };

    // The catalogue of the sample directory (from the embedded file).
    static const Catalogue &builtIn();

    // Builds a catalogue from catalogue text; on a syntax error the result
    // is empty and *error says where.
    static Catalogue fromText(const QByteArray &text, QString *error = nullptr);

    const QList<Genre> &rootGenres() const { return m_roots; }
    const QStringList &quickGenres() const { return m_quickGenres; }
    const QList<Station> &stations() const { return m_stations; } // in id order

    // The catalogue name for a genre as a request names it: a catalogue
    // name, an alias (the query names the program sends, such as "Hip Hop"
    // or "Top 40"), either without surrounding blanks, or any of these in
    // another letter case. Empty when there is no such genre. "TopTen" is
    // not a genre.
    QString genreNamed(const QString &requested) const;

    // The stations a genre listing shows, most listeners first (ties by id).
    // A root genre lists its own stations and those of its sub-genres.
    // Accepts every name genreNamed() accepts; "TopTen" gives the ten
    // stations with the most listeners overall. Unknown names list nothing.
    QList<Station> listing(const QString &requestedGenre) const;

    // Stations whose name or current song contains the text, ignoring
    // case and accents ("cafe" finds "Café"), most listeners first. An
    // empty text finds nothing.
    QList<Station> search(const QString &text) const;

    // The station with this id, or nullptr.
    const Station *station(int id) const;

    // The titles a station's stream announces, in order (the stream loops
    // over them); the first is its current song when it has one.
    QStringList streamTitles(int id) const;

    qint64 totalListeners() const;
    int stationCount() const { return int(m_stations.size()); }

private:
    struct SearchKeys
    {
        QString name;
        QString song;
    };

    void generateStations(const QList<QPair<QString, int>> &counts, const QStringList &first,
                          const QStringList &second, const QStringList &artists,
                          const QStringList &titles);
    void buildListings();

    QList<Genre> m_roots;
    QStringList m_quickGenres;
    QHash<QString, QString> m_aliases;      // alias -> catalogue name
    QHash<QString, QString> m_foldedNames;  // trimmed, case-folded name or alias -> catalogue name
    QList<Station> m_stations;
    QHash<QString, QList<Station>> m_listings; // catalogue name -> listing
    QList<Station> m_topTen;
    QStringList m_artists;
    QStringList m_titles;
    // Recent searches, by search key: every page of a listing asks the same
    // search again. Shared by copies, which hold the same stations. The
    // stations' keys are made at the first search: folding them all is
    // much of the catalogue's making, which the program waits for.
    struct Searches
    {
        QMutex mutex;
        QHash<QString, QList<Station>> results;
        std::once_flag keysMade;
        QList<SearchKeys> keys; // by index into m_stations
    };
    std::shared_ptr<Searches> m_searches = std::make_shared<Searches>();
};
