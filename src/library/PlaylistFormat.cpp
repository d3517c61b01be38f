/*
 * Chooses the format from the text after the file name's last dot, in upper or lower case.
 */
#include "PlaylistFormat.h"

#include <QFileInfo>

namespace PlaylistFormats {

PlaylistFormat forFile(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("pls"), Qt::CaseInsensitive) == 0 ? PlaylistFormat::Pls
                                                                                          : PlaylistFormat::M3u;
}

} // namespace PlaylistFormats
