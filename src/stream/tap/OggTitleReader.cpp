/*
 * Walks an Ogg stream page by page as a state machine: it looks for a page that begins a stream
 * and carries a known codec's first packet, follows that stream by its serial number, and is then
 * done until the next link begins. readPage() checks the page order and cuts the page into
 * segments, readPacketBytes() hands their bytes to the prefix or the comment reader, and
 * packetEnded() prepares for the next packet. A packet may run over several pages, so its progress
 * is kept in members between calls.
 */
#include "OggTitleReader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr quint8 kContinued = 0x01;
constexpr quint8 kBeginning = 0x02;
constexpr quint8 kEnd = 0x04;
constexpr qsizetype kHeaderSize = 27;

// The lowest byte comes first, so the loop runs from the last byte down: 01 02 00 00 gives 0x0201,
// which is 513. The cast to quint8 keeps bytes from 0x80 up from being sign-extended where char is
// signed.
quint32 readLe32(QByteArrayView bytes, qsizetype at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

} // namespace

std::optional<QString> OggTitleReader::readPage(QByteArrayView page)
{
    // The page must be whole, with header, segment table and body: every offset below is taken
    // from it without a test of its size.
    const quint8 flags = quint8(page.at(5));
    const int segments = quint8(page.at(26));
    const bool beginning = flags & kBeginning;
    // A link of a chained stream starts with the first pages of all its
    // streams, one after another.
    if (beginning && !m_afterBeginning)
        m_state = State::Looking;
    // Noted for pages of any stream, so that several beginning pages in a row count as one link
    // and the second does not throw away a stream already followed.
    m_afterBeginning = beginning;

    if (m_state == State::Looking && beginning) {
        // Only the codec's first packet is on a stream's first page.
        qsizetype first = 0;
        // A packet is the sum of its segment sizes up to the first below 255: sizes 255, 255, 10
        // make 520 bytes. If all are 255, the packet goes on in the next page and only the part
        // present here is compared.
        for (int i = 0; i < segments; ++i) {
            const int lacing = quint8(page.at(kHeaderSize + i));
            first += lacing;
            if (lacing < 255)
                break;
        }
        const QByteArrayView packet = page.sliced(kHeaderSize + segments, first);
        if (packet.startsWith(QByteArrayView("\x01vorbis")))
            startFollowing(page, Codec::Vorbis);
        else if (packet.startsWith(QByteArrayView("OpusHead")))
            startFollowing(page, Codec::Opus);
        else if (packet.startsWith(QByteArrayView("\x7f" "FLAC")))
            startFollowing(page, Codec::Flac);
    }
    // Pages of other streams mixed in are passed over without harm. The page that has just started
    // the following goes on from here too, as its own serial number was stored.
    if (m_state != State::Following || readLe32(page, 14) != m_serial)
        return std::nullopt;
    if (readLe32(page, 18) != m_nextSequence || bool(flags & kContinued) != m_inPacket) {
        // A page lost or damaged: the packets cannot be told apart.
        m_state = State::Done;
        return std::nullopt;
    }
    ++m_nextSequence;

    qsizetype at = kHeaderSize + segments;
    // The state is tested at each segment because a prefix or the end of a packet can end the
    // search in the middle of a page.
    for (int i = 0; i < segments && m_state == State::Following; ++i) {
        const int lacing = quint8(page.at(kHeaderSize + i));
        if (std::optional<QString> title = readPacketBytes(page.sliced(at, lacing)))
            return title;
        at += lacing;
        // A size of 255 means the packet goes on, maybe in the next page. A packet of exactly 510
        // bytes is thus written 255, 255, 0, and the empty segment ends it.
        m_inPacket = lacing == 255;
        if (!m_inPacket) {
            if (std::optional<QString> title = packetEnded())
                return title;
        }
    }
    if (flags & kEnd)
        m_state = State::Done;
    return std::nullopt;
}

void OggTitleReader::startFollowing(QByteArrayView page, Codec codec)
{
    m_state = State::Following;
    m_codec = codec;
    m_serial = readLe32(page, 14);
    // This page's own number, not the next one: readPage() still checks this page against it and
    // only then counts up.
    m_nextSequence = readLe32(page, 18);
    m_inPacket = false;
    m_firstPacket = true;
    m_use = Use::Skip; // the codec's first packet: known by now
    m_prefixSize = 0;
    m_lastBlock = false;
    m_comment = VorbisCommentReader();
}

std::optional<QString> OggTitleReader::readPacketBytes(QByteArrayView bytes)
{
    if (m_use == Use::Prefix) {
        // The packet type: "\x03vorbis", "OpusTags", or a FLAC metadata block header.
        const qsizetype size = m_codec == Codec::Vorbis ? 7 : m_codec == Codec::Opus ? 8 : 4;
        // Takes no more than the prefix still lacks. From a first Opus segment of 255 bytes, 8 go
        // to the prefix and the other 247 fall through to the comment below, in the same call.
        const qsizetype n = std::min(size - m_prefixSize, bytes.size());
        std::memcpy(m_prefix.data() + m_prefixSize, bytes.data(), size_t(n));
        m_prefixSize += n;
        bytes = bytes.sliced(n);
        if (m_prefixSize == size)
            prefixRead();
    }
    if (m_state == State::Following && m_use == Use::Comment) {
        m_comment.feed(bytes);
        // The comment may be complete before its packet is, so the title need not wait for the
        // rest.
        if (m_comment.atEnd())
            return commentEnded();
    }
    return std::nullopt;
}

// Decides what the rest of the packet is for. For Vorbis and Opus the second packet has to be the
// comment, so any other prefix ends the search for this link; FLAC may have other blocks before
// it.
void OggTitleReader::prefixRead()
{
    const QByteArrayView prefix(m_prefix.data(), m_prefixSize);
    switch (m_codec) {
    case Codec::Vorbis:
        m_use = Use::Comment;
        if (prefix != QByteArrayView("\x03vorbis"))
            m_state = State::Done;
        break;
    case Codec::Opus:
        m_use = Use::Comment;
        if (prefix != QByteArrayView("OpusTags"))
            m_state = State::Done;
        break;
    case Codec::Flac: {
        // Each header packet holds one metadata block: a byte of last
        // flag and type (4: the comment), then 3 of length.
        const quint8 type = quint8(m_prefix[0]) & 0x7f;
        // The top bit is the last flag and the lower seven are the type: 0x84 is a comment block
        // that is also the last one.
        m_lastBlock = quint8(m_prefix[0]) & 0x80;
        m_use = type == 4 ? Use::Comment : Use::Skip;
        if (type == 127) // no block type: audio
            m_state = State::Done;
        break;
    }
    }
}

std::optional<QString> OggTitleReader::packetEnded()
{
    if (m_state != State::Following)
        return std::nullopt;
    // The first packet only identified the codec and was skipped, so its end just sets up the
    // reading of the next packet's prefix.
    if (!m_firstPacket) {
        switch (m_use) {
        case Use::Prefix: // too short for a header
            m_state = State::Done;
            return std::nullopt;
        case Use::Comment: // cut short: the fields read whole count
            return commentEnded();
        case Use::Skip:
            // A skipped FLAC block leads on to the next packet unless it was the last, in which
            // case there is no comment to find.
            if (m_codec != Codec::Flac || m_lastBlock) {
                m_state = State::Done;
                return std::nullopt;
            }
            break;
        }
    }
    m_firstPacket = false;
    m_use = Use::Prefix;
    m_prefixSize = 0;
    return std::nullopt;
}

std::optional<QString> OggTitleReader::commentEnded()
{
    // Later pages are ignored from here on until a new link begins, so a link gives one title at
    // most.
    m_state = State::Done;
    return m_comment.title();
}
