#pragma once

#include <QString>

namespace Resources {
// The application's resource folder: $TUNORA_RESOURCES when set, else the
// installed libexec folder (next to the running binary or the configured
// prefix), else, for a program of the build tree itself, the build tree's copy.
QString resourceFolder();
// Full path of the named resource (the player and ripper launchers); empty
// when there is no such file.
QString pathForResource(const QString &name);
}
