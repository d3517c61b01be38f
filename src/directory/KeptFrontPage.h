#pragma once

#include "DirectoryEntry.h"
#include "GenreNode.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the window last showed of a directory at its start, its front page
// and its first list, kept in the user's cache folder: the next start shows
// it with the window while the directory is asked again. One file per
// directory name (DirectorySource::keptName()).
struct KeptFrontPage
{
    QStringList quickGenres;
    QList<GenreNode> genres;
    QString audience;
    QString firstGenre;             // the genre firstList lists
    QList<DirectoryEntry> firstList;
    // Where the listed addresses began when kept (DirectorySource::addressBase()).
    QString addressBase;

    // None when nothing is kept under the name, or the file is damaged.
    static std::optional<KeptFrontPage> read(const QString &name);
    // Replaces the kept copy as a whole; false, with a warning, when it cannot.
    bool write(const QString &name) const;
    static QString filePath(const QString &name);

    // The addresses moved to where the directory's now begin (the bundled
    // sample listens on another port every run).
    void rebase(const QString &base);

    bool operator==(const KeptFrontPage &) const = default;
};
