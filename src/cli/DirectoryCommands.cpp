#include "CliCommands.h"

#include "CliOutput.h"
#include "ConsoleDialogs.h"
#include "DirectoryEntry.h"
#include "HtmlText.h"
#include "InterfaceParser.h"
#include "InterfaceParserDelegate.h"
#include "NSStringEx.h"
#include "Settings.h"
#include "ShoutParser.h"
#include "ShoutParserDelegate.h"
#include "ShoutParserHost.h"

#include <QEventLoop>
#include <QtGlobal>
#include <QTimer>

#include <cstdio>
#include <functional>

using namespace CliOutput;

namespace {

// The parsers log each failed fetch; the command's own one-line message
// says it on stderr instead.
QtMessageHandler g_previousHandler = nullptr;

void quietFetchFailures(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1StringView("downloadFileDidFail: ")))
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// Runs one directory request: the console dialogs installed, the parsers'
// own failure log lines quiet, for as long as it lives.
class ConsoleSession
{
public:
    ConsoleSession() { g_previousHandler = qInstallMessageHandler(quietFetchFailures); }
    ~ConsoleSession() { qInstallMessageHandler(g_previousHandler); }
    ConsoleSession(const ConsoleSession &) = delete;
    ConsoleSession &operator=(const ConsoleSession &) = delete;

    // Runs until done() or the quit request; returns the status.
    int run()
    {
        if (!m_done)
            m_loop.exec();
        return m_status;
    }
    void done(int status)
    {
        m_status = status;
        m_done = true;
        m_loop.quit();
    }

private:
    ConsoleDialogs m_dialogs;
    QEventLoop m_loop;
    int m_status = CliCommands::kOk;
    bool m_done = false;
};

class FrontPageDelegate : public InterfaceParserDelegate
{
public:
    explicit FrontPageDelegate(ConsoleSession &session) : m_session(session) {}
    void interfaceParserDidFinish(InterfaceParser *) override { m_session.done(CliCommands::kOk); }
    void interfaceParserDidFail(InterfaceParser *, const QString &) override
    {
        m_session.done(CliCommands::kUnreachable);
    }

private:
    ConsoleSession &m_session;
};

class ListingClient : public ShoutParserHost, public ShoutParserDelegate
{
public:
    ListingClient(ConsoleSession &session, const QString &genre) : m_session(session), m_genre(genre) {}
    QString genre() const override { return m_genre; }
    void setProgressFieldTitle(const QString &) override {}
    void shoutParserDidFinish(ShoutParser *) override { m_session.done(CliCommands::kOk); }
    void shoutParserDidFail(ShoutParser *, const QString &reason) override
    {
        m_reason = reason;
        m_session.done(CliCommands::kUnreachable);
    }
    QString reason() const { return m_reason; }

private:
    ConsoleSession &m_session;
    QString m_genre;
    QString m_reason;
};

// Reads the front page and hands the parser to print; 1 when it cannot be fetched.
int withFrontPage(const QStringList &args, const char *usage,
                  const std::function<void(const InterfaceParser &)> &print)
{
    if (!args.isEmpty())
        return usageError(usage);
    ConsoleSession session;
    FrontPageDelegate delegate(session);
    InterfaceParser parser;
    parser.setDelegate(&delegate);
    parser.generateInterface();
    if (session.run() != CliCommands::kOk) {
        printError(QStringLiteral("The directory could not be reached: %1 (%2)")
                       .arg(parser.failureReason(), Settings::directoryBaseURL()));
        return CliCommands::kUnreachable;
    }
    // A page with none of the front page's parts is some other web page.
    if (parser.quickGenres().isEmpty() && parser.allGenres().isEmpty()
        && parser.listeners().isEmpty() && parser.servers().isEmpty()) {
        printError(QStringLiteral("%1: this address serves no directory pages")
                       .arg(Settings::directoryBaseURL()));
        return CliCommands::kUnreachable;
    }
    print(parser);
    std::fflush(stdout);
    return CliCommands::kOk;
}

// Collects a listing and prints it in listener order; 1 when it cannot be fetched.
int withListing(const QString &genre, const std::function<void(ShoutParser &)> &start)
{
    ConsoleSession session;
    ListingClient client(session, genre);
    ShoutParser parser(&client);
    parser.setDelegate(&client);
    start(parser);
    if (session.run() != CliCommands::kOk) {
        printError(QStringLiteral("%1 (%2)").arg(client.reason(), Settings::directoryBaseURL()));
        return CliCommands::kUnreachable;
    }
    for (const DirectoryEntry &e : parser.directorySortedByListeners().value_or(QList<DirectoryEntry>())) {
        // Names and songs as the window shows them: entities decoded.
        printLine({QString::number(e.rank), QString::number(e.bitrate), e.streamUsage,
                   HtmlText::decodeEntities(e.streamDescription),
                   HtmlText::decodeEntities(e.currentSong), e.urlPlaylist});
    }
    std::fflush(stdout);
    return CliCommands::kOk;
}

} // namespace

int CliCommands::genres(const QStringList &args)
{
    return withFrontPage(args, "genres", [](const InterfaceParser &parser) {
        for (const GenreNode &node : parser.allGenres()) {
            printLine({node.genre});
            for (const QString &sub : node.genreArray)
                printLine({QString(), sub});
        }
    });
}

int CliCommands::quickGenres(const QStringList &args)
{
    return withFrontPage(args, "quick-genres", [](const InterfaceParser &parser) {
        for (const QString &title : parser.quickGenres())
            printLine({title});
    });
}

int CliCommands::audience(const QStringList &args)
{
    return withFrontPage(args, "audience", [](const InterfaceParser &parser) {
        printLine({QStringLiteral("listeners"), parser.listeners()});
        printLine({QStringLiteral("servers"), parser.servers()});
    });
}

int CliCommands::list(const QStringList &args)
{
    if (args.size() != 1 || args.first().isEmpty())
        return usageError("list GENRE");
    const QString genre = NSStringEx::validGenre(args.first());
    return withListing(genre, [&genre](ShoutParser &parser) { parser.gatherDirectoryForGenre(genre); });
}

int CliCommands::search(const QStringList &args)
{
    if (args.size() != 1 || args.first().isEmpty())
        return usageError("search TEXT");
    const QString text = args.first();
    return withListing(QString(), [&text](ShoutParser &parser) { parser.searchFor(text); });
}
