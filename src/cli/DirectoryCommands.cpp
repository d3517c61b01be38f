#include "CliCommands.h"

#include <cstdio>

// Scaffolding: filled in with the subsystem's work.
int CliCommands::genres(const QStringList &args)
{
    (void)args;
    std::fprintf(stderr, "tunora-cli: not available yet\n");
    return kUsage;
}

int CliCommands::quickGenres(const QStringList &args)
{
    (void)args;
    std::fprintf(stderr, "tunora-cli: not available yet\n");
    return kUsage;
}

int CliCommands::audience(const QStringList &args)
{
    (void)args;
    std::fprintf(stderr, "tunora-cli: not available yet\n");
    return kUsage;
}

int CliCommands::list(const QStringList &args)
{
    (void)args;
    std::fprintf(stderr, "tunora-cli: not available yet\n");
    return kUsage;
}

int CliCommands::search(const QStringList &args)
{
    (void)args;
    std::fprintf(stderr, "tunora-cli: not available yet\n");
    return kUsage;
}

