#include "CliCommands.h"
#include "EmbeddedDirectory.h"
#include "SampleDirectoryServer.h"
#include "Localisation.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

struct Command
{
    const char *name;
    const char *usage;
    int (*run)(const QStringList &);
};

constexpr Command kCommands[] = {
    {"genres", "genres                 the genre tree, sub-genres indented by a tab", CliCommands::genres},
    {"quick-genres", "quick-genres           the quick-genre titles", CliCommands::quickGenres},
    {"audience", "audience               the directory's listener and server totals", CliCommands::audience},
    {"list", "list GENRE             the stations of a genre (display name)", CliCommands::list},
    {"search", "search TEXT            the stations a search finds", CliCommands::search},
    {"playlist", "playlist URL           the stream addresses of a playlist", CliCommands::playlist},
    {"resolve", "resolve ADDRESS        the stream addresses behind an address, one a line", CliCommands::resolve},
    {"record", "record ADDRESS FOLDER [--seconds N]  record a stream", CliCommands::record},
};

void printUsage(FILE *to)
{
    std::fprintf(to, "Usage: tunora-cli COMMAND [ARGUMENTS]\n\nCommands:\n");
    for (const Command &c : kCommands)
        std::fprintf(to, "  %s\n", c.usage);
    std::fprintf(to, "\nThe directory is TUNORA_DIRECTORY_URL when set, else the built-in one.\n");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tunora-cli"));
    Localisation::installTranslator();

    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        printUsage(stderr);
        return CliCommands::kUsage;
    }
    const QString name = args.takeFirst();
    if (name == QLatin1StringView("--help") || name == QLatin1StringView("-h")) {
        printUsage(stdout);
        return CliCommands::kOk;
    }
    for (const Command &c : kCommands) {
        if (name != QLatin1StringView(c.name))
            continue;
        // Directory commands browse the bundled sample directory when none is configured.
        std::unique_ptr<SampleDirectoryServer> embedded;
        if (c.run != CliCommands::playlist && c.run != CliCommands::resolve && c.run != CliCommands::record)
            embedded = EmbeddedDirectory::startIfUnconfigured();
        const int status = c.run(args);
        // Finished downloads delete themselves, and their temporary files, from the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (embedded && status == CliCommands::kOk
            && (c.run == CliCommands::list || c.run == CliCommands::search)) {
            std::fprintf(stderr, "tunora-cli: these addresses are those of the bundled sample "
                                 "directory, which closes with tunora-cli; run tunora-sampledir "
                                 "and point TUNORA_DIRECTORY_URL at it to keep one.\n");
        }
        return status;
    }
    std::fprintf(stderr, "tunora-cli: unknown command '%s'\n", qPrintable(name));
    printUsage(stderr);
    return CliCommands::kUsage;
}
