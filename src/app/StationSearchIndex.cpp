/*
 * Folds the texts of a list into one string and answers a search with a single forward scan. The
 * constructor records where each text stops, and matching walks those ends alongside the hits to
 * turn an offset into a station number. The result has one flag per station, in list order.
 */
#include "StationSearchIndex.h"

#include "TextFolding.h"

#include <QStringMatcher>

namespace {
constexpr char16_t kTerminator = u'\0';
constexpr qsizetype kTextsPerStation = 2;
}

StationSearchIndex::StationSearchIndex(const QList<DirectoryEntry> &entries)
{
    m_ends.reserve(entries.size() * kTextsPerStation);
    for (const DirectoryEntry &entry : entries) {
        for (const QString *text : {&entry.streamDescription, &entry.currentSong}) {
            m_texts += TextFolding::folded(*text);
            m_ends.append(m_texts.size());
            m_texts += QChar(kTerminator);
        }
    }
    m_texts.squeeze();
}

std::vector<bool> StationSearchIndex::matching(const QString &foldedText) const
{
    const qsizetype stations = m_ends.size() / kTextsPerStation;
    if (foldedText.isEmpty())
        return std::vector<bool>(size_t(stations), true);
    std::vector<bool> found(size_t(stations), false);
    const QStringMatcher matcher(foldedText);
    qsizetype text = 0;
    qsizetype from = 0;
    while (text < m_ends.size()) {
        const qsizetype at = matcher.indexIn(m_texts, from);
        if (at < 0)
            break;
        while (m_ends.at(text) < at)
            ++text;
        // A hit must end before its text's terminator. Texts "ab" and "cd" have their ends at 2
        // and 5: "cd" is found at 3, text moves to 1, and 3 + 2 <= 5 marks station 0.
        if (at + foldedText.size() <= m_ends.at(text)) {
            // Found in this station: on to the next one.
            const qsizetype station = text / kTextsPerStation;
            found[size_t(station)] = true;
            text = (station + 1) * kTextsPerStation;
            // Resumes after the station's last terminator, so further hits in the same station
            // cost nothing.
            from = m_ends.at(text - 1) + 1;
        } else {
            from = at + 1; // across a terminator: not within one text
        }
    }
    return found;
}
