/*
 * Splits a station's bytes into audio and titles, in the order they are to be passed on.
 * startConnection() chooses the way of reading from the headers, and feed() applies it to each
 * chunk, correcting the choice once if the first bytes turn out to be Ogg.
 */
#include "UpstreamReader.h"

#include "IcyMetadata.h"
#include "StreamSignature.h"

void UpstreamReader::startConnection(QByteArrayView contentType, QByteArrayView metaInterval)
{
    bool ok = false;
    const qint64 interval = metaInterval.toByteArray().trimmed().toLongLong(&ok);
    if (ok && interval > 0) {
        m_kind = Kind::Icy;
        // A new deframer starts counting at this connection's first byte. An interval that is
        // missing, 0 or not a number takes the other branch.
        m_deframer = IcyDeframer(interval);
    } else {
        m_kind = StreamSignature::isOggType(contentType) ? Kind::Ogg : Kind::Plain;
        m_deframer = IcyDeframer();
    }
    // Servers that call Ogg "application/octet-stream" are known by its first bytes.
    m_sniffing = m_kind == Kind::Plain;
    m_ogg.dropPending();
}

void UpstreamReader::connectionLost()
{
    // The next connection begins with a stream's first page: half a page
    // of this one would only spoil it.
    m_ogg.dropPending();
}

QList<UpstreamReader::Piece> UpstreamReader::feed(QByteArrayView bytes)
{
    QList<Piece> pieces;
    // Only the first chunk that is not empty is examined, and the switch below already reads that
    // same chunk as Ogg.
    if (m_sniffing && !bytes.isEmpty()) {
        m_sniffing = false;
        if (StreamSignature::startsLikeOgg(bytes))
            m_kind = Kind::Ogg;
    }
    switch (m_kind) {
    case Kind::Icy:
        for (IcyDeframer::Piece &piece : m_deframer.feed(bytes.toByteArray())) {
            if (!piece.metadata) {
                pieces.append({std::move(piece.bytes), std::nullopt});
            } else if (const std::optional<QString> title = IcyMetadata::streamTitle(piece.bytes)) {
                pieces.append({QByteArray(), title});
            }
        }
        break;
    case Kind::Ogg: {
        OggPageReader::Result read = m_ogg.feed(bytes);
        // Titles go ahead of the pages read in the same call, so those pages are relayed under the
        // last of them.
        for (const QString &title : std::as_const(read.titles))
            pieces.append({QByteArray(), title});
        if (!read.pages.isEmpty())
            pieces.append({std::move(read.pages), std::nullopt});
        break;
    }
    case Kind::Plain:
        pieces.append({bytes.toByteArray(), std::nullopt});
        break;
    }
    return pieces;
}
