#include "CliCommands.h"

#include "CliOutput.h"
#include "ConsoleDialogs.h"
#include "DirectoryChoice.h"
#include "DirectoryOpener.h"
#include "DirectorySource.h"
#include "HtmlText.h"
#include "MyStations.h"
#include "SongProbePool.h"
#include "SongSearch.h"
#include "Settings.h"

#include <QEventLoop>
#include <QtGlobal>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <optional>

using namespace CliOutput;

namespace {

// The parsers and the Radio Browser and Icecast sources log each failed
// fetch; the command's own one-line message says it on stderr instead.
QtMessageHandler g_previousHandler = nullptr;

void quietFetchFailures(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1StringView("downloadFileDidFail: "))
        || message.startsWith(QLatin1StringView("Radio Browser: "))
        || message.startsWith(QLatin1StringView("Icecast directory: ")))
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// While it lives, the sources' own failure log lines are quiet.
class QuietFetchFailures
{
public:
    QuietFetchFailures() { g_previousHandler = qInstallMessageHandler(quietFetchFailures); }
    ~QuietFetchFailures() { qInstallMessageHandler(g_previousHandler); }
    QuietFetchFailures(const QuietFetchFailures &) = delete;
    QuietFetchFailures &operator=(const QuietFetchFailures &) = delete;
};

// Waits for one answer of a directory source, with the console dialogs
// installed and the parsers' own failure log lines quiet.
class DirectoryWait
{
public:
    explicit DirectoryWait(DirectorySource &source) : m_source(source) {}

    // Runs until the front page has been read or has failed; the reason on failure.
    std::optional<QString> frontPage()
    {
        return wait(&DirectorySource::frontPageReady, &DirectorySource::frontPageFailed,
                    [this] { m_source.loadFrontPage(); });
    }
    std::optional<QString> list(const std::function<void()> &start)
    {
        return wait(&DirectorySource::listReady, &DirectorySource::listFailed, start);
    }

private:
    template <typename Ready, typename Failed>
    std::optional<QString> wait(Ready ready, Failed failed, const std::function<void()> &start)
    {
        std::optional<QString> reason;
        QEventLoop loop;
        QObject::connect(&m_source, ready, &loop, &QEventLoop::quit);
        QObject::connect(&m_source, failed, &loop, [&](const QString &why) {
            reason = why;
            loop.quit();
        });
        start();
        loop.exec();
        return reason;
    }

    QuietFetchFailures m_quiet;
    ConsoleDialogs m_dialogs;
    DirectorySource &m_source;
};

// An older copy shown in place of the directory: said on stderr, where it
// cannot be read as a line of the answer.
void printNotice(const DirectorySource &source)
{
    if (const QString notice = source.notice(); !notice.isEmpty())
        printError(notice);
}

// Reads the front page and prints from it; 1 when it cannot be had.
int withFrontPage(DirectorySource &source, const QStringList &args, const char *usage,
                  const std::function<void()> &print)
{
    if (!args.isEmpty())
        return usageError(usage);
    DirectoryWait wait(source);
    if (const std::optional<QString> reason = wait.frontPage()) {
        printError(QStringLiteral("The directory could not be reached: %1 (%2)")
                       .arg(*reason, source.displayName()));
        return CliCommands::kUnreachable;
    }
    // A page with none of the front page's parts is some other web page.
    if (source.quickGenres().isEmpty() && source.genres().isEmpty()
        && source.audienceFigures().isEmpty()) {
        printError(QStringLiteral("%1: this address serves no directory pages")
                       .arg(Settings::directoryBaseURL()));
        return CliCommands::kUnreachable;
    }
    printNotice(source);
    print();
    std::fflush(stdout);
    return CliCommands::kOk;
}

// Collects a list and prints it in the directory's order; 1 when it cannot be had.
int withList(DirectorySource &source, const std::function<void()> &start)
{
    DirectoryWait wait(source);
    if (const std::optional<QString> reason = wait.list(start)) {
        printError(QStringLiteral("%1 (%2)").arg(*reason, source.displayName()));
        return CliCommands::kUnreachable;
    }
    printNotice(source);
    for (const DirectoryEntry &e : source.stations().value_or(QList<DirectoryEntry>())) {
        // The classic directory always gave a figure; the others leave an
        // unknown bit rate blank, as the window does.
        const bool classic = e.addressKind == DirectoryEntry::AddressKind::ClassicPlaylist;
        // Names and songs as the window shows them: entities decoded.
        printLine({QString::number(e.rank),
                   classic || e.bitrate > 0 ? QString::number(e.bitrate) : QString(), e.streamUsage,
                   HtmlText::decodeEntities(e.streamDescription),
                   HtmlText::decodeEntities(e.currentSong), e.urlPlaylist});
    }
    std::fflush(stdout);
    return CliCommands::kOk;
}

} // namespace

int CliCommands::genres(DirectorySource &source, const QStringList &args)
{
    return withFrontPage(source, args, "genres", [&source] {
        for (const GenreNode &node : source.genres()) {
            printLine({node.genre});
            for (const QString &sub : node.genreArray)
                printLine({QString(), sub});
        }
    });
}

int CliCommands::quickGenres(DirectorySource &source, const QStringList &args)
{
    return withFrontPage(source, args, "quick-genres", [&source] {
        for (const QString &title : source.quickGenres())
            printLine({title});
    });
}

int CliCommands::audience(DirectorySource &source, const QStringList &args)
{
    return withFrontPage(source, args, "audience", [&source] {
        for (const auto &[name, value] : source.audienceFigures())
            printLine({name, value});
    });
}

int CliCommands::list(DirectorySource &source, const QStringList &args)
{
    if (args.size() != 1 || args.first().isEmpty())
        return usageError("list GENRE");
    const QString genre = args.first();
    return withList(source, [&] { source.listGenre(genre); });
}

int CliCommands::playingNow(DirectorySource &source, const DirectoryChoice &choice, const QStringList &args)
{
    if (args.size() != 1 || args.first().trimmed().isEmpty())
        return usageError("playing-now TEXT");
    // The directory's first list, as the window shows it first. The Icecast
    // directory's is in the search already, whole.
    QList<DirectoryEntry> list;
    QString listName;
    bool listSearched = true;
    if (choice.kind != DirectoryChoice::Kind::Icecast) {
        DirectoryWait wait(source);
        std::optional<QString> reason = wait.frontPage();
        if (!reason && !source.quickGenres().isEmpty()) {
            listName = source.quickGenres().constFirst();
            reason = wait.list([&] { source.listGenre(listName); });
        }
        if (reason) {
            printError(QStringLiteral("%1 (%2)").arg(*reason, source.displayName()));
            listSearched = false;
        }
        list = source.stations().value_or(QList<DirectoryEntry>());
    }

    SongProbePool pool;
    SongSearch search(&pool);
    search.setIcecastUrl(DirectoryOpener::songDirectoryUrl(choice));
    const MyStations mine(MyStations::programFilePath());
    {
        const QuietFetchFailures quiet; // the Icecast directory's failure is said once, below
        QEventLoop loop;
        QObject::connect(&search, &SongSearch::finished, &loop, &QEventLoop::quit);
        search.start(args.first(), mine.stations(), list, listName);
        loop.exec();
    }
    for (const QString &problem : search.problems())
        printError(problem);
    for (const SongSearch::Result &r : search.results()) {
        printLine({HtmlText::decodeEntities(r.station.streamDescription), HtmlText::decodeEntities(r.station.currentSong),
                   r.station.urlPlaylist});
    }
    std::fflush(stdout);
    // Nothing searched at all (no directory, no Icecast directory, no kept
    // station) is a failure.
    return !listSearched && !search.icecastSearched() && mine.stations().isEmpty() ? CliCommands::kUnreachable
                                                                                   : CliCommands::kOk;
}

int CliCommands::search(DirectorySource &source, const QStringList &args)
{
    if (args.size() != 1 || args.first().isEmpty())
        return usageError("search TEXT");
    const QString text = args.first();
    return withList(source, [&] { source.search(text); });
}
