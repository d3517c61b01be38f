#include "TitleWatcher.h"

#include "StationRecord.h"

TitleWatcher::TitleWatcher(QObject *parent) : QObject(parent) {}

void TitleWatcher::setWatches(const QList<TitleWatch> &watches)
{
    m_watches = watches;
    m_matcher = TitleMatcher(watches);
}

void TitleWatcher::learned(const DirectoryEntry &station, const QString &song)
{
    const QString heard = song.trimmed();
    if (heard.isEmpty() || station.urlPlaylist.trimmed().isEmpty())
        return;
    const QString key = StationRecord::normalisedAddress(station.urlPlaylist);
    const auto known = m_matchedSongs.constFind(key);
    if (known != m_matchedSongs.cend()) {
        if (*known == heard)
            return;
        m_matchedSongs.erase(known); // another song since: a later match is news again
    }
    const std::optional<qsizetype> watch = m_matcher.match(heard);
    if (!watch)
        return;
    // Only stations that matched are remembered: a directory of ten
    // thousand streams leaves no trace but its matches.
    m_matchedSongs.insert(key, heard);
    Q_EMIT matched(station, heard, m_watches.at(*watch));
}
