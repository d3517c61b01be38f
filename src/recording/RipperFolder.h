#pragma once

#include <QString>
#include <QStringList>

// What the ripper leaves in a stream's folder, made whole once it has gone.
// It keeps the song it is recording in the folder's incomplete/ subfolder
// and leaves it there when it ends, the first (partial) song among them; a
// song the station sent no title for is named " - " (" - STREAM" through
// the stream tap, which names such songs after the stream for the ripper).
// Tidying moves every song out of incomplete/ into the stream's folder as "NAME (partial).EXT",
// names the title-less ones after the stream, never writes over a file, and
// drops files that hold nothing but the ripper's tag.
class RipperFolder
{
public:
    // The folder the ripper makes for a stream of this name in `folder`
    // (it writes "-" for the characters file systems refuse); empty when
    // the name is empty.
    static QString streamFolder(const QString &folder, const QString &streamName);
    // Tidies the stream's folder; returns the files it kept from
    // incomplete/, in their new place.
    static QStringList keepPartialSongs(const QString &streamFolder);
    // Whether the ripper's name for a song says nothing ("", " - ", with a
    // number it adds to a name taken, " - (1)"), or nothing but the
    // stream's name (" - STREAM") when that is given.
    static bool isTitleless(const QString &songName, const QString &streamName = QString());
    // Whether an MP3 file holds nothing but ID3 tags.
    static bool holdsOnlyTags(const QString &path);

    static constexpr char kIncomplete[] = "incomplete";
};
