#pragma once

#include "SampleDirectoryServer.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>

// The chained Ogg streams' audio: the tone, encoded at build time into a
// few links of some seconds each per codec, each a complete logical stream.
// Link k of a station's endless chain is link k % count() made anew: its
// own serial number, and its own comment header naming the title it plays
// (ARTIST and TITLE), so a client sees the title change with every link.
class OggLinks
{
public:
    using Codec = SampleDirectoryServer::OggCodec;

    struct TimedPage
    {
        QByteArray bytes;
        qint64 endUs = 0; // where the page's audio ends, from the start of its link
    };

    static const OggLinks &instance(Codec codec);

    int count() const { return int(m_links.size()); }
    // Link k (k >= 0) of a chain, as pages with their times; header pages end at 0.
    QList<TimedPage> link(qint64 k, quint32 serial, const QString &title) const;
    qint64 durationUs(qint64 k) const;
    int sampleRate() const { return m_sampleRate; }
    int bitrateKbps() const { return m_bitrateKbps; }

    // The comment header for a title "Artist - Title": ARTIST and TITLE (a
    // title without " - " is all TITLE; an empty one gives no comment), in
    // UTF-8 as the format has it, after the encoder's vendor string.
    static QByteArray commentPacket(Codec codec, const QByteArray &vendor, const QString &title);
    // A station's serial number for link k: every link differs from the one before.
    static quint32 serial(int stationId, qint64 k);

private:
    struct Link
    {
        QByteArrayList headers; // identification, comment (and setup for Vorbis)
        QByteArrayList audioPages;
        QList<qint64> endUs;
        qint64 durationUs = 0;
    };

    explicit OggLinks(Codec codec);
    Link read(const QByteArray &bytes);

    Codec m_codec;
    QList<Link> m_links;
    QByteArray m_vendor;
    int m_sampleRate = 0;
    int m_preSkip = 0;
    int m_bitrateKbps = 0;
};
