/*
 * Turns a directory choice into a source by switching on its kind; the settings carry the classic
 * address between calls, so their order matters.
 */
#include "DirectoryOpener.h"

#include "ClassicDirectorySource.h"
#include "IcecastDirectory.h"
#include "IcecastSource.h"
#include "RadioBrowserSource.h"
#include "SampleDirectoryServer.h"
#include "SampleDirectorySource.h"
#include "Settings.h"

#include <QUrl>

std::unique_ptr<DirectorySource> DirectoryOpener::open(const DirectoryChoice &choice)
{
    switch (choice.kind) {
    case DirectoryChoice::Kind::Classic:
        // Stored in full here, since the source below receives just the host, without scheme, port
        // or path.
        Settings::setDirectoryBaseURL(choice.address);
        return std::make_unique<ClassicDirectorySource>(QUrl(choice.address).host());
    case DirectoryChoice::Kind::RadioBrowser:
        return std::make_unique<RadioBrowserSource>();
    case DirectoryChoice::Kind::Icecast:
        return std::make_unique<IcecastSource>();
    case DirectoryChoice::Kind::Sample:
        // Leaves the switch for the final return, so a value outside the enumerators also gets the
        // sample.
        break;
    }
    return SampleDirectorySource::start();
}

std::unique_ptr<SampleDirectoryServer> DirectoryOpener::startSampleService()
{
    return SampleDirectorySource::startService();
}

void DirectoryOpener::prepare(const DirectoryChoice &choice)
{
    if (choice.kind == DirectoryChoice::Kind::Sample)
        SampleDirectorySource::prepare();
    else if (choice.kind == DirectoryChoice::Kind::Icecast)
        IcecastSource::prepare();
}

QUrl DirectoryOpener::songDirectoryUrl(const DirectoryChoice &choice)
{
    // Built from the stored address, so a call before open() would use the previous directory's.
    if (choice.kind == DirectoryChoice::Kind::Sample)
        return QUrl(IcecastDirectory::url(Settings::directoryBaseURL()));
    return IcecastSource::configuredUrl();
}
