/*
 * Keeps a directory's front page and first station list in a cache file between runs. A file holds
 * a version header, a SHA-256 digest and the streamed payload, which begins with the name it was
 * kept under. read() accepts a file when all of these agree and otherwise returns nothing, so a
 * damaged or outdated file counts as none. After reading, rebase() can move the station addresses
 * to a new base.
 */
#include "KeptFrontPage.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Set on both the writing and the reading stream, so that a newer Qt still uses the same encoding.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_4;
// The length of a SHA-256 digest in bytes; it has to change together with digest().
constexpr qsizetype kDigestSize = 32;

// Its version is bumped whenever what is written changes; an older file is
// then not read.
QByteArray header()
{
    return QByteArrayLiteral("Tunora kept front page 1\n");
}

QByteArray digest(QByteArrayView payload)
{
    return QCryptographicHash::hash(payload, QCryptographicHash::Sha256);
}

} // namespace

// At file scope, where QList's streaming finds them; file-local all the same.
static QDataStream &operator<<(QDataStream &out, const GenreNode &node)
{
    return out << node.genre << node.genreArray;
}

static QDataStream &operator>>(QDataStream &in, GenreNode &node)
{
    return in >> node.genre >> node.genreArray;
}

// The order of the fields is the file format, so the reading operator must follow it exactly.
// Integers go out as qint32 to fix their width.
static QDataStream &operator<<(QDataStream &out, const DirectoryEntry &e)
{
    return out << qint32(e.rank) << e.urlPlaylist << e.streamDescription << e.currentSong << e.streamUsage
               << qint32(e.bitrate) << qint32(e.addressKind) << e.directory << e.stationId << e.clickUrl
               << e.details << e.iconUrl << e.hls;
}

static QDataStream &operator>>(QDataStream &in, DirectoryEntry &e)
{
    qint32 rank = 0;
    qint32 bitrate = 0;
    qint32 kind = 0;
    in >> rank >> e.urlPlaylist >> e.streamDescription >> e.currentSong >> e.streamUsage >> bitrate >> kind
        >> e.directory >> e.stationId >> e.clickUrl >> e.details >> e.iconUrl >> e.hls;
    e.rank = rank;
    e.bitrate = bitrate;
    // An unknown number marks the stream as corrupt, which makes read() drop the whole page.
    if (kind != qint32(DirectoryEntry::AddressKind::ClassicPlaylist)
        && kind != qint32(DirectoryEntry::AddressKind::Resolvable))
        in.setStatus(QDataStream::ReadCorruptData);
    e.addressKind = DirectoryEntry::AddressKind(kind);
    return in;
}

// Hashing turns any name, even an address with slashes, into a plain file name of 16 hexadecimal
// digits.
QString KeptFrontPage::filePath(const QString &name)
{
    const QByteArray key = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/front-pages/")
        + QString::fromLatin1(key);
}

std::optional<KeptFrontPage> KeptFrontPage::read(const QString &name)
{
    if (name.isEmpty())
        return std::nullopt;
    QFile file(filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The digest first: a damaged count would otherwise ask QList for
    // gigabytes before the stream noticed.
    const QByteArray bytes = file.readAll();
    const QByteArray head = header();
    const qsizetype digestEnd = head.size() + kDigestSize;
    // The size is tested first because the slices below need that many bytes: the header's 25 and
    // the digest's 32 make 57.
    if (bytes.size() < digestEnd || !bytes.startsWith(head)
        || bytes.sliced(head.size(), kDigestSize) != digest(bytes.sliced(digestEnd)))
        return std::nullopt;
    QDataStream in(bytes.sliced(digestEnd));
    in.setVersion(kStreamVersion);
    QString keptAs;
    KeptFrontPage page;
    in >> keptAs >> page.quickGenres >> page.genres >> page.audience >> page.firstGenre >> page.firstList
        >> page.addressBase;
    // Two names may share a file name; a file is only its own name's.
    if (in.status() != QDataStream::Ok || !in.atEnd() || keptAs != name)
        return std::nullopt;
    return page;
}

bool KeptFrontPage::write(const QString &name) const
{
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(kStreamVersion);
        out << name << quickGenres << genres << audience << firstGenre << firstList << addressBase;
    }
    const QString path = filePath(name);
    if (!QDir().mkpath(QFileInfo(path).path())) {
        qWarning("Cannot make the cache folder for %s", qPrintable(path));
        return false;
    }
    // QSaveFile writes beside the target and replaces it on commit, so a failed write leaves the
    // earlier file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(header() + digest(payload) + payload) < 0 || !file.commit()) {
        qWarning("Cannot write %s: %s", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    return true;
}

void KeptFrontPage::rebase(const QString &base)
{
    // An empty old base would match every address, and an empty new one would leave them without a
    // host.
    if (addressBase.isEmpty() || base.isEmpty() || base == addressBase)
        return;
    for (DirectoryEntry &entry : firstList) {
        // "http://127.0.0.1:4000" begins "http://127.0.0.1:40001/…" too.
        const QString &url = entry.urlPlaylist;
        // The size is compared first, so that at() is not asked for a character past the end.
        if (url.startsWith(addressBase)
            && (url.size() == addressBase.size() || addressBase.endsWith(u'/') || url.at(addressBase.size()) == u'/'))
            entry.urlPlaylist.replace(0, addressBase.size(), base);
    }
    // Updated last, since the loop needs the old base, and so that a later call starts from the
    // new one.
    addressBase = base;
}
