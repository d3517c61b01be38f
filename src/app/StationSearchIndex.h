#pragma once

#include "DirectoryEntry.h"

#include <QList>
#include <QString>

#include <vector>

// The texts the station filter looks in (description and song), folded once
// for a whole list and laid end to end, so that a keystroke over tens of
// thousands of stations is one search through one text.
class StationSearchIndex
{
public:
    StationSearchIndex() = default;
    explicit StationSearchIndex(const QList<DirectoryEntry> &entries);

    // For each station of the list, whether its description or its song
    // contains the text, folded as TextFolding::folded folds it.
    std::vector<bool> matching(const QString &foldedText) const;

private:
    QString m_texts;          // each station's two texts, each followed by a terminator
    QList<qsizetype> m_ends;  // where text k's terminator is; texts 2i and 2i+1 are station i's
};
