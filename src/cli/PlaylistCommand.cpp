#include "CliCommands.h"

#include <cstdio>

// Scaffolding: filled in with the subsystem's work.
int CliCommands::playlist(const QStringList &args)
{
    (void)args;
    std::fprintf(stderr, "tunora-cli: not available yet\n");
    return kUsage;
}

