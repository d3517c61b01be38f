#include "FileManagerExtensions.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace {

bool folderExists(const QString &path)
{
    struct stat st = {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0
        && S_ISDIR(st.st_mode);
}

QString withoutLastComponent(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    if (slash == 0)
        return QStringLiteral("/");
    return path.left(slash);
}

bool createOne(const QString &path, const FileManagerExtensions::Attributes &attributes)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0777) != 0)
        return false;
    if (attributes.posixPermissions)
        return ::chmod(native.constData(), *attributes.posixPermissions & 07777) == 0;
    return true;
}

} // namespace

bool FileManagerExtensions::createDirectoryAtPathAttributesRecursive(const QString &path,
                                                                     const Attributes &attributes,
                                                                     bool recursive)
{
    if (!recursive)
        return createOne(path, attributes);
    // Each pass walks up to the highest missing folder, creates it, and starts
    // again from the full path.
    while (!folderExists(path)) {
        QString candidate = path;
        for (;;) {
            const QString parent = withoutLastComponent(candidate);
            if (parent.isEmpty() || parent == candidate)
                return false; // walked off a relative path: nothing to create under
            if (folderExists(parent)) {
                if (!createOne(candidate, attributes))
                    return false;
                break;
            }
            candidate = parent;
        }
    }
    return true;
}
