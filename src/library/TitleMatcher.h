#pragma once

#include "TitleWatch.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Whether a song names a watched title. Both are read as words: folded as
// the window's filter folds (TextFolding: letter case and accents aside)
// and split at every character that is neither a letter, a digit nor a
// mark. A watch matches a song that holds all its words one after the
// other, each whole: "Miles Davis" matches "MILES DAVIS - So What" and
// "Bohemian" matches "Queen - Bohemian Rhapsody", but "Miles" does not
// match "Smiles" nor "Art" "Martha".
class TitleMatcher
{
public:
    explicit TitleMatcher(const QList<TitleWatch> &watches = {});

    // The position of the first watch the song matches; none when it
    // matches none (a blank song, or a watch of no words, never does).
    std::optional<qsizetype> match(const QString &song) const;

    // A text's words as matching reads them, folded.
    static QStringList words(const QString &text);

private:
    QList<QStringList> m_watchWords;
};
