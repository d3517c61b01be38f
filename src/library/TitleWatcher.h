#pragma once

#include "DirectoryEntry.h"
#include "TitleMatcher.h"
#include "TitleWatch.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

// Matches the songs Tunora learns, from wherever they come, against the
// watch list. A station matches once per song: the same song learned again
// (a later probe, the player, the directory) is no news, and it matches
// again only once the station has been heard playing another song in
// between.
class TitleWatcher : public QObject
{
    Q_OBJECT
public:
    explicit TitleWatcher(QObject *parent = nullptr);

    void setWatches(const QList<TitleWatch> &watches);
    const QList<TitleWatch> &watches() const { return m_watches; }

    // The station plays this song now. A blank song tells nothing (a probe
    // that found none, a player between titles) and changes nothing.
    void learned(const DirectoryEntry &station, const QString &song);

Q_SIGNALS:
    void matched(const DirectoryEntry &station, const QString &song, const TitleWatch &watch);

private:
    QList<TitleWatch> m_watches;
    TitleMatcher m_matcher;
    // The song each station matched with, while it is the last heard there.
    QHash<QString, QString> m_matchedSongs;
};
