#include "RecordingFilePath.h"

#include "Format.h"
#include "Localisation.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QString RecordingFilePath::safeComponent(const QString &text)
{
    QString name;
    name.reserve(text.size());
    for (const QChar c : text)
        name += (c == u'/' || c.category() == QChar::Other_Control) ? u'_' : c;
    // A leading dash reads as an option to many programs, a leading dot
    // hides the file (and "." or ".." are no names at all).
    qsizetype start = 0;
    while (start < name.size() && (name.at(start) == u'.' || name.at(start) == u'-' || name.at(start).isSpace()))
        ++start;
    name = name.mid(start).trimmed();

    // Cut to the byte limit between whole characters (surrogate pairs kept together).
    qsizetype bytes = 0;
    qsizetype end = 0;
    while (end < name.size()) {
        const qsizetype length = name.at(end).isHighSurrogate() && end + 1 < name.size() ? 2 : 1;
        const qsizetype charBytes = name.mid(end, length).toUtf8().size();
        if (bytes + charBytes > kMaxNameBytes)
            break;
        bytes += charBytes;
        end += length;
    }
    return name.left(end).trimmed();
}

std::optional<QString> RecordingFilePath::choose(const QString &folder, const QString &name,
                                                 const QString &fallback, const QString &suffix,
                                                 const QDateTime &when, QString *error)
{
    QString component = safeComponent(name);
    if (component.isEmpty())
        component = safeComponent(fallback);
    const QDir station(QDir(folder).filePath(component));
    if (!station.mkpath(u"."_s)) {
        if (error)
            *error = Format::format(L("The folder %@ could not be created."), station.path());
        return std::nullopt;
    }
    // Dots rather than colons in the time: some file systems take no colons.
    const QString stem = component + u' ' + when.toString(u"yyyy-MM-dd HH.mm.ss"_s);
    QString path = station.filePath(stem + u'.' + suffix);
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = station.filePath(stem + u' ' + QString::number(n) + u'.' + suffix);
    return path;
}
