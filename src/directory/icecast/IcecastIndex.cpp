/*
 * Builds the lookups over the stations once, in the constructor: a hash from genre word to
 * positions, and one folded text holding each station's name, song and genre in turn. Queries
 * answer with ascending positions into m_stations, which entries() turns into ranked listing
 * entries. m_searchStarts and m_songStarts run parallel to m_stations and lead from an offset in
 * the text back to its station, so the three must stay in step.
 */
#include "IcecastIndex.h"

#include "TextFolding.h"
#include "YpFields.h"

#include <algorithm>

namespace {

// Between the parts of the search text; cleaned texts hold no line breaks,
// so no search can match across two parts.
constexpr char16_t kSeparator = u'\n';

} // namespace

IcecastIndex::IcecastIndex(QList<IcecastStation> stations) : m_stations(std::move(stations))
{
    m_searchStarts.reserve(m_stations.size());
    m_songStarts.reserve(m_stations.size());
    m_searchText.reserve(m_stations.size() * 96);
    for (qsizetype i = 0; i < m_stations.size(); ++i) {
        const IcecastStation &s = m_stations.at(i);
        // genreWords holds a word once, so a station enters a word's list once, and the loop keeps
        // the lists ascending.
        for (const QString &word : s.genreWords)
            m_byGenre[word].append(i);
        // Offsets are taken before the text they mark is appended. If the first station is "Jazz
        // FM", "Blue", "jazz", its part starts at 0, its song at 8 and the next station's part at
        // 18.
        m_searchStarts.append(m_searchText.size());
        TextFolding::appendFolded(m_searchText, s.name);
        m_searchText.append(kSeparator);
        m_songStarts.append(m_searchText.size());
        TextFolding::appendFolded(m_searchText, s.currentSong);
        m_searchText.append(kSeparator);
        TextFolding::appendFolded(m_searchText, s.genre);
        m_searchText.append(kSeparator);
    }

    QList<QPair<qsizetype, QString>> ranked;
    ranked.reserve(m_byGenre.size());
    for (auto it = m_byGenre.cbegin(); it != m_byGenre.cend(); ++it)
        ranked.append({it->size(), it.key()});
    // QHash has no fixed order, so equal counts need the tie-break: rock 3, jazz 5, pop 3 ranks as
    // jazz, pop, rock.
    std::sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    m_genreRanking.reserve(ranked.size());
    for (const auto &[count, word] : std::as_const(ranked))
        m_genreRanking.append(word);
}

QStringList IcecastIndex::topGenres(qsizetype count) const
{
    return m_genreRanking.first(qBound(qsizetype(0), count, m_genreRanking.size()));
}

QList<qsizetype> IcecastIndex::withGenre(const QString &genre) const
{
    const QStringList words = YpFields::genreWords(genre);
    if (words.isEmpty())
        return {};
    // An unknown first word gives an empty list, which also skips the loop.
    QList<qsizetype> found = m_byGenre.value(words.first());
    for (qsizetype w = 1; w < words.size() && !found.isEmpty(); ++w) {
        const QString &word = words.at(w);
        found.removeIf([&](qsizetype i) { return !m_stations.at(i).genreWords.contains(word); });
    }
    return found;
}

QList<qsizetype> IcecastIndex::search(const QString &text) const
{
    QList<qsizetype> found;
    const QString needle = TextFolding::folded(YpFields::cleanText(text));
    if (needle.isEmpty())
        return found;
    qsizetype from = 0;
    while ((from = m_searchText.indexOf(needle, from)) >= 0) {
        // The station whose part holds the match; then on to the next one.
        const auto next = std::upper_bound(m_searchStarts.cbegin(), m_searchStarts.cend(), from);
        // The start before the first one beyond the match owns it; as the first start is 0, there
        // is always one. With starts 0 and 18, a match at 13 belongs to station 0 and the search
        // resumes at 18, so a station is listed once however often it matches.
        found.append(qsizetype(next - m_searchStarts.cbegin()) - 1);
        if (next == m_searchStarts.cend())
            break;
        from = *next;
    }
    return found;
}

QList<qsizetype> IcecastIndex::withSong(const QString &text) const
{
    QList<qsizetype> found;
    const QString needle = TextFolding::folded(YpFields::cleanText(text));
    if (needle.isEmpty())
        return found;
    // Each station once, the first match in its song part.
    for (qsizetype i = 0; i < m_stations.size(); ++i) {
        const qsizetype song = m_songStarts.at(i);
        // This looks through all the remaining text, so the match may lie in this station's genre
        // or in a later station. With the song at 8 and its separator at 12, a match at 13 does
        // not count for station 0.
        const qsizetype at = m_searchText.indexOf(needle, song);
        if (at < 0)
            break;
        const auto owner = std::upper_bound(m_searchStarts.cbegin(), m_searchStarts.cend(), at) - 1;
        const qsizetype station = qsizetype(owner - m_searchStarts.cbegin());
        // The song ends at the separator before the genre.
        if (station == i && at + needle.size() <= m_searchText.indexOf(kSeparator, song))
            found.append(i);
        else if (station > i)
            i = station - 1; // no song before that station's holds it
    }
    return found;
}

QList<DirectoryEntry> IcecastIndex::entries(const QList<qsizetype> &positions) const
{
    QList<DirectoryEntry> list;
    list.reserve(positions.size());
    for (const qsizetype i : positions)
        list.append(entry(m_stations.at(i), int(list.size()) + 1));
    return list;
}

DirectoryEntry IcecastIndex::entry(const IcecastStation &station, int rank)
{
    DirectoryEntry e;
    e.rank = rank;
    e.urlPlaylist = station.listenUrl;
    e.streamDescription = station.name;
    e.currentSong = station.currentSong;
    e.bitrate = station.bitrate;
    e.addressKind = DirectoryEntry::AddressKind::Resolvable;
    e.directory = QStringLiteral("icecast");
    // yp.xml has no listener figures: the usage stays empty.
    QStringList details;
    if (!station.serverType.isEmpty())
        details.append(station.serverType);
    if (!station.genre.isEmpty())
        details.append(station.genre);
    e.details = details.join(QStringLiteral(" · "));
    return e;
}
