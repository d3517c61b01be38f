#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>

// Ogg pages (RFC 3533): reading them out of a file, writing packets into
// new ones, and moving a page into another logical stream (a new serial
// number and page sequence number, its checksum made anew).
class OggPages
{
public:
    static constexpr quint8 continued = 0x01; // header type flags
    static constexpr quint8 firstPage = 0x02;
    static constexpr quint8 lastPage = 0x04;

    struct Page
    {
        QByteArray bytes;      // the whole page, header included
        quint8 flags = 0;
        qint64 granule = 0;
        quint32 serial = 0;
        QByteArrayList packets; // packets that end on this page, whole (the ones begun earlier included)
    };

    // The pages of an Ogg file, in order; empty when it is not one (a bad
    // capture pattern, a page cut short, a wrong checksum).
    static QList<Page> split(const QByteArray &bytes);

    // Pages that carry these packets in order, the first page starting with
    // the first packet; every page on which a packet ends has this granule
    // position, the others -1, as the format asks.
    static QByteArrayList paginate(const QByteArrayList &packets, quint8 firstFlags, qint64 granule, quint32 serial,
                                   quint32 firstSequence);

    // The same page in another logical stream, its checksum made anew.
    static QByteArray moved(const QByteArray &page, quint32 serial, quint32 sequence);

    static quint32 checksum(const QByteArray &page); // over the page with its checksum field zeroed
};
