/*
 * Splits the watched titles into folded words once, at construction, and each song as it is asked
 * about, then looks for a watch's words as an unbroken run in the song's. Both sides go through
 * words(), so they are folded and split alike.
 */
#include "TitleMatcher.h"

#include "TextFolding.h"

namespace {

// Beyond the Basic Multilingual Plane, every character counts as one of a word.
bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || c.isSurrogate();
}

// Whether `part` lies within `whole` as a run of consecutive words.
bool holdsInOrder(const QStringList &whole, const QStringList &part)
{
    if (part.isEmpty() || part.size() > whole.size())
        return false;
    // Each start is tried afresh: "a b" within "a a b" fails at 0 after one word and is found at
    // 1.
    for (qsizetype start = 0; start + part.size() <= whole.size(); ++start) {
        qsizetype k = 0;
        while (k < part.size() && whole.at(start + k) == part.at(k))
            ++k;
        if (k == part.size())
            return true;
    }
    return false;
}

} // namespace

TitleMatcher::TitleMatcher(const QList<TitleWatch> &watches)
{
    m_watchWords.reserve(watches.size());
    for (const TitleWatch &watch : watches)
        m_watchWords.append(words(watch.words));
}

std::optional<qsizetype> TitleMatcher::match(const QString &song) const
{
    if (m_watchWords.isEmpty())
        return std::nullopt;
    const QStringList songWords = words(song);
    for (qsizetype i = 0; i < m_watchWords.size(); ++i) {
        if (holdsInOrder(songWords, m_watchWords.at(i)))
            return i;
    }
    return std::nullopt;
}

QStringList TitleMatcher::words(const QString &text)
{
    const QString folded = TextFolding::folded(text);
    QStringList words;
    qsizetype start = -1;
    // Runs one step past the end, where inWord is false, so that a word reaching the end of the
    // text is closed and added too.
    for (qsizetype i = 0; i <= folded.size(); ++i) {
        const bool inWord = i < folded.size() && isWordCharacter(folded.at(i));
        if (inWord && start < 0) {
            start = i;
        } else if (!inWord && start >= 0) {
            words.append(folded.mid(start, i - start));
            start = -1;
        }
    }
    return words;
}
