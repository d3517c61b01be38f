#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>

// Reads a chained Ogg stream as a client receives it, independently of the
// service's own Ogg code: its links, their serial numbers, page sequence
// numbers, header packets and comment titles. A page cut off by the end of
// the data is left out.
class OggReader
{
public:
    struct Link
    {
        quint32 serial = 0;
        QList<quint32> sequences; // of its pages, in order
        QByteArrayList packets;   // whole packets, headers first
        qint64 lastGranule = -1;
        bool ended = false;       // its last page carried the end-of-stream flag
        QString artist;
        QString title;
        bool beginsOnItsOwnPage = false; // the first page held the identification header alone
        qsizetype end = 0;               // where its last page read so far ends in the bytes
    };

    // False when the bytes are not Ogg pages one after another, or a page
    // that is not the first of a link carries no earlier link's serial.
    static bool read(const QByteArray &bytes, QList<Link> *links);
};
