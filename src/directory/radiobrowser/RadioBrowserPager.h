#pragma once

#include "DirectoryEntry.h"
#include "RadioBrowserListing.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class RadioBrowserFetch;
class RadioBrowserServers;

// Gathers one station list page by page (limit and offset) until a page
// comes back short or the list has what it may hold; each station once.
// The offset moves on by the rows received, usable or not. Reports come
// from events of their own.
class RadioBrowserPager : public QObject
{
    Q_OBJECT
public:
    // search: a station query ending in "&" (RadioBrowserQuery); maxStations
    // 0 for the whole list.
    RadioBrowserPager(RadioBrowserServers &servers, const QString &search, int maxStations,
                      QObject *parent = nullptr);
    ~RadioBrowserPager() override;

    void setTimeout(int ms) { m_timeoutMs = ms; }
    void setPageSize(int stations) { m_pageSize = stations; }
    void start();

    const QList<DirectoryEntry> &entries() const { return m_listing.entries(); }

Q_SIGNALS:
    // Page `page` (1-based) is being asked for.
    void pageStarted(int page);
    void finished();
    void failed(const QString &reason);

private:
    void fetchPage();
    void onPage();

    RadioBrowserServers &m_servers;
    QString m_search;
    int m_maxStations;
    int m_pageSize;
    int m_timeoutMs;
    int m_offset = 0;
    int m_pages = 0;
    qsizetype m_lastRows = 0;
    int m_lastLimit = 0;
    RadioBrowserListing m_listing;
    std::unique_ptr<RadioBrowserFetch> m_fetch;
};
