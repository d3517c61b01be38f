/*
 * Runs the directory service inside the program and browses it over loopback like a remote
 * directory. start() takes a listening server from startService(), records its address in the
 * settings and passes ownership to the new source, which keeps it until destroyed. prepare() can
 * run beforehand to get the built-in catalogue made on another thread.
 */
#include "SampleDirectorySource.h"

#include "Catalogue.h"
#include "Localisation.h"
#include "SampleDirectoryServer.h"
#include "Settings.h"

#include <QThreadPool>

std::unique_ptr<SampleDirectorySource> SampleDirectorySource::start(QObject *parent)
{
    std::unique_ptr<SampleDirectoryServer> server = startService();
    if (!server)
        return nullptr;
    // The address holds a port picked at listen(), so it cannot be stored any earlier.
    Settings::setDirectoryBaseURL(server->baseUrl());
    return std::unique_ptr<SampleDirectorySource>(new SampleDirectorySource(std::move(server), parent));
}

std::unique_ptr<SampleDirectoryServer> SampleDirectorySource::startService()
{
    auto server = std::make_unique<SampleDirectoryServer>();
    // It runs for the program's whole life: nothing to keep a log for.
    server->setRequestLogging(false);
    if (!server->listen(0))
        return nullptr;
    return server;
}

void SampleDirectorySource::prepare()
{
    // The application waits for the pool's work at its end.
    QThreadPool::globalInstance()->start([] { (void)Catalogue::builtIn(); });
}

SampleDirectorySource::SampleDirectorySource(std::unique_ptr<SampleDirectoryServer> server,
                                             QObject *parent)
    : ClassicDirectorySource(L("Sample directory"), parent), m_server(std::move(server))
{
}

SampleDirectorySource::~SampleDirectorySource() = default;

QString SampleDirectorySource::baseUrl() const
{
    return m_server->baseUrl();
}
