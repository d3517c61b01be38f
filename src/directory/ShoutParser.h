#pragma once

#include "DirectoryEntry.h"
#include "DownloadFileDelegate.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>
#include <vector>

class ShoutParserDelegate;
class ShoutParserHost;

// Turns a genre or a search into the list of stations the directory shows
// for it: fetches every result page, walks the text, builds the entries.
// One listing is collected at a time; a new request supersedes it.
class ShoutParser : public QObject, public DownloadFileDelegate
{
    Q_OBJECT
public:
    // More pages than this are not requested (100 stations a page).
    static constexpr int kMaxPages = 1000;
    static constexpr int kRetryDelayMs = 3000;
    // Pages on their way at once, spread evenly over the network gateway's
    // pooled managers: every page of a 20-page listing together, and no more
    // connections than a directory tolerates.
    static constexpr int kPagesAtOnce = 20;

    explicit ShoutParser(ShoutParserHost *appController, QObject *parent = nullptr);
    ~ShoutParser() override;

    void gatherDirectoryForGenre(const QString &genre);
    void searchFor(const QString &text);

    void downloadFileDidFinish(DownloadFile *download) override;
    void downloadFileDidFailWithError(DownloadFile *download, const QString &error) override;

    // No list (nullopt) before the first listing has been parsed.
    std::optional<QList<DirectoryEntry>> directorySortedByListeners() const;
    std::optional<QList<DirectoryEntry>> directorySortedByBitrate() const;
    std::optional<QList<DirectoryEntry>> directorySortedByDescription() const;

    ShoutParserDelegate *delegate() const { return m_delegate; }
    void setDelegate(ShoutParserDelegate *delegate) { m_delegate = delegate; }

    // Collection state, for the curious (tests, diagnostics).
    int numberOfPages() const { return m_numberOfPages; }
    int pagesDownloaded() const { return m_pagesDownloaded; }
    bool shouldRetryOnError() const { return m_shouldRetryOnError; }
    bool isRetryPending() const { return m_retryTimer.isActive(); }

private:
    struct Listing
    {
        enum class Kind { None, Genre, Search };
        Kind kind = Kind::None;
        QString query;   // as it goes into the address
        QString baseURL; // the directory the listing was asked of
    };
    struct PendingPage
    {
        QPointer<DownloadFile> download;
        int page; // 1-based
        int managerSlot;
    };

    void startListing(const Listing &listing);
    void requestPage(int page);
    void requestFurtherPages();
    int leastBusyManagerSlot() const;
    QString addressOfPage(int page) const;
    bool isSinglePage() const;
    int takePending(DownloadFile *download);
    void dropPendingPages();
    void resetCollection();

    void appendToHTMLDirectory(int page, const QString &text);
    void setNumberOfPages(const QString &text);
    void completeListing();
    void retryDownloadOnError();
    void parseHTMLDirectory(const QString &html, const QString &baseURL);
    void parserDidFinish();

    ShoutParserHost *appController = nullptr;
    bool m_shouldRetryOnError = true;
    int m_numberOfPages = 0;
    int m_pagesDownloaded = 0;
    int m_nextPage = 0; // the next further page to ask for
    // The pages of the listing being collected, in page order ("HTMLDirectory").
    QStringList m_pages;
    Listing m_listing;
    quint64 m_generation = 0; // counts requests, to notice one made from a callback
    Listing m_retryListing;
    std::vector<PendingPage> m_pending;
    QTimer m_retryTimer;
    std::optional<QList<DirectoryEntry>> directory;
    ShoutParserDelegate *m_delegate = nullptr;
};
