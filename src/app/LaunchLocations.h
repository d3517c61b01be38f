#pragma once

#include <QString>
#include <QStringList>

// The locations `tunora LOCATION...` names, made fit to hand to a Tunora
// running in another folder: a local path becomes an absolute file: URL,
// an address stays as written.
namespace LaunchLocations {

// folder: the launch's working folder, for relative paths.
QStringList fromArguments(const QStringList &arguments, const QString &folder);

} // namespace LaunchLocations
