#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The header pages of the Ogg logical stream being relayed (its first page
// and the pages after it whose granule position says no audio has ended
// yet), so that a program joining mid-stream can be given them before the
// live pages: without them it cannot tell what the pages hold. Vorbis, Opus
// and FLAC in Ogg begin their audio on a page of its own after the headers.
class OggHeaderPages
{
public:
    // More than this (pictures in the comments) and no headers are kept.
    static constexpr qsizetype kMaxBytes = 1024 * 1024;

    // Whole, valid pages, in stream order (as OggPageReader passes them on).
    void take(QByteArrayView pages);
    // The current logical stream's header pages so far; empty when unknown.
    const QByteArray &headers() const { return m_headers; }

private:
    QByteArray m_headers;
    bool m_collecting = false;
};
