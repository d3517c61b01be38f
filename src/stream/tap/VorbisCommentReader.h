#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Reads the artist and the title out of a Vorbis comment (the tag block of
// Vorbis, Opus and FLAC: vendor length and vendor, field count, then each
// field as length and "NAME=value") as its bytes come, in any pieces. Cover
// art can make a comment megabytes long, so nothing is buffered but the two
// values it looks for, each up to kMaxValue bytes; all else is counted past.
class VorbisCommentReader
{
public:
    // Longer values are cut, at a character.
    static constexpr qsizetype kMaxValue = 1024;

    // The next bytes of the comment; those after its last field are ignored.
    void feed(QByteArrayView bytes);

    // Every field the comment announced has been read.
    bool atEnd() const { return m_part == Part::End; }

    // "ARTIST - TITLE", or whichever of the two the fields read so far hold
    // (the first non-empty one of each name; names in any case); nothing
    // when there is neither.
    std::optional<QString> title() const;

private:
    enum class Part { VendorLength, Vendor, Count, FieldLength, Name, Value, End };
    enum class Field { Other, Artist, Title };

    void numberRead(quint32 number);
    void nameRead();
    void fieldRead();

    Part m_part = Part::VendorLength;
    quint32 m_number = 0;   // of the little-endian number being read
    int m_numberBytes = 0;
    quint32 m_left = 0;     // bytes of the vendor or the field still to come
    quint32 m_fieldsLeft = 0;
    char m_name[6] = {};    // no name of interest is longer
    int m_nameSize = 0;     // bytes of the name so far, up to one more than m_name holds
    Field m_field = Field::Other;
    QByteArray m_value;     // of the artist or title field being read, cut at kMaxValue
    bool m_valueCut = false;
    QString m_artist;
    QString m_title;
};
