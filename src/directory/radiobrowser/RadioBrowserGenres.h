#pragma once

#include "GenreNode.h"
#include "RadioBrowserTags.h"

#include <QList>
#include <QStringList>

// The genre tree and the quick genres made of Radio Browser's tags. Pure.
namespace RadioBrowserGenres {

inline constexpr int kRootCount = 40;
inline constexpr int kTreeTags = 400;
inline constexpr int kQuickTags = 12;

// The roots are the kRootCount tags with the most stations, sorted by name;
// under each, the other tags among the kTreeTags largest that hold the root
// as a whole word ("classic rock" and "hard-rock" under "rock", not
// "rockabilly"), sorted by name. Tags in any order.
QList<GenreNode> tree(const QList<RadioBrowserTags::Tag> &tags);

// The kQuickTags tags with the most stations, most first.
QStringList largest(const QList<RadioBrowserTags::Tag> &tags, int count = kQuickTags);

// Whether `word` stands in `tag` as a whole word: at each end the text ends
// or a character that is not a letter or digit.
bool containsWord(const QString &tag, const QString &word);

}
