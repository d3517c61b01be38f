/*
 * Runs one command per process and returns its status. main strips a leading --directory, takes
 * the next word as the command name and looks it up in three tables, which differ in what their
 * functions need: a directory, a directory with the choice behind it, or the arguments alone. The
 * first two kinds go through runOnDirectory, which opens the source and holds it while the command
 * runs. printUsage reads the same tables, so a new row is both found and listed.
 */
#include "CliCommands.h"
#include "CliOutput.h"
#include "DirectoryChoice.h"
#include "DirectoryOpener.h"
#include "DirectorySource.h"
#include "Localisation.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

struct DirectoryCommand
{
    const char *name;
    const char *usage;
    // Gets the words after the command name and returns the exit status, which must not be
    // negative: main reads that as no command found.
    int (*run)(DirectorySource &, const QStringList &);
};

struct StreamCommand
{
    const char *name;
    const char *usage;
    int (*run)(const QStringList &);
};

// printUsage lists the rows in this order. A name must be unique across the three tables, because
// main searches all of them without stopping at a match and would run both.
constexpr DirectoryCommand kDirectoryCommands[] = {
    {"genres", "genres                 the genre tree, sub-genres indented by a tab", CliCommands::genres},
    {"quick-genres", "quick-genres           the quick-genre titles", CliCommands::quickGenres},
    {"audience", "audience               the directory's audience figures", CliCommands::audience},
    {"list", "list GENRE             the stations of a genre (display name)", CliCommands::list},
    {"search", "search TEXT            the stations a search finds", CliCommands::search},
};

// Commands that need the choice of directory as well as the directory.
struct ChoiceCommand
{
    const char *name;
    const char *usage;
    int (*run)(DirectorySource &, const DirectoryChoice &, const QStringList &);
};

constexpr ChoiceCommand kChoiceCommands[] = {
    {"playing-now", "playing-now TEXT       the stations playing a song that holds TEXT: station, song, address",
     CliCommands::playingNow},
};

// No directory is opened for these: a --directory before them is checked, then left unused.
constexpr StreamCommand kStreamCommands[] = {
    {"playlist", "playlist URL           the stream addresses of a classic playlist", CliCommands::playlist},
    {"resolve", "resolve ADDRESS        the stream addresses behind an address, one a line", CliCommands::resolve},
    {"record", "record ADDRESS FOLDER [--seconds N]  record a stream", CliCommands::record},
    {"play", "play ADDRESS [--seconds N]  play a station: its name, then its songs as they change",
     CliCommands::play},
    {"song", "song ADDRESS           the song a station plays now", CliCommands::song},
};

void printUsage(FILE *to)
{
    std::fprintf(to, "Usage: tunora-cli [--directory VALUE] COMMAND [ARGUMENTS]\n\nCommands:\n");
    for (const DirectoryCommand &c : kDirectoryCommands)
        std::fprintf(to, "  %s\n", c.usage);
    for (const ChoiceCommand &c : kChoiceCommands)
        std::fprintf(to, "  %s\n", c.usage);
    for (const StreamCommand &c : kStreamCommands)
        std::fprintf(to, "  %s\n", c.usage);
    std::fprintf(to, "\nThe directory is --directory's VALUE (radio-browser, icecast, sample, or the\n"
                     "address of a directory serving the classic pages), else TUNORA_DIRECTORY,\n"
                     "else TUNORA_DIRECTORY_URL, else the one chosen in Tunora, else radio-browser.\n");
}

// Opens the directory chosen and runs the command on it; listsAddresses:
// the command prints station addresses.
template <typename Run>
int runOnDirectory(const QString &option, bool listsAddresses, Run run)
{
    const DirectoryChoice choice = DirectoryChoice::current(option);
    std::unique_ptr<DirectorySource> source = DirectoryOpener::open(choice);
    if (!source) {
        CliOutput::printError(QStringLiteral("The bundled sample directory could not be started."));
        return CliCommands::kUnreachable;
    }
    // The source lives until this function returns, so a command must be done with it by then.
    const int status = run(*source, choice);
    // Said only after a command that succeeded and may have printed addresses; the exit status
    // stays kOk.
    if (choice.kind == DirectoryChoice::Kind::Sample && status == CliCommands::kOk && listsAddresses) {
        CliOutput::printError(QStringLiteral(
            "these addresses are those of the bundled sample directory, which closes with "
            "tunora-cli; run tunora-sampledir and point --directory at it to keep one."));
    }
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tunora-cli"));
    Localisation::installTranslator();

    QStringList args = QCoreApplication::arguments().mid(1);
    QString directory;
    // Read only as the first argument: in "list Jazz --directory sample" the last two words go to
    // the command.
    if (!args.isEmpty() && args.constFirst() == QLatin1StringView("--directory")) {
        // parse only checks the value here; runOnDirectory gets the text itself.
        if (args.size() < 2 || !DirectoryChoice::parse(args.at(1))) {
            CliOutput::printError(QStringLiteral("--directory takes radio-browser, icecast, sample, or "
                                                 "an http or https address"));
            return CliCommands::kUsage;
        }
        directory = args.at(1);
        args = args.mid(2);
    }
    // Checked after the option is removed, so "--directory sample" alone also ends here.
    if (args.isEmpty()) {
        printUsage(stderr);
        return CliCommands::kUsage;
    }
    const QString name = args.takeFirst();
    if (name == QLatin1StringView("--help") || name == QLatin1StringView("-h")) {
        // Help that was asked for goes to stdout with success; usage shown for a mistake goes to
        // stderr.
        printUsage(stdout);
        return CliCommands::kOk;
    }
    int status = -1;
    for (const DirectoryCommand &c : kDirectoryCommands) {
        if (name == QLatin1StringView(c.name)) {
            // Of this table, list and search count as printing addresses. With "--directory sample
            // list Jazz", directory is "sample" and args holds just "Jazz".
            status = runOnDirectory(directory, c.run == CliCommands::list || c.run == CliCommands::search,
                                    [&](DirectorySource &source, const DirectoryChoice &) { return c.run(source, args); });
        }
    }
    for (const ChoiceCommand &c : kChoiceCommands) {
        if (name == QLatin1StringView(c.name)) {
            status = runOnDirectory(directory, true, [&](DirectorySource &source, const DirectoryChoice &choice) {
                return c.run(source, choice, args);
            });
        }
    }
    for (const StreamCommand &c : kStreamCommands) {
        if (name == QLatin1StringView(c.name))
            status = c.run(args);
    }
    if (status < 0) {
        CliOutput::printError(QStringLiteral("unknown command '%1'").arg(name));
        printUsage(stderr);
        return CliCommands::kUsage;
    }
    // Finished downloads delete themselves, and their temporary files, from the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
