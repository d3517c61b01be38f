/*
 * Rebuilds the sample catalogue as Radio Browser station records. One pass in the constructor
 * fills the record list, the station count per tag and the map from uuid to list position, so the
 * three agree. Fields that follow from the id, such as country or stream address, are not stored
 * but worked out by static functions at each call. of() shares one instance per catalogue, keyed
 * by the catalogue's address. The records point into that catalogue, which therefore has to
 * outlive them.
 */
#include "RadioBrowserCatalogue.h"

#include "HlsStream.h"
#include "ListenRoutes.h"
#include "RequestRouter.h"

#include <QMutex>
#include <QMutexLocker>

#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Country
{
    const char *code;
    const char *name;
};

// The directory's long names, as it writes them.
constexpr Country kCountries[] = {
    {"DE", "Germany"},
    {"FR", "France"},
    {"GB", "The United Kingdom Of Great Britain And Northern Ireland"},
    {"US", "The United States Of America"},
    {"NL", "The Netherlands"},
    {"", ""},
};

const Country &countryOf(int stationId)
{
    // Station 7 gives 7 % 6 = 1, France; ids leaving 5, such as 11, get the blank entry, so
    // stations without a country occur too.
    return kCountries[stationId % std::size(kCountries)];
}

} // namespace

RadioBrowserCatalogue::RadioBrowserCatalogue(const Catalogue &catalogue)
{
    // Maps each sub-genre to its root. A genre missing here, as a root normally is, gets its own
    // tag alone.
    QHash<QString, QString> rootOf;
    for (const Catalogue::Genre &root : catalogue.rootGenres()) {
        for (const QString &sub : root.subGenres)
            rootOf.insert(sub, root.name);
    }
    m_stations.reserve(catalogue.stations().size());
    for (const Catalogue::Station &s : catalogue.stations()) {
        Station station{&s, uuid(s.id), {tagOf(s.genre)}, votes(s)};
        if (const auto root = rootOf.constFind(s.genre); root != rootOf.cend())
            station.tags.append(tagOf(*root));
        for (const QString &tag : std::as_const(station.tags))
            ++m_tagCounts[tag];
        // Inserted before the append, while the list's size is still the position this record will
        // get.
        m_indexOfUuid.insert(station.uuid, m_stations.size());
        m_stations.append(station);
    }
}

const RadioBrowserCatalogue &RadioBrowserCatalogue::of(const Catalogue &catalogue)
{
    static QMutex mutex;
    static std::map<const Catalogue *, std::unique_ptr<RadioBrowserCatalogue>> made;
    // Held during construction too, so two threads asking at once cannot both build an instance.
    QMutexLocker lock(&mutex);
    std::unique_ptr<RadioBrowserCatalogue> &slot = made[&catalogue];
    if (!slot)
        slot = std::make_unique<RadioBrowserCatalogue>(catalogue);
    return *slot;
}

const RadioBrowserCatalogue::Station *RadioBrowserCatalogue::byUuid(const QString &uuid) const
{
    const auto it = m_indexOfUuid.constFind(uuid.toLower());
    return it == m_indexOfUuid.cend() ? nullptr : &m_stations.at(*it);
}

QString RadioBrowserCatalogue::uuid(int stationId)
{
    return u"00000000-0000-4000-8000-"_s + QString::number(stationId).rightJustified(12, u'0');
}

QString RadioBrowserCatalogue::tagOf(const QString &genre)
{
    return genre.trimmed().toLower();
}

qint64 RadioBrowserCatalogue::votes(const Catalogue::Station &station)
{
    // Widened before multiplying, so large ids cannot overflow int. Station 3 gets 23757 % 1000 =
    // 757 plus its listener limit.
    return (qint64(station.id) * 7919) % 1000 + station.maxListeners;
}

bool RadioBrowserCatalogue::isHls(int stationId)
{
    return stationId % 25 == 0;
}

bool RadioBrowserCatalogue::hasUnresolvedUrl(int stationId)
{
    // Multiples of 25 end in 0 or 5, so the two rules never meet: 13 is unresolved, 25 is HLS.
    return !isHls(stationId) && stationId % 10 == 3;
}

QString RadioBrowserCatalogue::url(const QString &baseUrl, int stationId)
{
    if (isHls(stationId))
        return HlsStream::masterUrl(baseUrl, stationId);
    return ListenRoutes::url(baseUrl, stationId, ListenRoutes::fileName(SampleDirectoryServer::PlaylistKind::Pls));
}

QString RadioBrowserCatalogue::urlResolved(const QString &baseUrl, int stationId)
{
    if (isHls(stationId))
        return HlsStream::masterUrl(baseUrl, stationId);
    if (hasUnresolvedUrl(stationId))
        return QString();
    // The title query starts with "?", so it needs the first address, the one without a query.
    return RequestRouter::streamUrls(baseUrl, stationId).constFirst() + titleShape(stationId);
}

QString RadioBrowserCatalogue::titleShape(int stationId)
{
    switch (stationId % 7) {
    case 1: return u"?metaint=8192"_s;
    case 2: return u"?metaint=32768"_s;
    case 3: return u"?metaint=65536"_s;
    case 4: return u"?metadata=none"_s;
    default: return QString(); // every 16,000 bytes
    }
}

QString RadioBrowserCatalogue::sentName(const Catalogue::Station &station)
{
    switch (station.id % 40) {
    case 1: return u"  "_s + station.name + u" \t"_s;
    case 2: return u"\r\n"_s + station.name + u'\n';
    default: return station.name;
    }
}

QString RadioBrowserCatalogue::countryCode(int stationId)
{
    return QString::fromLatin1(countryOf(stationId).code);
}

QString RadioBrowserCatalogue::country(int stationId)
{
    return QString::fromUtf8(countryOf(stationId).name);
}
