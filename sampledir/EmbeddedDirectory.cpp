#include "EmbeddedDirectory.h"

#include "SampleDirectoryServer.h"
#include "Settings.h"

std::unique_ptr<SampleDirectoryServer> EmbeddedDirectory::startIfUnconfigured()
{
    if (!Settings::directoryBaseURL().isEmpty())
        return nullptr;
    auto server = std::make_unique<SampleDirectoryServer>();
    server->setRequestLogging(false); // it lives as long as the program: the log would only grow
    if (!server->listen(0))
        return nullptr;
    Settings::setDirectoryBaseURL(server->baseUrl());
    return server;
}
