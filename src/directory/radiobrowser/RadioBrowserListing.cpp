/*
 * Appends each page's stations in order, skipping repeated ids and numbering the rest from 1;
 * entries without an id cannot be compared and are kept.
 */
#include "RadioBrowserListing.h"

void RadioBrowserListing::add(const QList<DirectoryEntry> &page)
{
    for (const DirectoryEntry &entry : page) {
        if (!entry.stationId.isEmpty()) {
            const QString key = entry.stationId.toLower();
            if (m_seen.contains(key))
                continue;
            m_seen.insert(key);
        }
        m_entries.append(entry);
        m_entries.last().rank = int(m_entries.size());
    }
}
