/*
 * Builds playlists in memory as UTF-8 bytes and, for toFile, stores them on disk. Both formats
 * depend on lines, so names and addresses pass through oneLine(), and stations whose address is
 * blank after that are dropped before any entry is written.
 */
#include "PlaylistExport.h"

#include "Format.h"
#include "HtmlText.h"
#include "Localisation.h"

#include <QDir>
#include <QSaveFile>

namespace PlaylistExport {
namespace {

// One line of text: a break inside would end the entry early.
QByteArray oneLine(const QString &text)
{
    // A break after a space adds nothing, so "A\r\nB" becomes "A B" with a single space.
    QString line;
    line.reserve(text.size());
    for (const QChar c : text) {
        const bool lineBreak = c == u'\n' || c == u'\r';
        if (!lineBreak)
            line += c;
        else if (!line.endsWith(u' '))
            line += u' ';
    }
    return line.trimmed().toUtf8();
}

// As the user sees it: directories keep the page's character entities.
QByteArray name(const DirectoryEntry &station)
{
    // Entities are decoded first, so that a line break that comes out of one is still folded into
    // a space.
    return oneLine(HtmlText::decodeEntities(station.streamDescription));
}

// The test uses the same cleaned text that is written later, so an address of nothing but spaces
// and breaks cannot produce an empty entry.
QList<DirectoryEntry> withAddress(const QList<DirectoryEntry> &stations)
{
    QList<DirectoryEntry> out;
    for (const DirectoryEntry &station : stations) {
        if (!oneLine(station.urlPlaylist).isEmpty())
            out.append(station);
    }
    return out;
}

} // namespace

QByteArray toM3u(const QList<DirectoryEntry> &stations)
{
    QByteArray out = "#EXTM3U\n";
    for (const DirectoryEntry &station : withAddress(stations))
        out += "#EXTINF:-1," + name(station) + '\n' + oneLine(station.urlPlaylist) + '\n';
    return out;
}

QByteArray toPls(const QList<DirectoryEntry> &stations)
{
    QByteArray out = "[playlist]\n";
    int n = 0;
    for (const DirectoryEntry &station : withAddress(stations)) {
        // Numbering starts at 1 and runs over the filtered list, so it has no gaps and n ends as
        // the entry count written below.
        const QByteArray number = QByteArray::number(++n);
        out += "File" + number + '=' + oneLine(station.urlPlaylist) + '\n';
        out += "Title" + number + '=' + name(station) + '\n';
        out += "Length" + number + "=-1\n";
    }
    out += "NumberOfEntries=" + QByteArray::number(n) + "\nVersion=2\n";
    return out;
}

QByteArray toBytes(const QList<DirectoryEntry> &stations, PlaylistFormat format)
{
    return format == PlaylistFormat::Pls ? toPls(stations) : toM3u(stations);
}

QString toFile(const QString &path, const QList<DirectoryEntry> &stations, PlaylistFormat format)
{
    QSaveFile file(path);
    // The steps run in order and stop at the first failure; without commit() an existing file at
    // the path keeps its content.
    if (file.open(QIODevice::WriteOnly) && file.write(toBytes(stations, format)) >= 0 && file.commit())
        return {};
    return Format::format(L("The stations could not be exported to %@: %@"), QDir::toNativeSeparators(path),
                          file.errorString());
}

} // namespace PlaylistExport
