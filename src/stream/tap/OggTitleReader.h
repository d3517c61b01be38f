#pragma once

#include "VorbisCommentReader.h"

#include <QByteArrayView>
#include <QString>

#include <array>
#include <optional>

// Reads the title that each link of a chained Ogg stream announces: follows
// the first audio stream that begins in the link (Vorbis, Opus or FLAC)
// through its header packets, page by page, into its comment. The comment
// is read as it comes (see VorbisCommentReader); packets are never put
// together in memory. A page out of order or a packet cut short in that
// stream ends the search for the link's title.
class OggTitleReader
{
public:
    // The next whole page, its checksum checked. The title when this page
    // ends the comment of the stream followed.
    std::optional<QString> readPage(QByteArrayView page);

    // The pages to come start afresh (another connection).
    void reset() { *this = OggTitleReader(); }

private:
    enum class Codec { Vorbis, Opus, Flac };
    enum class State { Looking, Following, Done };
    // What becomes of the rest of the packet once its first bytes are known.
    enum class Use { Prefix, Comment, Skip };

    void startFollowing(QByteArrayView page, Codec codec);
    std::optional<QString> readPacketBytes(QByteArrayView bytes);
    std::optional<QString> packetEnded();
    void prefixRead();
    std::optional<QString> commentEnded();

    State m_state = State::Looking;
    bool m_afterBeginning = false; // the last page began a stream: the link's first pages
    Codec m_codec = Codec::Vorbis;
    quint32 m_serial = 0;
    quint32 m_nextSequence = 0;
    bool m_inPacket = false;      // the last page ended inside a packet
    bool m_firstPacket = true;    // the packet being read is the stream's first
    Use m_use = Use::Prefix;
    std::array<char, 8> m_prefix = {};
    qsizetype m_prefixSize = 0;
    bool m_lastBlock = false;     // FLAC: the metadata block being read is the last
    VorbisCommentReader m_comment;
};
