/*
 * Turns Ogg files from the resources into the links of an endless chain. For each codec, read()
 * splits every file into header packets and audio pages and works out when each page's audio ends.
 * link() then reuses those audio pages with new serial and sequence numbers, and builds the header
 * pages afresh around a comment packet with the wanted title. A resource that does not fit this
 * layout ends the process through qFatal().
 */
#include "OggLinks.h"

#include "OggPages.h"

#include <QFile>
#include <QtEndian>

namespace {

constexpr int linkFiles = 2;

QByteArray littleEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(value, bytes.data());
    return bytes;
}

// The vendor string that follows the comment header's signature.
QByteArray vendorOf(const QByteArray &comment, qsizetype signatureSize)
{
    // A packet too short for the length field gives an empty vendor; mid() stops at the packet's
    // end if the length claims more.
    if (comment.size() < signatureSize + 4)
        return {};
    const quint32 size = qFromLittleEndian<quint32>(comment.constData() + signatureSize);
    return comment.mid(signatureSize + 4, size);
}

} // namespace

const OggLinks &OggLinks::instance(Codec codec)
{
    // Both codecs are loaded on the first call, whichever one is asked for.
    static const OggLinks vorbis(Codec::Vorbis);
    static const OggLinks opus(Codec::Opus);
    return codec == Codec::Vorbis ? vorbis : opus;
}

OggLinks::OggLinks(Codec codec) : m_codec(codec)
{
    const QString name = codec == Codec::Vorbis ? QStringLiteral("vorbis") : QStringLiteral("opus");
    m_bitrateKbps = codec == Codec::Vorbis ? TUNORA_OGG_VORBIS_KBPS : TUNORA_OGG_OPUS_KBPS;
    for (int i = 0; i < linkFiles; ++i) {
        QFile file(QStringLiteral(":/sampledir/ogg/%1-link%2.ogg").arg(name).arg(i));
        if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
            qFatal("The sample directory's Ogg links are missing from the resources");
        m_links.append(read(file.readAll()));
    }
}

OggLinks::Link OggLinks::read(const QByteArray &bytes)
{
    const bool vorbis = m_codec == Codec::Vorbis;
    const qsizetype headerCount = vorbis ? 3 : 2;
    const QList<OggPages::Page> pages = OggPages::split(bytes);
    Link link;
    qsizetype page = 0;
    // Packets are taken a whole page at a time, so an audio packet ending on the last header page
    // would push the count past headerCount and fail the check below.
    while (page < pages.size() && link.headers.size() < headerCount)
        link.headers += pages.at(page++).packets;
    // The audio must begin on a page of its own, as the format asks.
    if (link.headers.size() != headerCount || page == pages.size())
        qFatal("An Ogg link of the sample directory is not laid out as expected");
    const QByteArray &id = link.headers.constFirst();
    if (vorbis && id.size() >= 16 && id.startsWith("\x01vorbis")) {
        // The rate follows seven signature bytes, four of version and one for the channel count.
        m_sampleRate = int(qFromLittleEndian<quint32>(id.constData() + 12));
        m_vendor = vendorOf(link.headers.at(1), 7);
    } else if (!vorbis && id.size() >= 12 && id.startsWith("OpusHead")) {
        m_sampleRate = 48000; // Opus granule positions always count at 48 kHz
        m_preSkip = qFromLittleEndian<quint16>(id.constData() + 10);
        m_vendor = vendorOf(link.headers.at(1), 8);
    } else {
        qFatal("An Ogg link of the sample directory has an unexpected codec");
    }
    for (; page < pages.size(); ++page) {
        // Opus granules include the pre-skip: with a pre-skip of 312, granule 48312 means 48000
        // samples, so the page ends at 1000000 µs. A granule of -1, on a page where no packet
        // ends, comes out as 0.
        const qint64 samples = std::max<qint64>(0, pages.at(page).granule - m_preSkip);
        link.audioPages.append(pages.at(page).bytes);
        link.endUs.append(samples * 1000000 / m_sampleRate);
    }
    link.durationUs = link.endUs.constLast();
    return link;
}

QList<OggLinks::TimedPage> OggLinks::link(qint64 k, quint32 serial, const QString &title) const
{
    const Link &link = m_links.at(int(k % count()));
    QList<TimedPage> pages;
    // The identification header has page 0 to itself, flagged as the first of the stream; the
    // other headers start at page 1.
    pages.append({OggPages::paginate({link.headers.constFirst()}, OggPages::firstPage, 0, serial, 0).constFirst(), 0});
    QByteArrayList rest = link.headers.mid(1);
    // Only the comment packet is replaced; a Vorbis setup header behind it stays as the encoder
    // wrote it.
    rest[0] = commentPacket(m_codec, m_vendor, title);
    for (const QByteArray &page : OggPages::paginate(rest, 0, 0, serial, 1))
        pages.append({page, 0});
    // A long title can take more header pages, so the audio's numbering goes on from the real
    // count to leave no gap.
    const quint32 first = quint32(pages.size());
    for (qsizetype i = 0; i < link.audioPages.size(); ++i)
        pages.append({OggPages::moved(link.audioPages.at(i), serial, first + quint32(i)), link.endUs.at(i)});
    return pages;
}

qint64 OggLinks::durationUs(qint64 k) const
{
    return m_links.at(int(k % count())).durationUs;
}

QByteArray OggLinks::commentPacket(Codec codec, const QByteArray &vendor, const QString &title)
{
    QByteArrayList comments;
    // Only the first dash splits: "A - B - C" gives ARTIST=A and TITLE=B - C.
    const qsizetype dash = title.indexOf(QStringLiteral(" - "));
    if (dash >= 0) {
        comments << "ARTIST=" + title.left(dash).toUtf8() << "TITLE=" + title.mid(dash + 3).toUtf8();
    } else if (!title.isEmpty()) {
        comments << "TITLE=" + title.toUtf8();
    }
    QByteArray packet = codec == Codec::Vorbis ? QByteArray("\x03vorbis") : QByteArray("OpusTags");
    packet += littleEndian32(quint32(vendor.size())) + vendor + littleEndian32(quint32(comments.size()));
    for (const QByteArray &comment : std::as_const(comments))
        packet += littleEndian32(quint32(comment.size())) + comment;
    if (codec == Codec::Vorbis)
        packet += '\x01'; // the framing bit
    return packet;
}

// The arithmetic is unsigned and wraps at 32 bits; station 1, link 2 gives 2654435763.
quint32 OggLinks::serial(int stationId, qint64 k)
{
    // Knuth's multiplicative hash spreads the stations; +k changes every link.
    return quint32(stationId) * 2654435761u + quint32(k);
}
