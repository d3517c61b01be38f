#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The text of ICY metadata blocks ("StreamTitle='…';StreamUrl='…';"), read
// and written. Pure functions of bytes.
//
// Servers do not escape quotes inside a title ("StreamTitle='Guns N'
// Roses';"), so a field ends at "';", not at the next quote; they send
// titles in UTF-8 or in a legacy code page (Icecast converts to ISO-8859-1
// by default), so text that is not valid UTF-8 is read as Windows-1252, the
// superset of ISO-8859-1 that such servers really use.
class IcyMetadata
{
public:
    // A block holds at most 255 units of 16 bytes.
    static constexpr qsizetype kMaxText = 255 * 16;

    // The title that a block's text (the bytes after its length byte)
    // announces; nothing when it has no StreamTitle field. Other fields
    // are skipped, NUL padding ends the text, a title cut off at the end of
    // the text is taken as far as it goes.
    static std::optional<QString> streamTitle(QByteArrayView text);

    // Text from a server (a title, a header value): UTF-8 when it is valid
    // UTF-8, else Windows-1252; control characters dropped, blanks around
    // it trimmed.
    static QString decodeText(QByteArrayView bytes);

    // A whole block announcing title in UTF-8: length byte, text, NUL
    // padding. A title too long for one block is cut at a character.
    static QByteArray block(const QString &title);
};
