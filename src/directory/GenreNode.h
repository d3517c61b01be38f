#pragma once

#include <QString>
#include <QStringList>

// One root genre of the genre tree with its sub-genres in page order.
struct GenreNode
{
    QString genre;          // "Genre"
    QStringList genreArray; // "GenreArray"

    bool operator==(const GenreNode &) const = default;
};
