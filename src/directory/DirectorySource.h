#pragma once

#include "DirectoryEntry.h"
#include "GenreNode.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// One radio directory as the window and tunora-cli see it: a front page
// (quick genres, the genre tree, the audience line), then lists of stations
// for a genre or a search. Every report comes from an event of its own,
// never from inside the call that asked.
class DirectorySource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The directory's name for menus and the window title.
    virtual QString displayName() const = 0;

    // Reads the front page: frontPageReady() or frontPageFailed() follows.
    virtual void loadFrontPage() = 0;
    // The window lists the first quick genre as soon as the front page is
    // in. A source that knows that genre before its front page may begin
    // the list now, for the listGenre() that follows; by default nothing.
    virtual void prefetchFirstList() {}
    virtual QStringList quickGenres() const = 0;
    // The root genres in the order the tree shows them.
    virtual QList<GenreNode> genres() const = 0;
    // The audience line, ready to show.
    virtual QString audience() const = 0;
    // The same figures as name and value, as the directory gives them, for
    // tunora-cli ("listeners", "1,629,529").
    virtual QList<QPair<QString, QString>> audienceFigures() const { return {}; }

    // Lists a genre, given as the window shows it (a quick genre or a tree
    // item), or the stations a search finds: listReady() or listFailed()
    // follows. A new request supersedes one still under way, which then
    // reports nothing.
    virtual void listGenre(const QString &genre) = 0;
    virtual void search(const QString &text) = 0;
    // The last list, in the directory's own order; none before the first.
    virtual std::optional<QList<DirectoryEntry>> stations() const = 0;

    // The title of the audience column.
    virtual QString audienceTitle() const;
    // Whether its stations carry an audience figure; the column is hidden
    // for a directory whose stations never do.
    virtual bool hasAudience() const { return true; }
    // Whether this directory publishes the update feed and the home page.
    virtual bool servesUpdates() const { return false; }
    // The name the window keeps this directory's front page and first list
    // under between runs (KeptFrontPage); empty keeps nothing.
    virtual QString keptName() const { return {}; }
    // What the addresses of its listed stations begin with, when that may
    // change from one run to the next; else empty.
    virtual QString addressBase() const { return {}; }
    // Why what is shown is not the directory as just fetched (an older
    // copy, say), ready to show; empty when it is.
    virtual QString notice() const { return {}; }

Q_SIGNALS:
    void frontPageReady();
    void frontPageFailed(const QString &reason);
    void listReady();
    void listFailed(const QString &reason);
    // Progress of a list under way ("Downloading (2/5) ...").
    void progress(const QString &text);
    // The songs playing now on the stations of the whole directory, each
    // time a directory whose listing names them (the Icecast directory's
    // yp.xml) has fetched it anew: the stations that name one, each entry
    // with its currentSong. Never for a copy kept from earlier.
    void songsRefreshed(const QList<DirectoryEntry> &stations);
};
