#pragma once

#include "Catalogue.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The sample catalogue as Radio Browser describes stations: each station
// carries its genre as a tag (lower case, trimmed: "classic rock",
// "r&b/soul") and, for a sub-genre, its root genre's tag too; clicks are
// its listeners plus the clicks counted since; the other fields follow
// fixed rules of the id, so tests can tell what every answer must hold.
class RadioBrowserCatalogue
{
public:
    struct Station
    {
        const Catalogue::Station *station = nullptr;
        QString uuid;
        QStringList tags;
        qint64 votes = 0;
    };

    explicit RadioBrowserCatalogue(const Catalogue &catalogue);
    // Made once per catalogue (catalogues never change), for every thread.
    static const RadioBrowserCatalogue &of(const Catalogue &catalogue);

    const QList<Station> &stations() const { return m_stations; } // in id order
    const Station *byUuid(const QString &uuid) const;
    // Every tag with the number of stations carrying it.
    const QHash<QString, int> &tagCounts() const { return m_tagCounts; }

    static QString uuid(int stationId); // "00000000-0000-4000-8000-00000000ID"
    static QString tagOf(const QString &genre);
    static qint64 votes(const Catalogue::Station &station);
    // The station's "url" (its PLS playlist, or the HLS master for an HLS
    // station) and "url_resolved" (its stream; empty for one station in
    // ten, as unchecked stations have it).
    static QString url(const QString &baseUrl, int stationId);
    static QString urlResolved(const QString &baseUrl, int stationId);
    static bool isHls(int stationId);
    // How a resolved stream sends its titles, as the stream address's query:
    // every 8,192, 16,000, 32,768 or 65,536 bytes, or not at all.
    static QString titleShape(int stationId);
    static bool hasUnresolvedUrl(int stationId);
    // The name as sent: some with blanks, tabs or a line break around it.
    static QString sentName(const Catalogue::Station &station);
    static QString countryCode(int stationId);
    static QString country(int stationId);

private:
    QList<Station> m_stations;
    QHash<QString, qsizetype> m_indexOfUuid;
    QHash<QString, int> m_tagCounts;
};
