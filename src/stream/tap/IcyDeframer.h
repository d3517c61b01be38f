#pragma once

#include <QByteArray>
#include <QList>

// Takes a stream body that carries ICY metadata apart, in whatever pieces
// it arrives: after every `interval` audio bytes comes one length byte L,
// then L×16 bytes of metadata text (L = 0: nothing new). A pure reader of
// bytes; it keeps only its place in the framing between calls.
class IcyDeframer
{
public:
    struct Piece
    {
        bool metadata = false; // else audio
        QByteArray bytes;      // audio, or a block's text without its length byte
        bool operator==(const Piece &) const = default;
    };

    // An interval of 0 or less: the body is all audio.
    explicit IcyDeframer(qint64 interval = 0) : m_interval(interval), m_untilBlock(interval) {}

    // The audio and the non-empty metadata blocks in these bytes, in
    // order; audio runs that no block separates come as one piece.
    QList<Piece> feed(const QByteArray &bytes);

private:
    enum class State { Audio, Length, Text };

    qint64 m_interval;
    qint64 m_untilBlock;    // audio bytes before the next length byte
    qsizetype m_textLeft = 0;
    QByteArray m_text;      // of the block being read
    State m_state = State::Audio;
};
