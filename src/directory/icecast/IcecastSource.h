#pragma once

#include "DirectorySource.h"
#include "IcecastIndex.h"

#include <QDateTime>
#include <QFuture>
#include <QPointer>
#include <QUrl>

#include <memory>
#include <optional>

class CappedFetch;
class YpXmlReader;

// The Icecast directory: one file, yp.xml, of every stream with its current
// song (about 4 MB, slow to come), fetched in the background and read as it
// arrives, kept in the cache folder and fetched again at most once an hour
// (or as often as its user needs fresher songs). When the server says when
// the file last changed, a copy is fetched again only if it has since.
// Every list is made from the whole file in memory.
//
// A list asked for before the front page reads the directory first (as
// tunora-cli does). A failed fetch falls back on the kept copy and says so in notice() (also
// sent as progress() after frontPageReady()); with no copy either, the front
// page fails with a sentence.
class IcecastSource : public DirectorySource
{
    Q_OBJECT
public:
    static constexpr qsizetype kTreeGenres = 40;
    static constexpr qsizetype kQuickGenres = 12;
    // Far above the real file's size, far below what would hurt.
    static constexpr qint64 kMaxBytes = 64 * 1024 * 1024;

    // TUNORA_ICECAST_DIRECTORY_URL when set, else the public directory.
    static QUrl configuredUrl();

    explicit IcecastSource(const QUrl &url = configuredUrl(), QObject *parent = nullptr);
    ~IcecastSource() override;

    // Begins reading the copy kept for the configured address, when fresh,
    // on a pool thread, so the front page is ready sooner at start-up.
    static void prepare();

    QString displayName() const override;
    void loadFrontPage() override;
    QStringList quickGenres() const override { return m_quickGenres; }
    QList<GenreNode> genres() const override { return m_genres; }
    QString audience() const override { return m_audience; }
    // "streams": how many the directory lists (yp.xml has no listener figures).
    QList<QPair<QString, QString>> audienceFigures() const override { return m_audienceFigures; }
    void listGenre(const QString &genre) override;
    void search(const QString &text) override;
    // Lists the streams whose current song contains the text, as search()
    // does for names, songs and genres.
    void searchSongs(const QString &text);
    std::optional<QList<DirectoryEntry>> stations() const override { return m_list; }

    // yp.xml gives no listener figures.
    bool hasAudience() const override { return false; }
    QString keptName() const override { return QStringLiteral("icecast ") + m_url.toString(); }
    QUrl url() const { return m_url; }
    // Why the streams shown are not the directory as just fetched (or as
    // kept less than an hour ago), ready to show; empty when they are.
    QString notice() const override { return m_notice; }
    // Where the copy is kept.
    QString cacheFilePath() const;
    // Before loadFrontPage(): how old a kept copy may be to stand in for the
    // directory (an hour unless set).
    void setFreshSeconds(qint64 seconds) { m_freshSeconds = seconds; }
    // When the streams in memory were the directory's: the copy's time, or
    // the fetch's; invalid before the front page.
    QDateTime readAt() const { return m_readAt; }

private:
    enum class ListKind { Genre, Search, Songs };

    // Uses the copy once read; fetches the directory when it is unusable.
    void readCopy(const QFuture<std::optional<IcecastIndex>> &reading);
    void startFetch();
    void onHeadersReceived();
    void onReceived(const QByteArray &chunk);
    void onFetched();
    // Without a directory: the kept copy, else the streams read before a break.
    void fallBack(const QString &why, QList<IcecastStation> partial);
    void useCopyOrPartial(const QString &why, const QDateTime &written, std::optional<IcecastIndex> copy,
                          QList<IcecastStation> partial);
    void use(IcecastIndex index, const QString &notice);
    // The songs of the directory just fetched, to whoever listens.
    void tellSongs();
    void requestList(ListKind kind, const QString &text);
    void answerList(ListKind kind, const QString &text, quint64 generation);

    QUrl m_url;
    qint64 m_freshSeconds;
    QDateTime m_readAt;
    QPointer<CappedFetch> m_fetch;
    bool m_readingCopy = false;
    // The new copy being written on a pool thread; a source that goes
    // waits for it, so that the next one reads it whole.
    QFuture<void> m_writingCopy;
    std::unique_ptr<YpXmlReader> m_reader;
    bool m_feedReader = false;
    QString m_lastProgress;
    IcecastIndex m_index;
    bool m_loaded = false;
    QStringList m_quickGenres;
    QList<GenreNode> m_genres;
    QString m_audience;
    QList<QPair<QString, QString>> m_audienceFigures;
    QString m_notice;
    quint64 m_listGeneration = 0;
    // A list asked for before the directory was read, answered once it is.
    struct PendingList
    {
        ListKind kind;
        QString text;
        quint64 generation;
    };
    std::optional<PendingList> m_pendingList;
    std::optional<QList<DirectoryEntry>> m_list;
};
