/*
 * Builds the source for a directory choice, handing a classic directory's address over through the
 * settings.
 */
#include "DirectoryOpener.h"

#include "ClassicDirectorySource.h"
#include "SampleDirectorySource.h"
#include "Settings.h"

#include <QUrl>

std::unique_ptr<DirectorySource> DirectoryOpener::open(const DirectoryChoice &choice)
{
    switch (choice.kind) {
    case DirectoryChoice::Kind::Classic:
        // InterfaceParser::generateInterface() takes its address from the settings; the source
        // itself gets just the host, as its name.
        Settings::setDirectoryBaseURL(choice.address);
        return std::make_unique<ClassicDirectorySource>(QUrl(choice.address).host());
    case DirectoryChoice::Kind::Sample:
    case DirectoryChoice::Kind::RadioBrowser:
    case DirectoryChoice::Kind::Icecast:
        break;
    }
    return SampleDirectorySource::start();
}
