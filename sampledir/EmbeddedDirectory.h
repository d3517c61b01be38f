#pragma once

#include <memory>

class SampleDirectoryServer;

// When no directory is configured (no build setting, no TUNORA_DIRECTORY_URL),
// the program browses the bundled sample directory, started inside the
// process on a free loopback port.
namespace EmbeddedDirectory {
// Starts it and points the settings at it when needed; null otherwise, or
// when it cannot listen.
std::unique_ptr<SampleDirectoryServer> startIfUnconfigured();
}
