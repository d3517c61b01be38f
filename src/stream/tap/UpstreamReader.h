#pragma once

#include "IcyDeframer.h"
#include "OggPageReader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// What the tap takes out of a station's bytes, one connection after another:
// the audio to relay and the titles the stream announces on the way.
//   ICY: the station sent icy-metaint; its metadata blocks are taken out
//        and their titles read.
//   Ogg: relayed byte for byte, in whole pages only (a connection that
//        breaks off mid-page leaves no half page behind); titles come from
//        the comment header of each logical stream.
//   Plain: anything else, relayed as it comes, without titles.
// Programs are offered ICY metadata only for an ICY station: a metadata
// interval is never invented for a stream that has none.
class UpstreamReader
{
public:
    enum class Kind { Icy, Ogg, Plain };

    struct Piece
    {
        QByteArray audio;             // empty for a title
        std::optional<QString> title; // a title announced at this point
    };

    // A new connection, from its answer's headers: what follows is read as
    // that station sends it now (the interval may have changed).
    void startConnection(QByteArrayView contentType, QByteArrayView metaInterval);
    // The connection has gone: a partial Ogg page is dropped.
    void connectionLost();

    Kind kind() const { return m_kind; }
    QList<Piece> feed(QByteArrayView bytes);

private:
    Kind m_kind = Kind::Plain;
    IcyDeframer m_deframer;
    OggPageReader m_ogg;
    bool m_sniffing = false; // a plain stream's first bytes may still make it Ogg
};
