#pragma once

#include "DirectoryChoice.h"

#include <QUrl>

#include <memory>

class DirectorySource;
class SampleDirectoryServer;

// Makes the source for a directory choice. For the sample or a classic
// directory, the settings' classic directory address follows the choice.
namespace DirectoryOpener {
// Null only when the bundled sample's service cannot be started.
std::unique_ptr<DirectorySource> open(const DirectoryChoice &choice);
// Starts, off this thread, what opening the directory will need, so that it
// overlaps the making of the window.
void prepare(const DirectoryChoice &choice);
// The Icecast directory whose songs a song search looks in beside this
// directory: the bundled sample's own, for the sample (after open()), so
// that the sample stays a world of its own; else the configured one.
QUrl songDirectoryUrl(const DirectoryChoice &choice);
// The bundled sample's service without its source, for the stations kept
// from it while another directory is browsed; null when it cannot listen.
// The settings' classic directory address stays as it is.
std::unique_ptr<SampleDirectoryServer> startSampleService();
}
