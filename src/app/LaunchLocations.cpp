#include "LaunchLocations.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace LaunchLocations {

QStringList fromArguments(const QStringList &arguments, const QString &folder)
{
    QStringList locations;
    for (const QString &argument : arguments) {
        const QString path = QDir(folder).absoluteFilePath(argument);
        const QUrl url(argument, QUrl::TolerantMode);
        // A file there wins over a name that only looks like an address
        // ("a:b.m3u"); a file: URL (the desktop's %U) is a path already.
        if (QFileInfo::exists(path) || !url.isValid() || url.scheme().size() < 2)
            locations.append(QUrl::fromLocalFile(QDir::cleanPath(path)).toString(QUrl::FullyEncoded));
        else
            locations.append(argument);
    }
    return locations;
}

} // namespace LaunchLocations
