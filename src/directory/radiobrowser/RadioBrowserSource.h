#pragma once

#include "DirectorySource.h"
#include "RadioBrowserServers.h"
#include "RadioBrowserStats.h"

#include <functional>
#include <memory>

class RadioBrowserDiscovery;
class RadioBrowserFetch;
class RadioBrowserPager;

// Radio Browser (radio-browser.info, a community directory of some 60,000
// working stations) behind the source interface. The genre tree and the
// quick genres are made of its tags, the audience line of its figures; a
// genre lists every working station carrying that tag, most clicked first.
//
// Servers: TUNORA_RADIO_BROWSER_SERVERS (comma-separated base addresses,
// tried in that order) when set; else those the DNS names, shuffled (see
// RadioBrowserDiscovery). Every request goes on to the next server when one
// fails (RadioBrowserFetch); the first good one serves the rest of the run.
class RadioBrowserSource : public DirectorySource
{
    Q_OBJECT
public:
    static constexpr int kListedByOrder = 500; // "Most Played", "Most Voted"

    explicit RadioBrowserSource(QObject *parent = nullptr);
    ~RadioBrowserSource() override;

    QString displayName() const override;
    void loadFrontPage() override;
    // "Most Played", the first quick genre, asked beside the front page.
    void prefetchFirstList() override;
    QString keptName() const override { return QStringLiteral("radio-browser"); }
    QStringList quickGenres() const override { return m_quickGenres; }
    QList<GenreNode> genres() const override { return m_genres; }
    QString audience() const override { return m_audience; }
    // "stations" (working ones) and "clicks" (of the last day).
    QList<QPair<QString, QString>> audienceFigures() const override { return m_audienceFigures; }
    void listGenre(const QString &genre) override;
    void search(const QString &text) override;
    std::optional<QList<DirectoryEntry>> stations() const override { return m_stations; }
    QString audienceTitle() const override;

    // How long a server may stay silent before the next one is asked
    // (10 s); tests shorten it.
    void setRequestTimeout(int ms) { m_timeoutMs = ms; }
    // The servers in the order they are tried, once known, and the one
    // that answered last.
    QStringList servers() const { return m_servers.servers(); }
    QString currentServer() const;

    // The quick genres that are the directory's own lists.
    static QString mostPlayed();
    static QString mostVoted();

private:
    void whenServersKnown(std::function<void()> then);
    void fetchFrontPage(int generation);
    // Called as each of the front page's two answers comes in.
    void frontPageAnswered();
    void failFrontPage(const QString &reason);
    void dropFrontFetches();
    void list(const QString &search, int maxStations);
    // Reports a list already in hand, from an event of its own, unless a
    // newer list supersedes it meanwhile.
    void answerLater(int generation, QList<DirectoryEntry> stations);
    // Reports the pager's list, or its failure, as the list asked for.
    void watch(RadioBrowserPager *pager);
    void dropPager();
    void dropPrefetch();

    RadioBrowserServers m_servers;
    std::unique_ptr<RadioBrowserDiscovery> m_discovery;
    QList<std::function<void()>> m_waitingForServers;
    int m_timeoutMs;

    int m_frontGeneration = 0;
    // The tags and the figures, asked at once; each goes when answered.
    std::unique_ptr<RadioBrowserFetch> m_tagsFetch;
    std::unique_ptr<RadioBrowserFetch> m_statsFetch;
    QList<GenreNode> m_pendingGenres;
    QStringList m_pendingQuick;
    RadioBrowserStats::Stats m_pendingStats;

    int m_listGeneration = 0;
    std::unique_ptr<RadioBrowserPager> m_pager;
    // A list begun before anyone asked (prefetchFirstList), taken over by
    // the first list() of the same stations, dropped by any other.
    std::unique_ptr<RadioBrowserPager> m_prefetch;
    QString m_prefetchSearch;
    bool m_prefetchDone = false;

    QStringList m_quickGenres;
    QList<GenreNode> m_genres;
    QString m_audience;
    QList<QPair<QString, QString>> m_audienceFigures;
    std::optional<QList<DirectoryEntry>> m_stations;
};
