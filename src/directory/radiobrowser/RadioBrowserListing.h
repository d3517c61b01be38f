#pragma once

#include "DirectoryEntry.h"

#include <QList>
#include <QSet>
#include <QString>

// A station list gathered page by page: a station whose uuid has come
// before (paged results shift while the directory changes) is listed once,
// where it came first. Ranks follow the list.
class RadioBrowserListing
{
public:
    void add(const QList<DirectoryEntry> &page);
    const QList<DirectoryEntry> &entries() const { return m_entries; }

private:
    QList<DirectoryEntry> m_entries;
    QSet<QString> m_seen; // lower-case uuids
};
