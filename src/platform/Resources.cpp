#include "Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QStringList candidateFolders()
{
    QStringList folders;
    const QString fromEnv = qEnvironmentVariable("TUNORA_RESOURCES");
    if (!fromEnv.isEmpty())
        return {fromEnv};
    if (QCoreApplication::instance()) {
        // An installed tree moved as a whole: <prefix>/bin/tunora -> <prefix>/libexec/tunora.
        folders << QDir(QCoreApplication::applicationDirPath())
                       .absoluteFilePath(QStringLiteral("../libexec/tunora"));
    }
    folders << QStringLiteral(TUNORA_INSTALL_LIBEXEC_DIR)
            << QStringLiteral(TUNORA_BUILD_RESOURCES_DIR);
    return folders;
}

} // namespace

QString Resources::resourceFolder()
{
    const QStringList folders = candidateFolders();
    for (const QString &folder : folders) {
        if (QFileInfo(folder).isDir())
            return QDir::cleanPath(folder);
    }
    return QDir::cleanPath(folders.constFirst());
}

QString Resources::pathForResource(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    const QStringList folders = candidateFolders();
    for (const QString &folder : folders) {
        const QFileInfo info(QDir(folder).filePath(name));
        if (info.isFile())
            return QDir::cleanPath(info.absoluteFilePath());
    }
    return {};
}
