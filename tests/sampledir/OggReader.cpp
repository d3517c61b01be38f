/*
 * Walks the bytes page by page, sizing each page from its header, and joins the segments into
 * packets on the current Link. A page with the begin flag opens a new Link, and the second packet
 * completed in a link goes to readComments() for the titles. A packet may span pages, so its
 * unfinished part is carried from one page to the next.
 */
#include "OggReader.h"

#include <QtEndian>

namespace {

// ARTIST and TITLE of a comment header (Vorbis "\x03vorbis", Opus "OpusTags").
void readComments(const QByteArray &packet, OggReader::Link *link)
{
    const qsizetype skip = packet.startsWith("\x03vorbis") ? 7 : packet.startsWith("OpusTags") ? 8 : -1;
    if (skip < 0 || packet.size() < skip + 8)
        return;
    qsizetype at = skip;
    // The vendor text is skipped by its length: with a length of 5, at moves on by 9.
    at += 4 + qFromLittleEndian<quint32>(packet.constData() + at); // vendor
    if (at + 4 > packet.size())
        return;
    const quint32 count = qFromLittleEndian<quint32>(packet.constData() + at);
    at += 4;
    for (quint32 i = 0; i < count && at + 4 <= packet.size(); ++i) {
        const quint32 size = qFromLittleEndian<quint32>(packet.constData() + at);
        const QString comment = QString::fromUtf8(packet.mid(at + 4, size));
        at += 4 + size;
        const qsizetype eq = comment.indexOf(u'=');
        const QString key = comment.left(eq).toUpper();
        if (key == QLatin1StringView("ARTIST"))
            link->artist = comment.mid(eq + 1);
        else if (key == QLatin1StringView("TITLE"))
            link->title = comment.mid(eq + 1);
    }
}

} // namespace

bool OggReader::read(const QByteArray &bytes, QList<Link> *links)
{
    // On a false return the list keeps the links read up to the bad page.
    links->clear();
    QByteArray partial;
    qsizetype at = 0;
    while (at + 27 <= bytes.size()) {
        if (bytes.mid(at, 4) != "OggS" || bytes.at(at + 4) != 0)
            return false;
        const auto *h = reinterpret_cast<const uchar *>(bytes.constData() + at);
        const int segments = h[26];
        if (at + 27 + segments > bytes.size())
            break;
        qsizetype size = 27 + segments;
        for (int i = 0; i < segments; ++i)
            size += h[27 + i];
        if (at + size > bytes.size())
            break;
        const quint8 flags = h[5];
        const quint32 serial = qFromLittleEndian<quint32>(h + 14);
        if (flags & 0x02) {
            links->append(Link());
            links->last().serial = serial;
            links->last().beginsOnItsOwnPage = segments == 1;
            partial.clear();
        }
        // Only the latest link's serial is accepted, so interleaved streams fail here.
        if (links->isEmpty() || links->last().serial != serial)
            return false;
        Link &link = links->last();
        link.sequences.append(qFromLittleEndian<quint32>(h + 18));
        link.lastGranule = qFromLittleEndian<qint64>(h + 6);
        link.ended = flags & 0x04;
        qsizetype body = at + 27 + segments;
        for (int i = 0; i < segments; ++i) {
            partial += bytes.mid(body, h[27 + i]);
            body += h[27 + i];
            // A segment of 255 bytes means the packet goes on, perhaps on the next page; 510 bytes
            // are laced as 255, 255, 0.
            if (h[27 + i] < 255) {
                if (link.packets.size() == 1)
                    readComments(partial, &link);
                link.packets.append(partial);
                partial.clear();
            }
        }
        at += size;
        link.end = at;
    }
    return true;
}
