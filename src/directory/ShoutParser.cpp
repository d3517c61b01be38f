/*
 * Collects the result pages of one genre or search and turns them into station entries. Page 1 is
 * fetched alone, because its text tells how many pages follow; the others are then requested
 * several at a time and stored by page number. When all are in, the state is cleared, the joined
 * text goes through StationWalk::walk(), and the delegate is told last. A failed page abandons the
 * whole listing, which is either retried after a delay or reported. Downloads that no longer
 * belong to the current listing are ignored.
 */
#include "ShoutParser.h"

#include "DownloadFile.h"
#include "Format.h"
#include "Localisation.h"
#include "Network.h"
#include "PageCount.h"
#include "Settings.h"
#include "ShoutParserDelegate.h"
#include "ShoutParserHost.h"
#include "StationWalk.h"

#include <QUrl>
#include <QtDebug>

#include <algorithm>

namespace {

const QLatin1StringView kTopTen("TopTen");

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Escapes what would end or cut a query value ("&", "#", blanks), leaving
// escapes that are already there ("Top%2040") and slashes as they are.
QString escapedGenre(const QString &genre)
{
    // Copies runs of plain text through the encoder and existing escapes untouched. For
    // "R&B%20Hits" the escape is found at 3: "R&B" is flushed as "R%26B", "%20" is copied, and
    // "Hits" follows at the end. A "%" without two hex digits stays in its run and becomes "%25".
    QString escaped;
    qsizetype plainStart = 0;
    const auto flushPlain = [&](qsizetype end) {
        escaped += QString::fromLatin1(
            QUrl::toPercentEncoding(genre.mid(plainStart, end - plainStart), "/"));
    };
    for (qsizetype i = 0; i + 2 < genre.size(); ++i) {
        if (genre.at(i) == u'%' && isHexDigit(genre.at(i + 1)) && isHexDigit(genre.at(i + 2))) {
            flushPlain(i);
            escaped += genre.mid(i, 3);
            plainStart = i + 3;
            i += 2;
        }
    }
    flushPlain(genre.size());
    return escaped;
}

} // namespace

ShoutParser::ShoutParser(ShoutParserHost *host, QObject *parent)
    : QObject(parent), appController(host)
{
    m_retryTimer.setSingleShot(true);
    m_retryTimer.setInterval(kRetryDelayMs);
    connect(&m_retryTimer, &QTimer::timeout, this, &ShoutParser::retryDownloadOnError);
}

// Downloads can outlive the parser, so they must lose their delegate here or they would call back
// into a destroyed object.
ShoutParser::~ShoutParser()
{
    dropPendingPages();
}

void ShoutParser::gatherDirectoryForGenre(const QString &genre)
{
    // Genres come escaped where the genre table knows them ("R%26B/Soul");
    // any other that holds "&", "#" or a blank ("Contemporary R&B") is
    // escaped here, so it cannot end or cut the query.
    startListing({Listing::Kind::Genre, escapedGenre(genre), Settings::directoryBaseURL()});
}

void ShoutParser::searchFor(const QString &text)
{
    // Every character that means something in an address is escaped ("R&B",
    // "a#b", "50%"); blanks become "%20" as before.
    startListing({Listing::Kind::Search, QString::fromLatin1(QUrl::toPercentEncoding(text)),
                  Settings::directoryBaseURL()});
}

void ShoutParser::startListing(const Listing &listing)
{
    // The newest request wins: whatever an older one still has on the way
    // is dropped unseen, and a pending retry of it is called off.
    m_retryTimer.stop();
    dropPendingPages();
    // This clears m_listing, so the new listing is stored only afterwards, and the argument must
    // not refer to m_listing itself.
    resetCollection();
    ++m_generation;
    m_listing = listing;
    requestPage(1);
}

QString ShoutParser::addressOfPage(int page) const
{
    const bool genre = m_listing.kind == Listing::Kind::Genre;
    if (page == 1) {
        const int count = genre && m_listing.query == kTopTen ? 10 : 100;
        const QString format = genre ? QStringLiteral("/directory/index.phtml?sgenre=%@&numresult=%d")
                                     : QStringLiteral("/directory/index.phtml?s=%@&numresult=%d");
        return m_listing.baseURL + Format::format(format, m_listing.query, count);
    }
    const QString format = genre
        ? QStringLiteral("/directory/index.phtml?sgenre=%@&startat=%d&numresult=100")
        : QStringLiteral("/directory/index.phtml?s=%@&startat=%d&numresult=100");
    // startat counts stations from 0, at 100 a page: page 2 starts at 100, page 3 at 200.
    return m_listing.baseURL + Format::format(format, m_listing.query, 100 * (page - 1));
}

void ShoutParser::requestPage(int page)
{
    // Chosen before the new page is recorded, so the counts cover only pages already on their way.
    // The parser keeps the download through a QPointer and does not delete it.
    const int slot = leastBusyManagerSlot();
    auto *download = new DownloadFile(QUrl(addressOfPage(page)), CappedFetch::kPageBytes, slot);
    download->setDelegate(this);
    m_pending.push_back({download, page, slot});
}

// Does nothing while m_nextPage is 0, that is, until page 1 has been read. For a listing of 50
// pages the first call sends pages 2 to 21, and each arrival then makes room for one more.
void ShoutParser::requestFurtherPages()
{
    // In increasing order, as pages on the way make room.
    while (m_nextPage >= 2 && m_nextPage <= m_numberOfPages
           && m_pending.size() < std::size_t(kPagesAtOnce))
        requestPage(m_nextPage++);
}

int ShoutParser::leastBusyManagerSlot() const
{
    int busy[Network::kManagerPoolSize] = {};
    for (const PendingPage &p : m_pending)
        ++busy[p.managerSlot];
    // The first of equally busy slots wins, so with nothing pending this is slot 0.
    return int(std::min_element(std::begin(busy), std::end(busy)) - std::begin(busy));
}

bool ShoutParser::isSinglePage() const
{
    // "TopTen" is one page of ten.
    return (appController && appController->genre() == kTopTen)
        || (m_listing.kind == Listing::Kind::Genre && m_listing.query == kTopTen);
}

// Returns 0, which is no page number, for a download that is not pending; both download callbacks
// stop on that. Removing the entry also frees the place requestFurtherPages() fills.
int ShoutParser::takePending(DownloadFile *download)
{
    const auto it = std::find_if(m_pending.begin(), m_pending.end(),
                                 [download](const PendingPage &p) { return p.download == download; });
    if (it == m_pending.end())
        return 0;
    const int page = it->page;
    m_pending.erase(it);
    return page;
}

void ShoutParser::dropPendingPages()
{
    for (const PendingPage &p : m_pending) {
        // The pointer is null when the download has already been destroyed.
        if (p.download)
            p.download->setDelegate(nullptr);
    }
    m_pending.clear();
}

// The parsed directory, the retry flag and the generation stay, so the last list can still be read
// while a new one is collected. Callers that need m_listing or m_pages afterwards copy them first.
void ShoutParser::resetCollection()
{
    m_pagesDownloaded = 0;
    m_numberOfPages = 0;
    m_nextPage = 0;
    m_pages.clear();
    m_listing = Listing();
}

void ShoutParser::downloadFileDidFinish(DownloadFile *download)
{
    const int page = takePending(download);
    if (page == 0)
        return;
    appendToHTMLDirectory(page, download->contentsString()); // unreadable: an empty page
}

void ShoutParser::appendToHTMLDirectory(int page, const QString &text)
{
    if (m_pages.size() < page)
        m_pages.resize(page);
    m_pages[page - 1] = text;

    if (isSinglePage()) {
        completeListing();
        return;
    }
    if (page == 1) {
        m_pagesDownloaded = 1;
        setNumberOfPages(text);
        // Zero, when the page has no "Page 1 of N" line, also means that this page is the whole
        // listing.
        if (m_numberOfPages < 2) {
            completeListing();
            return;
        }
        m_pages.resize(m_numberOfPages);
        m_nextPage = 2;
        requestFurtherPages();
        return;
    }
    ++m_pagesDownloaded;
    if (appController) {
        // Taken before the host is called. If the host starts another listing from that call, the
        // counters and pages below already belong to the new one and must not be touched for this
        // page.
        const quint64 generation = m_generation;
        appController->setProgressFieldTitle(
            Format::format(L("Downloading (%d/%d) ..."), m_pagesDownloaded + 1, m_numberOfPages));
        if (generation != m_generation)
            return; // the host asked for another listing meanwhile
    }
    if (m_pagesDownloaded >= m_numberOfPages)
        completeListing();
    else
        requestFurtherPages();
}

void ShoutParser::setNumberOfPages(const QString &text)
{
    // "Page 1 of 2500" gives 1000, which also bounds the size of m_pages.
    m_numberOfPages = std::min(PageCount::read(text), kMaxPages);
}

void ShoutParser::completeListing()
{
    // The pages in page order, whatever order they arrived in.
    const QString html = m_pages.join(QString());
    // Copied, like the joined text, before the reset clears it. The reset comes before parsing
    // because the delegate may start the next listing from its callback.
    const QString baseURL = m_listing.baseURL;
    dropPendingPages();
    resetCollection();
    // A completed listing earns the next failure a retry again.
    m_shouldRetryOnError = true;
    parseHTMLDirectory(html, baseURL);
}

void ShoutParser::parseHTMLDirectory(const QString &html, const QString &baseURL)
{
    // Links are prefixed with the address the listing was requested from, even if the setting has
    // changed since. The list is replaced before the delegate hears of it.
    directory = StationWalk::walk(html, baseURL);
    parserDidFinish();
}

void ShoutParser::parserDidFinish()
{
    // Last action: the delegate may start a new listing or let go of us.
    if (m_delegate)
        m_delegate->shoutParserDidFinish(this);
}

void ShoutParser::downloadFileDidFailWithError(DownloadFile *download, const QString &error)
{
    if (takePending(download) == 0)
        return;
    qWarning().noquote() << Format::format(QStringLiteral("downloadFileDidFail: %@"), error);
    // Kept for the retry, since the reset empties m_listing. Dropping the other pages ensures that
    // one listing fails only once, however many of its downloads do.
    const Listing failed = m_listing;
    dropPendingPages();
    resetCollection();
    if (m_shouldRetryOnError) {
        // Cleared before the timer starts, so if the repeated request fails too, the delegate is
        // told instead of another retry being scheduled.
        m_shouldRetryOnError = false;
        m_retryListing = failed;
        m_retryTimer.start();
        return;
    }
    if (m_delegate) {
        m_delegate->shoutParserDidFail(
            this, Format::format(L("The directory could not be reached: %@"), error));
    }
}

void ShoutParser::retryDownloadOnError()
{
    // The failed request again, as it was made (a search stays a search).
    startListing(m_retryListing);
}

namespace {

// Sorts its own copy, so the directory keeps its page order. The sort is stable: entries that
// compare equal stay in that order.
QList<DirectoryEntry> sortedBy(QList<DirectoryEntry> entries,
                               bool (*less)(const DirectoryEntry &, const DirectoryEntry &))
{
    std::stable_sort(entries.begin(), entries.end(), less);
    return entries;
}

} // namespace

// No listener count is compared: the order is the rank, which StationWalk::walk() numbers from 1
// in the order the stations appear.
std::optional<QList<DirectoryEntry>> ShoutParser::directorySortedByListeners() const
{
    if (!directory)
        return std::nullopt;
    return sortedBy(*directory, [](const DirectoryEntry &a, const DirectoryEntry &b) {
        return a.rank < b.rank;
    });
}

// Highest first; bitrates of 128, 64 and 128 give ranks 1, 3, 2.
std::optional<QList<DirectoryEntry>> ShoutParser::directorySortedByBitrate() const
{
    if (!directory)
        return std::nullopt;
    return sortedBy(*directory, [](const DirectoryEntry &a, const DirectoryEntry &b) {
        return a.bitrate > b.bitrate;
    });
}

std::optional<QList<DirectoryEntry>> ShoutParser::directorySortedByDescription() const
{
    if (!directory)
        return std::nullopt;
    return sortedBy(*directory, [](const DirectoryEntry &a, const DirectoryEntry &b) {
        // Compares character codes, not by the user's locale, so "Über" comes after "Zulu".
        return QString::compare(a.streamDescription, b.streamDescription, Qt::CaseInsensitive) < 0;
    });
}
