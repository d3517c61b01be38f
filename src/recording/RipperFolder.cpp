/*
 * Tidies a stream's folder after the ripper in two passes: first the songs in incomplete/ are
 * moved up and marked as partial, then title-less songs in the folder itself are renamed after the
 * stream. Both passes skip symbolic links, delete files that holdsOnlyTags() accepts, and pair
 * freePath(), which picks a name, with moveWithoutReplacing(), which refuses if that name has been
 * taken since.
 */
#include "RipperFolder.h"

#include "Localisation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A free path for STEM.SUFFIX in dir: " 2", " 3", ... added when taken.
QString freePath(const QDir &dir, const QString &stem, const QString &suffix)
{
    const QString dotSuffix = suffix.isEmpty() ? QString() : u'.' + suffix;
    QString path = dir.filePath(stem + dotSuffix);
    // exists() follows links and is false for a dangling one, so the link test is needed to treat
    // that name as taken too.
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = dir.filePath(stem + u' ' + QString::number(n) + dotSuffix);
    return path;
}

// rename(2) would replace a file that appeared meanwhile; link(2) never does.
bool moveWithoutReplacing(const QString &from, const QString &to)
{
    // The new name is made before the old one is removed, so the song is never without a name; if
    // the link fails, the file stays where it was.
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    return QFile::remove(from);
}

// Reads an ID3v2 size, four bytes of seven bits each, highest first: 00 00 02 01 gives 2 * 128 + 1
// = 257.
qint64 syncSafe(const QByteArray &four)
{
    return (qint64(uchar(four[0]) & 0x7f) << 21) | (qint64(uchar(four[1]) & 0x7f) << 14)
         | (qint64(uchar(four[2]) & 0x7f) << 7) | qint64(uchar(four[3]) & 0x7f);
}

} // namespace

QString RipperFolder::streamFolder(const QString &folder, const QString &streamName)
{
    QString name = streamName.trimmed();
    if (name.isEmpty())
        return QString();
    // "Rock/Pop: Live" becomes "Rock-Pop- Live", a single folder rather than a nested path.
    for (QChar &c : name) {
        if (QStringView(u"\\/:*?\"<>|").contains(c))
            c = u'-';
    }
    return QDir(folder).filePath(name);
}

bool RipperFolder::isTitleless(const QString &songName, const QString &streamName)
{
    static const QRegularExpression version(u"\\s*\\(\\d+\\)\\s*$"_s);
    static const QRegularExpression noArtist(u"^[\\s-]*"_s);
    QString rest = songName;
    // The number goes first: " - (1)" becomes " -" and then nothing. " - STREAM" becomes "STREAM",
    // which counts as title-less only if it equals the stream's name.
    rest.remove(version);
    rest.remove(noArtist);
    rest = rest.trimmed();
    return rest.isEmpty() || (!streamName.trimmed().isEmpty() && rest == streamName.trimmed());
}

bool RipperFolder::holdsOnlyTags(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    qint64 tags = 0;
    const QByteArray head = file.read(10);
    // The size field leaves out the 10-byte header and, when flag 0x10 is set, the 10-byte footer.
    if (head.size() == 10 && head.startsWith("ID3"))
        tags += 10 + syncSafe(head.mid(6, 4)) + ((uchar(head[5]) & 0x10) ? 10 : 0);
    // The bound keeps the 128-byte tag at the end from overlapping the one at the front.
    if (size >= 128 + tags && file.seek(size - 128) && file.read(3) == "TAG")
        tags += 128;
    // An empty file counts as well, since 0 <= 0.
    return size <= tags;
}

QStringList RipperFolder::keepPartialSongs(const QString &streamFolder)
{
    QStringList kept;
    if (streamFolder.isEmpty())
        return kept;
    const QDir stream(streamFolder);
    QDir incomplete(stream.filePath(QLatin1StringView(kIncomplete)));
    const QString streamName = QFileInfo(streamFolder).fileName();
    // A path that ends in a slash has an empty file name; the general word then stands in.
    const QString fallbackStem = streamName.isEmpty() ? L("Recording") : streamName;
    if (incomplete.exists()) {
        // Oldest first, so when several songs want the same name, the later ones get the higher
        // numbers.
        const QFileInfoList files = incomplete.entryInfoList(QDir::Files | QDir::Hidden, QDir::Time | QDir::Reversed);
        for (const QFileInfo &file : files) {
            if (file.isSymLink())
                continue;
            if (holdsOnlyTags(file.filePath())) {
                QFile::remove(file.filePath());
                continue;
            }
            const QString base = isTitleless(file.completeBaseName(), streamName) ? fallbackStem : file.completeBaseName();
            const QString target = freePath(stream, base + u" ("_s + L("partial") + u')', file.suffix());
            if (moveWithoutReplacing(file.filePath(), target))
                kept.append(target);
        }
        // Only when nothing is left in it.
        stream.rmdir(QLatin1StringView(kIncomplete));
    }
    // Title-less songs the ripper finished are named after the stream too.
    const QFileInfoList finished = stream.entryInfoList(QDir::Files | QDir::Hidden, QDir::Time | QDir::Reversed);
    // Partial songs moved here above are passed over: isTitleless() strips only a number in
    // brackets, not their mark.
    for (const QFileInfo &file : finished) {
        if (file.isSymLink() || !isTitleless(file.completeBaseName(), streamName))
            continue;
        if (holdsOnlyTags(file.filePath())) {
            QFile::remove(file.filePath());
            continue;
        }
        moveWithoutReplacing(file.filePath(), freePath(stream, fallbackStem, file.suffix()));
    }
    return kept;
}
