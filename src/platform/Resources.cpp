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
    const QString programFolder =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (!programFolder.isEmpty()) {
        // An installed tree moved as a whole: <prefix>/bin/tunora -> <prefix>/libexec/tunora.
        folders << QDir(programFolder).absoluteFilePath(QStringLiteral("../libexec/tunora"));
    }
    folders << QStringLiteral(TUNORA_INSTALL_LIBEXEC_DIR);
    // The build tree's copy serves the programs of that build only: an
    // installed program never runs launchers out of a developer's tree.
    const QString buildTree = QStringLiteral(TUNORA_BUILD_DIR);
    if (programFolder == buildTree || programFolder.startsWith(buildTree + QLatin1Char('/')))
        folders << QStringLiteral(TUNORA_BUILD_RESOURCES_DIR);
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
