#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

// The readings of yp.xml's free-text fields, as the directory fills them.
namespace YpFields {
// Display text of a field after XML decoding: entities escaped a second
// time decoded once more, control characters dropped, runs of blanks
// collapsed to one, no blanks at either end.
QString cleanText(const QString &text);
// The same from the field's UTF-8 bytes, quicker for the plain ASCII texts
// most fields hold.
QString cleanText(QByteArrayView utf8);

// kbit/s from the bitrate field: its leading number, divided by 1000 when it
// is 1000 or more (bit/s); 0 (unknown) when the field starts with no digit
// ("vbr", "Quality 4,00") or the figure is absurd.
int bitrate(QStringView text);
// The same from the field's UTF-8 bytes as XML decoding left them.
int bitrate(QByteArrayView utf8);

// The genres the genre field names, in lower case, each once in order of
// appearance: its words (blanks, commas, slashes, semicolons and bars
// separate them) but joining words, bare numbers and words any station
// might write ("and", "40", "music"), and genres of more than one word as
// listeners type them ("hard rock", "top 40", "drum and bass") kept whole,
// also when the field has their words in another order ("rock hard"), as
// the directory wrote them; never across a comma, slash, semicolon or bar.
QStringList genreWords(QStringView text);

// Whether the field holds an address the program may open (http or https).
bool isListenUrl(QStringView text);
}
