#pragma once

#include <QByteArrayView>
#include <QString>

// Windows-1252, which older stations and playlist writers use for titles:
// Latin-1 but for 0x80 to 0x9F; the five bytes the code page leaves unused
// keep their Latin-1 meaning (C1 controls).
namespace Windows1252 {
QString decode(QByteArrayView bytes);
}
