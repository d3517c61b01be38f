#pragma once

#include "OggTitleReader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <array>

// Takes an Ogg stream (Vorbis, Opus, FLAC; chained or not) apart into its
// pages as its bytes come, in any pieces, and lets through only whole pages
// whose checksum holds. A connection that drops mid-page thus leaves no
// half page in what is passed on, and bytes that belong to no page are left
// out up to the next page. On the way it reads the titles the streams'
// comment headers announce (see OggTitleReader).
//
// A pure reader of bytes. It holds back at most one page that has not fully
// come, in a buffer of fixed size, and some 15 KiB besides, whatever the
// stream. Looking for the next page after bytes that are none takes time in
// proportion to the bytes: the checksum of any stretch comes from running
// checksums kept along the stream (see OggCrc), so bytes that look like the
// starts of many long pages are not summed again for each.
class OggPageReader
{
public:
    // 27 header bytes, up to 255 segment sizes, up to 255 bytes each.
    static constexpr qsizetype kMaxPageSize = 27 + 255 + 255 * 255;

    struct Result
    {
        QByteArray pages;      // the whole valid pages among the bytes, as they came
        QStringList titles;    // announced by comments that end in those pages, in order
        qsizetype skipped = 0; // bytes left out: no part of a valid page
    };

    // The next bytes of the stream.
    Result feed(QByteArrayView bytes);

    // Bytes held back: the start of a page yet to be completed, or of what
    // may be one. Always less than kMaxPageSize.
    qsizetype pendingBytes() const { return m_heldSize; }

    // The connection the held bytes came from is gone: they are forgotten,
    // and so is any header being read. The next bytes are searched afresh
    // for a page.
    void dropPending();

private:
    // The caller's pieces are taken this much at a time.
    static constexpr qsizetype kSlice = 16 * 1024;
    static constexpr qsizetype kBufferSize = kMaxPageSize + kSlice;
    // A running checksum is kept at every multiple of kMarkSpacing bytes.
    static constexpr qint64 kMarkSpacing = 64;
    static constexpr size_t kMarks = 2048; // more than the held bytes and a slice need

    void feedSlice(QByteArrayView bytes, Result &result);
    qsizetype readPages(QByteArrayView window, Result &result);
    void hold(QByteArrayView bytes);
    void keepChecksums(QByteArrayView bytes);
    quint32 checksumUpTo(QByteArrayView window, qint64 offset) const;
    bool checksumHolds(QByteArrayView window, qsizetype start, qsizetype size) const;

    QByteArray m_buffer;       // kBufferSize bytes once needed
    qsizetype m_heldStart = 0; // of the held bytes in m_buffer
    qsizetype m_heldSize = 0;
    qsizetype m_needed = 0;    // held bytes needed before anything can be decided
    // Offsets count the bytes fed since the start or the last drop.
    qint64 m_heldOffset = 0;   // of the first held byte
    qint64 m_end = 0;          // of the byte after the last one fed
    quint32 m_checksumAtHeld = 0; // running checksum up to the first held byte
    quint32 m_checksumAtEnd = 0;
    std::array<quint32, kMarks> m_marks{}; // running checksum up to k·kMarkSpacing, at k % kMarks
    OggTitleReader m_titles;
};
