/*
 * Brings the directory into memory from the kept copy or the network and answers list requests
 * from it. loadFrontPage() chooses a fresh copy (readCopy) or a download (startFetch), whose
 * chunks go to the reader as they arrive; onFetched() then uses the result, the unchanged copy or
 * fallBack(). The paths that yield stations meet in use(), which fills the shared state and
 * signals it. A load is under way while m_fetch or m_readingCopy is set. Signal handlers may
 * delete the source, hence the QPointer checks between signals.
 */
#include "IcecastSource.h"

#include "CappedFetch.h"
#include "IcecastCopyReading.h"
#include "Format.h"
#include "Localisation.h"
#include "YpXmlCache.h"
#include "YpXmlReader.h"

#include <QFutureWatcher>
#include <QLocale>
#include <QMetaMethod>
#include <QPromise>
#include <QThreadPool>

#include <memory>

namespace {

const QString kDefaultUrl = QStringLiteral("https://dir.xiph.org/yp.xml");

QString megabytes(qint64 bytes)
{
    // Decimal megabytes with one place: 4230000 bytes give 4.2, written as the locale does.
    return Format::format(L("%@ MB"), QLocale().toString(double(bytes) / 1e6, 'f', 1));
}

// A reason to go inside a sentence of ours: without its own full stop.
QString reason(QString why)
{
    why = why.trimmed();
    while (why.endsWith(u'.'))
        why.chop(1);
    return why;
}

} // namespace

QUrl IcecastSource::configuredUrl()
{
    // Trimmed first, so a variable holding only blanks counts as unset.
    const QString configured = qEnvironmentVariable("TUNORA_ICECAST_DIRECTORY_URL").trimmed();
    return QUrl(configured.isEmpty() ? kDefaultUrl : configured);
}

IcecastSource::IcecastSource(const QUrl &url, QObject *parent)
    : DirectorySource(parent), m_url(url), m_freshSeconds(YpXmlCache::kFreshSeconds)
{
}

IcecastSource::~IcecastSource()
{
    // A default future counts as finished, so a source that wrote nothing does not wait here.
    m_writingCopy.waitForFinished();
}

QString IcecastSource::displayName() const
{
    return L("Icecast directory");
}

QString IcecastSource::cacheFilePath() const
{
    return YpXmlCache(m_url).filePath();
}

void IcecastSource::prepare()
{
    IcecastCopyReading::prepare(configuredUrl());
}

void IcecastSource::loadFrontPage()
{
    if (m_fetch || m_readingCopy)
        return; // the fetch or the reading under way will answer
    // The prepared reading is held to this source's own limit: with 600 seconds set, a copy 900
    // seconds old is dropped, fails the second freshness test too and leads to startFetch().
    IcecastCopyReading::Future reading = IcecastCopyReading::takePrepared(m_url);
    const YpXmlCache copy(m_url);
    if (reading.isValid() && !copy.isFresh(QDateTime::currentDateTimeUtc(), m_freshSeconds))
        reading = {}; // read for an hour's freshness: too old for this source
    if (!reading.isValid() && copy.isFresh(QDateTime::currentDateTimeUtc(), m_freshSeconds))
        reading = IcecastCopyReading::start(m_url);
    if (reading.isValid())
        readCopy(reading);
    else
        startFetch();
}

void IcecastSource::readCopy(const QFuture<std::optional<IcecastIndex>> &reading)
{
    m_readingCopy = true;
    const QDateTime written = YpXmlCache(m_url).written();
    // Goes with this source; the reading itself runs to its end, unheard.
    auto *watcher = new QFutureWatcher<std::optional<IcecastIndex>>(this);
    // Connected before setFuture(), so that a reading already finished, as a prepared one may be,
    // is still heard.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, written] {
        watcher->deleteLater();
        m_readingCopy = false;
        // takeResult() moves the index out rather than copying it and leaves the future without a
        // result, so it may be called only once.
        std::optional<IcecastIndex> index = watcher->future().takeResult();
        if (index) {
            m_readAt = written;
            use(std::move(*index), {});
        } else {
            startFetch(); // the copy is damaged: as if there were none
        }
    });
    watcher->setFuture(reading);
}

void IcecastSource::startFetch()
{
    // Each fetch gets a new reader, and no bytes reach it until onHeadersReceived() has seen the
    // status.
    m_reader = std::make_unique<YpXmlReader>();
    m_feedReader = false;
    m_lastProgress.clear();
    m_fetch = new CappedFetch(m_url, kMaxBytes, this);
    // The copy is fetched again only if the directory changed since.
    const QByteArray modified = YpXmlCache(m_url).lastModified();
    if (!modified.isEmpty())
        m_fetch->setRequestHeader("If-Modified-Since", modified);
    connect(m_fetch, &CappedFetch::headersReceived, this, &IcecastSource::onHeadersReceived);
    connect(m_fetch, &CappedFetch::received, this, &IcecastSource::onReceived);
    connect(m_fetch, &CappedFetch::finished, this, &IcecastSource::onFetched);
    m_fetch->start();
}

void IcecastSource::onHeadersReceived()
{
    // An error page is not read as a directory.
    m_feedReader = m_fetch->status() >= 200 && m_fetch->status() < 300;
    if (!m_feedReader)
        return;
    // Room for the entries a file of that size holds (a hint only).
    const qint64 length = m_fetch->header("Content-Length").trimmed().toLongLong();
    if (length > 0)
        m_reader->reserve(qMin(length, kMaxBytes));
    Q_EMIT progress(L("Downloading the Icecast directory…"));
}

void IcecastSource::onReceived(const QByteArray &chunk)
{
    if (!m_feedReader)
        return;
    m_reader->addData(chunk);
    // onFetched() clears m_fetch, so nothing may use it after finishNow().
    if (m_reader->state() == YpXmlReader::State::Incomplete) {
        m_fetch->finishNow(); // not a directory, or broken: the rest is of no use
        return;
    }
    const QString text = Format::format(L("Downloading the Icecast directory… %@"), megabytes(m_fetch->bytesReceived()));
    // Chunks that leave the rounded figure as it was send nothing: 1210000 and 1240000 bytes both
    // read 1.2.
    if (text != m_lastProgress) {
        m_lastProgress = text;
        Q_EMIT progress(text);
    }
}

void IcecastSource::onFetched()
{
    CappedFetch *fetch = m_fetch;
    // Cleared first, so that a handler reached from here can start another load; the fetch itself
    // is still read below, which deleteLater() allows.
    m_fetch = nullptr;
    fetch->deleteLater();
    const std::unique_ptr<YpXmlReader> reader = std::move(m_reader);

    QString why;
    // The order counts: a failed transfer is a failure whatever its status, and a 304 whose
    // touch() returns false drops to the status branch and so to fallBack().
    if (fetch->failure() != CappedFetch::Failure::None) {
        why = reason(fetch->errorString());
    } else if (fetch->status() == 304 && YpXmlCache(m_url).touch()) {
        readCopy(IcecastCopyReading::start(m_url)); // unchanged: the copy is the directory
        return;
    } else if (!m_feedReader) {
        why = Format::format(L("the server answered with status %d"), fetch->status());
    } else {
        reader->finish();
        if (reader->isComplete() && !reader->stations().isEmpty()) {
            // Tens of megabytes at most: written off the window's thread.
            auto written = std::make_shared<QPromise<void>>();
            m_writingCopy = written->future();
            // Started here and not in the task: waitForFinished() returns at once on a future not
            // yet started, so the destructor would miss a write still queued. The promise is
            // shared because it cannot be copied, while the pool's function must be.
            written->start();
            QThreadPool::globalInstance()->start(
                [written, url = m_url, body = fetch->body(), modified = fetch->header("Last-Modified")] {
                    YpXmlCache(url).write(body, modified);
                    written->finish();
                });
            // Set before use(), whose handlers may ask for readAt().
            m_readAt = QDateTime::currentDateTimeUtc();
            const QPointer<IcecastSource> alive(this);
            use(IcecastIndex(reader->takeStations()), {});
            if (alive)
                tellSongs();
            return;
        }
        if (reader->isComplete())
            why = L("the directory lists no streams");
        else if (reader->stations().isEmpty())
            why = L("the answer is not an Icecast directory");
        else
            why = L("the file broke off");
        qWarning("Icecast directory: %s is incomplete: %s", qPrintable(m_url.toDisplayString()),
                 qPrintable(reader->errorString()));
    }
    // Stations read before a break go along; after an error status the reader was never fed, so
    // there are none.
    fallBack(why, reader->takeStations());
}

void IcecastSource::fallBack(const QString &why, QList<IcecastStation> partial)
{
    // The kept copy, stale or not, is read on a pool thread as at start-up.
    const QDateTime written = YpXmlCache(m_url).written();
    // Keeps loadFrontPage() from starting a second load meanwhile. Unlike in readCopy(), an
    // unusable copy does not lead to startFetch(), or a failing fetch would repeat without end.
    m_readingCopy = true;
    auto *watcher = new QFutureWatcher<std::optional<IcecastIndex>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this,
            [this, watcher, why, written, partial = std::move(partial)]() mutable {
                watcher->deleteLater();
                m_readingCopy = false;
                useCopyOrPartial(why, written, watcher->future().takeResult(), std::move(partial));
            });
    watcher->setFuture(IcecastCopyReading::start(m_url));
}

void IcecastSource::useCopyOrPartial(const QString &why, const QDateTime &written, std::optional<IcecastIndex> copy,
                                     QList<IcecastStation> partial)
{
    // A whole older copy wins over a newer partial list, which is shown but not written to the
    // cache.
    if (copy) {
        m_readAt = written;
        const QString when = QLocale().toString(written.toLocalTime(), QLocale::ShortFormat);
        use(std::move(*copy),
            Format::format(L("The Icecast directory could not be fetched (%@); showing the copy of %@."), why, when));
    } else if (!partial.isEmpty()) {
        m_readAt = QDateTime::currentDateTimeUtc();
        const QString count = QLocale().toString(partial.size());
        use(IcecastIndex(std::move(partial)),
            Format::format(L("The Icecast directory arrived incomplete (%@); showing the %@ streams read."), why, count));
    } else {
        const QString failure = Format::format(L("The Icecast directory could not be fetched (%@)."), why);
        // Emptied before the signals, so that a list requested by a handler of frontPageFailed()
        // is not lost with the old one.
        const bool listAsked = std::exchange(m_pendingList, std::nullopt).has_value();
        const QPointer<IcecastSource> alive(this);
        Q_EMIT frontPageFailed(failure);
        if (alive && listAsked)
            Q_EMIT listFailed(failure);
    }
}

void IcecastSource::use(IcecastIndex index, const QString &notice)
{
    m_index = std::move(index);
    m_loaded = true;
    m_notice = notice;
    // Both lists are cut from one ranking, so the 12 quick genres are also among the 40 of the
    // tree; the quick ones keep the ranking's order.
    m_quickGenres = m_index.topGenres(kQuickGenres);
    QStringList tree = m_index.topGenres(kTreeGenres);
    tree.sort();
    m_genres.clear();
    for (const QString &genre : std::as_const(tree))
        m_genres.append(GenreNode{genre, {}});
    m_audience = Format::format(L("Streams: %@"), QLocale().toString(m_index.size()));
    m_audienceFigures = {{QStringLiteral("streams"), QString::number(m_index.size())}};

    // The state is complete by now, since handlers may read it or ask for a list at once.
    const QPointer<IcecastSource> alive(this);
    Q_EMIT frontPageReady();
    if (alive && !m_notice.isEmpty())
        Q_EMIT progress(m_notice);
    if (alive && m_pendingList) {
        // Taken out before it is answered, so it is answered once; if a handler has asked for
        // another list since, the generation check in answerList() drops this one.
        const PendingList pending = *std::exchange(m_pendingList, std::nullopt);
        answerList(pending.kind, pending.text, pending.generation);
    }
}

void IcecastSource::tellSongs()
{
    // Ten thousand entries are made only for a listener.
    if (!isSignalConnected(QMetaMethod::fromSignal(&DirectorySource::songsRefreshed)))
        return;
    QList<qsizetype> named;
    const QList<IcecastStation> &stations = m_index.stations();
    // Ranks count only the stations picked here: songs at positions 0 and 3 give ranks 1 and 2.
    for (qsizetype i = 0; i < stations.size(); ++i) {
        if (!stations.at(i).currentSong.isEmpty())
            named.append(i);
    }
    Q_EMIT songsRefreshed(m_index.entries(named));
}

void IcecastSource::listGenre(const QString &genre)
{
    requestList(ListKind::Genre, genre);
}

void IcecastSource::search(const QString &text)
{
    requestList(ListKind::Search, text);
}

void IcecastSource::searchSongs(const QString &text)
{
    requestList(ListKind::Songs, text);
}

void IcecastSource::requestList(ListKind kind, const QString &text)
{
    // A later request makes this one report nothing.
    const quint64 generation = ++m_listGeneration;
    if (!m_loaded) {
        // Only the last request waits, as a second one replaces it; loadFrontPage() returns at
        // once when a load is already under way.
        m_pendingList = PendingList{kind, text, generation};
        loadFrontPage();
        return;
    }
    // Lists come from memory, but still from an event of their own.
    QMetaObject::invokeMethod(
        this, [this, kind, text, generation] { answerList(kind, text, generation); }, Qt::QueuedConnection);
}

void IcecastSource::answerList(ListKind kind, const QString &text, quint64 generation)
{
    // Two quick searches get generations 1 and 2; when the first one's event runs the counter
    // stands at 2, so only the second fills m_list.
    if (generation != m_listGeneration)
        return;
    // The entries hold their own texts, not positions, so m_list stays usable when a later load
    // replaces m_index.
    switch (kind) {
    case ListKind::Genre: m_list = m_index.entries(m_index.withGenre(text)); break;
    case ListKind::Search: m_list = m_index.entries(m_index.search(text)); break;
    case ListKind::Songs: m_list = m_index.entries(m_index.withSong(text)); break;
    }
    Q_EMIT listReady();
}
