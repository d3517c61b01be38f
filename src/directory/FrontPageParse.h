#pragma once

#include "GenreNode.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The three blocks of the directory's front page, read line by line from its
// text. Pure functions: the front-page parser feeds them the downloaded page,
// tests and fuzzers feed them text directly.
namespace FrontPageParse {

inline constexpr char kQuickGenreStart[] = "<option value=\"TopTen\" selected>Quick Genre";
inline constexpr char kQuickGenreEnd[] = "</select>";
inline constexpr char kGenreListStart[] = "<SELECT name=\"sgenre\"(.+)";
inline constexpr char kGenreListEnd[] = "</SELECT><br>";
inline constexpr char kAudienceStart[] = "<b>Listeners(.+)";

struct Audience
{
    QString listeners;
    QString servers; // empty when the line holds no "<br>"
};

// The page split at every line feed; a carriage return before it stays.
QStringList lines(const QString &page);

// The quick-genre titles in page order (empty titles included).
QStringList quickGenres(const QStringList &lines);
// The root genres in page order, each with its sub-genres in page order.
QList<GenreNode> allGenres(const QStringList &lines);
// The listener and server totals of the first "<b>Listeners" line, if any.
std::optional<Audience> audience(const QStringList &lines);

// The root genres sorted by name, ignoring case; equal names keep page order.
QList<GenreNode> sortedByGenre(QList<GenreNode> genres);

}
