/*
 * Turns a playlist's bytes into directory entries by handing them to PlaylistReader and copying
 * address, title and HLS mark of each entry found. fromFile adds the file access and a sentence
 * for the two ways of ending up with no station.
 */
#include "PlaylistImport.h"

#include "Format.h"
#include "Localisation.h"
#include "PlaylistReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace PlaylistImport {
namespace {

// A hint from the file's name for content that does not say what it is
// (a plain list of addresses).
QByteArrayView typeOf(const QUrl &location)
{
    // Only the path counts, so "a.pls?x=1" still gives "pls". Other suffixes give an empty hint.
    const QString suffix = QFileInfo(location.path()).suffix().toLower();
    if (suffix == QLatin1String("pls"))
        return "audio/x-scpls";
    if (suffix == QLatin1String("m3u") || suffix == QLatin1String("m3u8"))
        return "audio/x-mpegurl";
    return {};
}

} // namespace

bool isPlaylistFile(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Compared without the dot and in lower case, so "List.M3U8" matches.
    for (const char *kind : {"pls", "m3u", "m3u8", "xspf", "asx"}) {
        if (suffix == QLatin1String(kind))
            return true;
    }
    return false;
}

QList<DirectoryEntry> fromBytes(QByteArrayView bytes, const QUrl &location)
{
    const PlaylistReader::Playlist playlist = PlaylistReader::read(bytes, typeOf(location), location, kMaxStations);
    QList<DirectoryEntry> stations;
    if (playlist.kind == PlaylistReader::Kind::Hls)
        return stations; // a stream, not a list of stations
    for (const StreamAddress &entry : playlist.entries) {
        DirectoryEntry station;
        station.urlPlaylist = entry.url.toString(QUrl::FullyEncoded);
        // The display form is for the name only; the address above keeps its full encoding.
        station.streamDescription = entry.title.isEmpty() ? entry.url.toDisplayString() : entry.title;
        station.addressKind = DirectoryEntry::AddressKind::Resolvable;
        station.hls = entry.hls;
        stations.append(station);
    }
    return stations;
}

Result fromFile(const QString &path)
{
    Result result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.problem = Format::format(L("The playlist %@ could not be read: %@"), QDir::toNativeSeparators(path),
                                        file.errorString());
        return result;
    }
    // The absolute path gives relative entries a full location to be resolved against, whatever
    // the working folder.
    result.stations = fromBytes(file.readAll(), QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    // An HLS playlist ends here too, as fromBytes returns no stations for it.
    if (result.stations.isEmpty())
        result.problem = Format::format(L("The playlist %@ holds no station address Tunora can play."),
                                        QDir::toNativeSeparators(path));
    return result;
}

} // namespace PlaylistImport
